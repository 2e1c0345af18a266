#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

namespace engine {

class Harness;

// Plays a small text script on a harness, one step per line:
//   frames N | seconds T | tap X Y | down X Y [ID] | move X Y [ID] | up X Y [ID]
//   drag X1 Y1 X2 Y2 FRAMES | back | menu | tilt X Y Z | background | foreground
//   lose-context | screenshot NAME [CAPTION...] | # comment
// Steps that find what is on screen, so a script reads like the play and fails when a screen
// is not reached:
//   tap-picture FILE [N]          tap the Nth (from 0) visible node showing that picture
//   drag-picture FILE X Y [STEPS] drag the first visible node showing it to a point
//   expect-picture FILE           fail unless a visible node shows that picture
//   expect-class NAME             fail unless a node of that class is on screen
//   store-bool KEY 0|1 | store-int KEY N   set a stored key (progress) and flush it
//   expect-store-int KEY N        fail unless the store holds N for KEY
//   expect-host-call TEXT...      fail unless the game asked its host for a call starting with
//                                 TEXT since the last such step (a save to the album, say)
// A finger held on a node and carried, as a child drags a tool onto what it works on:
//   grab-picture FILE [N [FX FY] [at GX GY]]
//                                 put a finger down on the Nth visible node showing FILE, at
//                                 GX GY of its box or else the middle of its part on screen
//                                 (off screen is an error), and hold it; what it carries is the
//                                 node's point at FX FY (its anchor point when left out)
//   carry-to-picture FILE [N [FX FY]]
//                                 move the finger until the carried point is on the Nth visible
//                                 node showing FILE, at FX FY of its box (its centre when left
//                                 out), in 6 frames
//   scrub-picture FILE [N]        move the carried point to and fro over that node's box
//   follow-picture FILE SECONDS   keep the carried point on the nearest visible node showing
//                                 FILE, a frame at a time, until none shows or the time is up
//   release                       lift the held finger
//   tap-pictures SECONDS FILE... [until CLASS]
//                                 tap the visible nodes showing one of the pictures in turn as
//                                 they come (a tap every second frame) for that long, or until
//                                 a node of that class is on screen
// FILE may name several pictures joined by '|' (a node whose animation shows any of them).
//   end-unless-window W H         the script ends here (played) unless the window is W x H
//                                 pixels: what follows aims at points of that window only
// Coordinates are design points. Screenshots go to the output folder as NAME.png; the rest of
// the line is its caption. Numbers out of range (coordinates beyond +-1e6, non-finite values,
// more frames than the script's budget) are script errors with their line.
class ScriptPlayer {
public:
    ScriptPlayer(Harness& harness, std::string outputDir);
    // False (with the line and reason in error()) on the first bad line; nothing after it runs.
    bool playFile(const std::string& path);
    // A step of the host's own (a name not used above): gets the rest of the line, returns ""
    // when it went well, else the reason it failed.
    using Step = std::function<std::string(const std::string& arguments)>;
    void addStep(const std::string& name, Step step) { steps_[name] = std::move(step); }
    bool play(const std::string& script);
    // Called after each screenshot step with its name, the frame it shows still current (a
    // layout check over every screen of a tour, say).
    void setScreenshotObserver(std::function<void(const std::string& name)> observer) {
        screenshotObserver_ = std::move(observer);
    }
    const std::string& error() const { return error_; }
    const std::vector<std::string>& screenshots() const { return screenshots_; }
    // One caption per screenshot, in the same order ("" when the line gave none).
    const std::vector<std::string>& captions() const { return captions_; }
    // Frames a script may run in all; the default is ten hours of play.
    void setMaxFrames(long frames) { maxFrames_ = frames; }

    static constexpr float kMaxCoordinate = 1e6f;

private:
    Harness& harness_;
    std::string outputDir_;
    std::string error_;
    std::vector<std::string> screenshots_;
    std::vector<std::string> captions_;
    std::map<std::string, Step> steps_;
    std::function<void(const std::string& name)> screenshotObserver_;
    long maxFrames_ = 10L * 3600 * 60;
    long framesPlayed_ = 0;
    size_t hostCallsChecked_ = 0;  // host calls looked at by expect-host-call so far
    bool ended_ = false;           // an end-unless-window step ended the script early
    // A finger held on a node by grab-picture, and the point of the node it carries.
    RefPtr<Node> held_;
    Vec2 heldFraction_;
    Vec2 finger_;
    bool step(const std::string& line, int lineNumber);
    // The finger steps; "" when the step played, else why it failed.
    std::string handStep(const std::string& cmd, std::istream& in);
    std::vector<Node*> visible(const std::string& pictures) const;
    Vec2 carriedPoint() const;
    // The frames a span of seconds plays; false when they would pass the script's budget.
    bool framesFor(double seconds, long& frames) const;
    void carryTo(Vec2 target, int frames);
};

}  // namespace engine
