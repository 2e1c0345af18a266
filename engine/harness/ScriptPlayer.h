#pragma once

#include <string>
#include <vector>

namespace engine {

class Harness;

// Plays a small text script on a harness, one step per line:
//   frames N | seconds T | tap X Y | down X Y [ID] | move X Y [ID] | up X Y [ID]
//   drag X1 Y1 X2 Y2 FRAMES | back | menu | tilt X Y Z | background | foreground
//   lose-context | screenshot NAME | # comment
// Coordinates are design points. Screenshots go to the output folder as NAME.png. Numbers out
// of range (coordinates beyond +-1e6, non-finite values, more frames than the script's budget)
// are script errors with their line.
class ScriptPlayer {
public:
    ScriptPlayer(Harness& harness, std::string outputDir);
    // False (with the line and reason in error()) on the first bad line; nothing after it runs.
    bool playFile(const std::string& path);
    bool play(const std::string& script);
    const std::string& error() const { return error_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    // Frames a script may run in all; the default is ten hours of play.
    void setMaxFrames(long frames) { maxFrames_ = frames; }

    static constexpr float kMaxCoordinate = 1e6f;

private:
    Harness& harness_;
    std::string outputDir_;
    std::string error_;
    std::vector<std::string> screenshots_;
    long maxFrames_ = 10L * 3600 * 60;
    long framesPlayed_ = 0;
    bool step(const std::string& line, int lineNumber);
};

}  // namespace engine
