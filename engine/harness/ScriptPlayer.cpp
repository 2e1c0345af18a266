/*
 * Turns each line of a text script into calls on the Harness and reports the first line that
 * fails. step() parses a line, checks its numbers and charges its frames to a shared budget, and
 * handStep() does the same for the commands that hold a finger or tap a group of pictures. The
 * frames played, the held finger, the screenshots and the place reached in the host calls belong
 * to the player, so they carry over from one play() to the next. A grab has to come before a
 * carry, scrub, follow or release, since those work from the held node and the finger's last
 * position.
 */
#include "engine/harness/ScriptPlayer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/harness/Harness.h"
#include "engine/scene/Node.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"

namespace engine {

ScriptPlayer::ScriptPlayer(Harness& harness, std::string outputDir)
    : harness_(harness), outputDir_(std::move(outputDir)) {
    // "shots" becomes "shots/", so a file name can be appended directly. An empty folder stays
    // empty, and the screenshot path is then just the file name.
    if (!outputDir_.empty() && outputDir_.back() != '/') outputDir_.push_back('/');
}

bool ScriptPlayer::playFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        error_ = "cannot read the script " + path;
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return play(buffer.str());
}

// Only ended_ is reset here. The frame budget goes on from the previous script, and error() keeps
// its last text even when this run succeeds. A script cut short by end-unless-window still returns
// true.
bool ScriptPlayer::play(const std::string& script) {
    std::istringstream in(script);
    std::string line;
    int n = 0;
    ended_ = false;
    while (!ended_ && std::getline(in, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the line in
        // the script text.
        ++n;
        if (!step(line, n)) return false;
    }
    return true;
}

bool ScriptPlayer::step(const std::string& line, int lineNumber) {
    std::istringstream in(line);
    std::string cmd;
    // A blank line yields no word and passes as a step that does nothing. Only the first character
    // of the first word marks a comment.
    if (!(in >> cmd) || cmd[0] == '#') return true;
    auto fail = [&](const std::string& why) {
        error_ = "line " + std::to_string(lineNumber) + ": " + why + ": " + line;
        return false;
    };
    // The ID may be left out: it is set to 0 first, and a failed read leaves it 0, so the result
    // of that read is not checked.
    auto pointAndId = [&](float& x, float& y, int& id) {
        id = 0;
        if (!(in >> x >> y)) return false;
        in >> id;
        return true;
    };
    auto point = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; };
    // Frames are counted against the script's budget before they run.
    auto spend = [&](double frames) {
        // The test is written as a negation so that NaN is refused as well. Comparing as double
        // before the cast keeps a huge count from overflowing long.
        if (!(frames >= 0) || frames > static_cast<double>(maxFrames_ - framesPlayed_))
            return false;
        framesPlayed_ += static_cast<long>(frames);
        return true;
    };
    float x = 0, y = 0;
    int id = 0;
    if (cmd == "frames") {
        long frames;
        if (!(in >> frames) || frames < 0) return fail("expected a frame count");
        if (!spend(static_cast<double>(frames))) return fail("too many frames");
        // The default budget of 10 * 3600 * 60 = 2,160,000 frames fits an int, so under it this
        // cast keeps the value.
        harness_.advanceFrames(static_cast<int>(frames));
    } else if (cmd == "seconds") {
        double t;
        if (!(in >> t) || !std::isfinite(t) || t < 0) return fail("expected seconds");
        double interval = harness_.frameInterval();
        // Rounds to the nearest frame. With an interval of 1/60, 0.51 seconds is 30.6 frames;
        // adding 0.5 and taking the floor gives 31.
        double frames = std::floor(t / interval + 0.5);
        if (!spend(frames)) return fail("too many seconds");
        harness_.advanceFrames(static_cast<int>(frames));
    } else if (cmd == "tap") {
        if (!(in >> x >> y) || !point(x) || !point(y)) return fail("expected X Y");
        if (!spend(2)) return fail("too many frames");
        harness_.tap({x, y});
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
        if (!pointAndId(x, y, id) || !point(x) || !point(y)) return fail("expected X Y [ID]");
        if (!spend(1)) return fail("too many frames");
        if (cmd == "down") harness_.touchDown({x, y}, id);
        if (cmd == "move") harness_.touchMove({x, y}, id);
        if (cmd == "up") harness_.touchUp({x, y}, id);
        harness_.advanceFrames(1);
    } else if (cmd == "drag") {
        float x2, y2;
        int frames;
        if (!(in >> x >> y >> x2 >> y2 >> frames) || frames < 1 || !point(x) || !point(y) ||
            !point(x2) || !point(y2))
            return fail("expected X1 Y1 X2 Y2 FRAMES");
        // The sum is made in double because frames + 2 could overflow an int when the script gives
        // a very large count.
        if (!spend(static_cast<double>(frames) + 2)) return fail("too many frames");
        std::vector<Vec2> path;
        // Both ends are included, so there is one point more than FRAMES: from x 0 to 100 in 4
        // frames the points are 0, 25, 50, 75 and 100.
        for (int i = 0; i <= frames; ++i) {
            float t = static_cast<float>(i) / frames;
            path.push_back({x + (x2 - x) * t, y + (y2 - y) * t});
        }
        harness_.drag(path);
    } else if (cmd == "back") {
        if (!spend(1)) return fail("too many frames");
        harness_.pressBack();
    } else if (cmd == "menu") {
        if (!spend(1)) return fail("too many frames");
        harness_.pressMenu();
    } else if (cmd == "tilt") {
        // When the line ends after Y, the later read of Z leaves this -1 in place.
        double tx, ty, tz = -1;
        if (!(in >> tx >> ty)) return fail("expected X Y [Z]");
        in >> tz;
        if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(tz) || std::fabs(tx) > 100 ||
            std::fabs(ty) > 100 || std::fabs(tz) > 100)
            return fail("expected X Y [Z] within +-100");
        if (!spend(1)) return fail("too many frames");
        harness_.tilt(tx, ty, tz);
        harness_.advanceFrames(1);
    } else if (cmd == "background") {
        harness_.toBackground();
    } else if (cmd == "foreground") {
        harness_.toForeground();
    } else if (cmd == "lose-context") {
        if (!harness_.loseContext()) return fail("could not re-create the GL context");
    } else if (cmd == "screenshot") {
        std::string name;
        // Refusing a slash on top of the relative-name check keeps the picture directly in the
        // output folder.
        if (!(in >> name) || !FileUtils::isSafeRelativeName(name) ||
            name.find('/') != std::string::npos)
            return fail("expected a plain screenshot name");
        std::string path = outputDir_ + name + ".png";
        if (!outputDir_.empty()) FileUtils::makeDirectories(outputDir_);
        if (!harness_.screenshot(path)) return fail("could not write " + path);
        std::string caption;
        std::getline(in >> std::ws, caption);
        // Recorded only once the file is written, and the caption is pushed even when empty, so
        // the two lists keep matching indexes. The observer runs last and finds both up to date.
        screenshots_.push_back(path);
        captions_.push_back(caption);
        if (screenshotObserver_) screenshotObserver_(name);
    } else if (cmd == "tap-picture" || cmd == "expect-picture" || cmd == "drag-picture") {
        std::string file;
        if (!(in >> file)) return fail("expected a picture name");
        size_t index = 0;
        float tx = 0, ty = 0;
        // Stays 10 when the line ends after X Y.
        int steps = 10;
        if (cmd == "tap-picture") in >> index;
        if (cmd == "drag-picture") {
            if (!(in >> tx >> ty)) return fail("expected FILE X Y [STEPS]");
            if (in >> steps && steps < 1) return fail("expected at least one step");
        }
        if (cmd == "drag-picture" && (!point(tx) || !point(ty)))
            return fail("expected FILE X Y [STEPS]");
        // expect-picture runs no frames, a tap is charged 2, and a drag its steps plus 2, so 12 by
        // default.
        double frames = cmd == "tap-picture" ? 2 : cmd == "drag-picture" ? steps + 2.0 : 0;
        std::vector<Node*> shown = visible(file);
        // Only tap-picture reads an index; for the others it is 0, so this test fails exactly when
        // nothing is shown. That is all expect-picture needs. It comes before the charge, so a
        // missing picture costs no frames.
        if (index >= shown.size())
            return fail(shown.empty() ? "no visible " + file
                                      : "only " + std::to_string(shown.size()) + " visible");
        if (!spend(frames)) return fail("too many frames");
        if (cmd == "tap-picture") harness_.tapNode(shown[index]);
        if (cmd == "drag-picture") harness_.dragNodeTo(shown[index], {tx, ty}, steps);
    } else if (cmd == "expect-class") {
        std::string name;
        if (!(in >> name)) return fail("expected a class name");
        if (!harness_.findByClass(name)) return fail("no " + name + " on screen");
    } else if (cmd == "store-bool" || cmd == "store-int") {
        std::string key;
        int value;
        if (!(in >> key >> value)) return fail("expected KEY VALUE");
        UserDefaults& store = UserDefaults::instance();
        if (cmd == "store-bool") store.setBoolForKey(key, value != 0);
        if (cmd == "store-int") store.setIntegerForKey(key, value);
        if (!store.flush()) return fail("the store did not take " + key);
    } else if (cmd == "expect-store-int") {
        std::string key;
        int value;
        if (!(in >> key >> value)) return fail("expected KEY VALUE");
        int held = UserDefaults::instance().getIntegerForKey(key);
        if (held != value) return fail("the store holds " + std::to_string(held));
    } else if (cmd == "expect-host-call") {
        std::string call;
        std::getline(in >> std::ws, call);
        if (call.empty()) return fail("expected the call");
        const std::vector<std::string>& calls = harness_.hostCalls();
        // Clamped because the harness's list may be shorter than when it was last looked at;
        // starting beyond its end would be undefined.
        size_t from = std::min(hostCallsChecked_, calls.size());
        auto found = std::find_if(calls.begin() + static_cast<long>(from), calls.end(),
                                  [&](const std::string& c) { return c.rfind(call, 0) == 0; });
        if (found == calls.end()) return fail("the host was not asked");
        // Moves past the match, which also gives up the calls before it. With calls A, B, C,
        // expecting B sets this to 2, and expecting A afterwards fails.
        hostCallsChecked_ = static_cast<size_t>(found - calls.begin()) + 1;
    } else if (cmd == "end-unless-window") {
        int w = 0, h = 0;
        if (!(in >> w >> h) || w <= 0 || h <= 0) return fail("expected WIDTH HEIGHT");
        Size frame = Director::instance().getFrameSize();
        // The step itself succeeds either way; play() sees the flag and reads no further line.
        ended_ = static_cast<int>(frame.width) != w || static_cast<int>(frame.height) != h;
    } else if (cmd == "grab-picture" || cmd == "carry-to-picture" || cmd == "scrub-picture" ||
               cmd == "follow-picture" || cmd == "release" || cmd == "tap-pictures") {
        std::string why = handStep(cmd, in);
        if (!why.empty()) return fail(why);
    } else if (auto custom = steps_.find(cmd); custom != steps_.end()) {
        // Reached only after the built-in names have been tried, so a step added under one of
        // those names is not called.
        std::string arguments;
        std::getline(in >> std::ws, arguments);
        std::string why = custom->second(arguments);
        if (!why.empty()) return fail(why);
    } else {
        return fail("unknown step");
    }
    return true;
}

