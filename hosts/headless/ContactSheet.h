#pragma once

#include <string>
#include <vector>

// The page a newcomer opens after a headless run: index.html beside the screenshots, one
// captioned picture per step in the order the script took them.
class ContactSheet {
public:
    // Writes <folder>/index.html; false when it cannot be written. `pictures` are the paths the
    // script wrote (they sit in the folder); `captions` run beside them.
    static bool write(const std::string& folder, const std::string& title,
                      const std::vector<std::string>& pictures,
                      const std::vector<std::string>& captions);
    // Text made safe inside HTML (the captions come from a script file).
    static std::string escape(const std::string& text);
};
