#pragma once

#include <string>

namespace ZRSupports {

// Percent-encoding of form fields: every byte but the unreserved ones (letters, digits,
// '-', '.', '_', '~') is written as %XX. Decoding keeps malformed escapes as they are.
class ZRUrlEncoding {
public:
    static std::string encoding(const std::string& text);
    static std::string decoding(const std::string& text);
};

}  // namespace ZRSupports
