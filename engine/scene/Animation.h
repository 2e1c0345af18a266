#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/RefArray.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

// Frames shown one after another, each for the same delay, a number of times over. Played on
// a sprite by the Animate action.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops = 1);
    // The whole pictures of the files, in order (see addSpriteFrameWithFileName).
    static Animation* createWithFiles(std::initializer_list<const char*> files, float delay,
                                      unsigned loops = 1);
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops);
    // A copy with the same frames and settings, changed independently of this one.
    Animation* clone() const;

    void addSpriteFrame(SpriteFrame* frame);
    // The whole picture of a file, through the texture cache. A missing picture logs once and
    // adds nothing.
    bool addSpriteFrameWithFileName(const std::string& file);
    const RefArray<SpriteFrame>& getFrames() const { return frames_; }
    size_t frameCount() const { return frames_.count(); }

    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    float getDelayPerUnit() const { return delay_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Whether the sprite shows its frame from before the animation once it ends (default no).
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }

    // One pass over the frames, in seconds.
    double getDuration() const { return static_cast<double>(delay_) * frames_.count(); }

private:
    RefArray<SpriteFrame> frames_;
    float delay_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