namespace {
// A node's box on screen: its content rectangle taken into world space.
Rect worldBox(const Node* node) {
    Size s = node->getContentSize();
    return node->nodeToWorldTransform().applyRect(Rect(0, 0, s.width, s.height));
}
// A point of a node given as fractions of its size (0..1 inside it; a little beyond is allowed).
bool fractionsAllowed(float x, float y) {
    return std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= 100 && std::fabs(y) <= 100;
}
}  // namespace

// The result lists the nodes of the first name, then those of the next, so an index N counts
// across all the names joined by '|'.
std::vector<Node*> ScriptPlayer::visible(const std::string& pictures) const {
    std::vector<Node*> shown;
    size_t from = 0;
    while (from <= pictures.size()) {
        // Without a further bar, find() gives npos and the minimum is the end of the text. For
        // "a|b" the pieces start at 0 and 2; from then becomes 4, past the size of 3, and the loop
        // ends.
        size_t bar = std::min(pictures.find('|', from), pictures.size());
        for (Node* n : harness_.findAllByTexture(pictures.substr(from, bar - from)))
            if (n->isVisibleInTree()) shown.push_back(n);
        from = bar + 1;
    }
    return shown;
}

// Only checks the budget and charges nothing: the callers may stop early and add to framesPlayed_
// as they play. On false, frames is left unchanged.
bool ScriptPlayer::framesFor(double seconds, long& frames) const {
    double wanted = std::floor(seconds / harness_.frameInterval() + 0.5);
    if (wanted > static_cast<double>(maxFrames_ - framesPlayed_)) return false;
    frames = static_cast<long>(wanted);
    return true;
}

// Worked out afresh from the node's present size and transform, so it follows a node that moves or
// scales. Needs a held node.
Vec2 ScriptPlayer::carriedPoint() const {
    Size s = held_->getContentSize();
    return held_->convertToWorldSpace({heldFraction_.x * s.width, heldFraction_.y * s.height});
}

// As a hand moves: the finger heads for where the carried point would be on the target,
// measured again from where it is now at each frame (a tool may grow or turn as it is lifted).
void ScriptPlayer::carryTo(Vec2 target, int frames) {
    // Dividing by the frames left gives even steps and lands exactly at the last one. For 120
    // points in 4 frames, it moves 120/4, 90/3, 60/2 and 30/1, 30 each time. The caller charges
    // the frames.
    for (int i = frames; i >= 1; --i) {
        // Keeps the gap between finger and carried point. With the finger at x 100, the carried
        // point at 110 and the target at 200, the finger heads for 190.
        Vec2 to = target - (carriedPoint() - finger_);
        finger_ = finger_ + (to - finger_) * (1.0f / static_cast<float>(i));
        harness_.touchMove(finger_);
        harness_.advanceFrames(1);
    }
}

std::string ScriptPlayer::handStep(const std::string& cmd, std::istream& in) {
    constexpr int kCarryFrames = 6;
    constexpr int kScrubRows = 5, kScrubFrames = 4;
    if (cmd == "release") {
        if (!held_) return "no finger is held";
        if (framesPlayed_ + 1 > maxFrames_) return "too many frames";
        ++framesPlayed_;
        harness_.touchUp(finger_);
        harness_.advanceFrames(1);
        // Let go only after the frame that handles the lifted finger, so the reference lasts
        // through it.
        held_ = nullptr;
        return "";
    }
    if (cmd == "tap-pictures") {
        double seconds;
        if (!(in >> seconds) || !std::isfinite(seconds) || seconds < 0)
            return "expected SECONDS FILE...";
        std::vector<std::string> pictures;
        std::string until;
        for (std::string file; in >> file;) {
            if (file != "until") {
                // "until" needs exactly one word after it. The read that finds nothing more also
                // leaves the stream failed, which ends the loop.
                pictures.push_back(file);
            } else if (!(in >> until) || in >> file) {
                return "expected until CLASS at the end";
            }
        }
        if (pictures.empty()) return "expected SECONDS FILE... [until CLASS]";
        long frames = 0;
        if (!framesFor(seconds, frames)) return "too many seconds";
        // Each shown node in turn, so one that stays on screen (or fades after its tap) cannot
        // take every tap.
        size_t turn = 0;
        for (long left = frames; left > 0;) {
            if (!until.empty() && harness_.findByClass(until)) break;
            // Looked up again every round because the frames just played may have changed the
            // tree, and these plain pointers do not keep a node alive.
            std::vector<Node*> shown;
            for (const std::string& picture : pictures)
                for (Node* n : visible(picture)) shown.push_back(n);
            // A tap takes two frames, so an odd last one is played idle: 5 frames with a node
            // always shown make two taps and one plain frame.
            if (!shown.empty() && left >= 2) {
                harness_.tapNode(shown[turn++ % shown.size()]);
                left -= 2;
                framesPlayed_ += 2;
            } else {
                harness_.advanceFrames(1);
                --left;
                ++framesPlayed_;
            }
        }
        return "";
    }
    std::string file;
    if (!(in >> file)) return "expected a picture name";
    if (cmd == "follow-picture") {
        double seconds;
        if (!(in >> seconds) || !std::isfinite(seconds) || seconds < 0)
            return "expected FILE SECONDS";
        if (!held_) return "no finger is held (grab-picture first)";
        long frames = 0;
        if (!framesFor(seconds, frames)) return "too many seconds";
        for (long i = 0; i < frames; ++i) {
            Vec2 at = carriedPoint();
            Node* nearest = nullptr;
            float best = 0;
            for (Node* n : visible(file)) {
                Vec2 d = Harness::worldCenter(n) - at;
                float dist = d.x * d.x + d.y * d.y;
                // Squared distances order the same as real ones, so no root is needed. The first
                // node is taken whatever best holds.
                if (!nearest || dist < best) nearest = n, best = dist;
            }
            if (!nearest) break;
            ++framesPlayed_;
            // With one frame, carryTo() covers the whole distance at once, so the carried point is
            // aimed at the target's present centre each time.
            carryTo(Harness::worldCenter(nearest), 1);
        }
        return "";
    }
    // An optional number, then optional words: a failed read is undone so the rest is read.
    auto optional = [&in](auto& value) {
        std::streampos at = in.tellg();
        if (in >> value) return true;
        // The failure has to be cleared first, since seekg() does nothing on a failed stream. This
        // is how "at" after the file name is tried as a number, then read again as a word.
        in.clear();
        in.seekg(at);
        return false;
    };
    size_t index = 0;
    // A failed read leaves 0, the first node. A negative N wraps round to a huge index and is
    // refused below.
    optional(index);
    std::vector<Node*> shown = visible(file);
    if (index >= shown.size())
        return shown.empty() ? "no visible " + file
                             : "only " + std::to_string(shown.size()) + " visible";
    Node* node = shown[index];
    if (cmd == "grab-picture") {
        if (held_) return "a finger is held already (release first)";
        Vec2 fraction = node->getAnchorPoint();
        float fx, fy;
        if (optional(fx)) {
            if (!(in >> fy) || !fractionsAllowed(fx, fy)) return "expected FX FY within +-100";
            fraction = {fx, fy};
        }
        // The finger lands where the line says, or on the middle of the part of the node that
        // is on screen: a child cannot touch what lies beyond the window's edge (a tool parked
        // off screen).
        Size s = node->getContentSize();
        Size win = Director::instance().winSize();
        Vec2 landing;
        std::string word;
        if (in >> word) {
            float gx, gy;
            if (word != "at" || !(in >> gx >> gy) || !fractionsAllowed(gx, gy))
                return "expected at GX GY after the picture";
            landing = node->convertToWorldSpace({gx * s.width, gy * s.height});
            if (!Rect(0, 0, win.width, win.height).containsPoint(landing))
                return "that point of " + file + " is off screen";
        } else {
            Rect box = worldBox(node);
            // The box is cut to the window. One from x -40 to 60 is left with 0 to 60, and the
            // finger lands at 30; a box with nothing left inside is refused.
            Vec2 lo(std::max(box.minX(), 0.0f), std::max(box.minY(), 0.0f));
            Vec2 hi(std::min(box.maxX(), win.width), std::min(box.maxY(), win.height));
            if (!(lo.x < hi.x && lo.y < hi.y)) return "the " + file + " is off screen";
            landing = (lo + hi) * 0.5f;
        }
        if (framesPlayed_ + 1 > maxFrames_) return "too many frames";
        ++framesPlayed_;
        // Set only after the checks have passed, so a refused grab leaves no finger held. The
        // carried point is kept as a fraction, apart from where the finger lands, so it still fits
        // if the node's size changes.
        held_ = node;
        heldFraction_ = fraction;
        finger_ = landing;
        harness_.touchDown(finger_);
        harness_.advanceFrames(1);
        return "";
    }
    if (!held_) return "no finger is held (grab-picture first)";
    if (cmd == "carry-to-picture") {
        Vec2 fraction(0.5f, 0.5f);
        float fx, fy;
        if (in >> fx >> fy) {
            if (!fractionsAllowed(fx, fy)) return "expected FX FY within +-100";
            fraction = {fx, fy};
        }
        if (framesPlayed_ + kCarryFrames > maxFrames_) return "too many frames";
        framesPlayed_ += kCarryFrames;
        Size s = node->getContentSize();
        // The target is measured once, before the first frame, so a node that moves during the
        // carry is not tracked as follow-picture would.
        carryTo(node->convertToWorldSpace({fraction.x * s.width, fraction.y * s.height}),
                kCarryFrames);
        return "";
    }
    // scrub-picture: rows across the node's box on screen, top to bottom, a little inside it.
    Rect box = worldBox(node);
    Vec2 lo(box.minX(), box.minY()), hi(box.maxX(), box.maxY());
    // A tenth off each side: a box from 0 to 100 is scrubbed from 10 to 90.
    Vec2 inset = (hi - lo) * 0.1f;
    lo = lo + inset;
    hi = hi - inset;
    // 6 frames to reach the first corner and 5 rows of two 4-frame moves: 6 + 5 * 2 * 4 = 46,
    // charged in one go before the finger moves.
    int frames = kCarryFrames + kScrubRows * 2 * kScrubFrames;
    if (framesPlayed_ + frames > maxFrames_) return "too many frames";
    framesPlayed_ += frames;
    carryTo({lo.x, hi.y}, kCarryFrames);
    for (int row = 0; row < kScrubRows; ++row) {
        // Spreads the rows from the top edge to the bottom one. Between 90 and 10 they lie at 90,
        // 70, 50, 30 and 10.
        float y = hi.y - (hi.y - lo.y) * static_cast<float>(row) / (kScrubRows - 1);
        bool rightward = row % 2 == 0;
        // Directions alternate, so this move goes straight down from where the last row ended, and
        // the next one crosses the box. In the first row the carried point is already aimed here.
        carryTo({rightward ? lo.x : hi.x, y}, kScrubFrames);
        carryTo({rightward ? hi.x : lo.x, y}, kScrubFrames);
    }
    return "";
}

}  // namespace engine
