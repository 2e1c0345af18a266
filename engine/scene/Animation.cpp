/*
 * Builds and copies the frame lists that animations play. The factories fill a list through the
 * add methods, which turn null frames away, so code that walks frames_ needs no null check. Delay
 * and loop count are plain settings beside the list.
 */
#include "engine/scene/Animation.h"

#include "engine/core/Log.h"

namespace engine {

Animation* Animation::create() {
    return createAutoreleased<Animation>();
}

// A file that yields no frame is passed over and the rest close up: three files at 0.1 s with one
// missing give two frames and a pass of 0.2 s.
Animation* Animation::createWithFiles(std::initializer_list<const char*> files, float delay,
                                      unsigned loops) {
    Animation* animation = create();
    if (!animation) return nullptr;
    for (const char* file : files) animation->addSpriteFrameWithFileName(file);
    animation->setDelayPerUnit(delay);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
    return createAutoreleased<Animation>(frames, delay, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    delay_ = delay;
    loops_ = loops;
    return true;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // The list is new but its SpriteFrame objects are shared, so a change inside a frame shows in
    // both animations.
    for (SpriteFrame* frame : frames_) copy->frames_.add(frame);
    copy->delay_ = delay_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        ENGINE_WARN("animation: null sprite frame skipped");
        return;
    }
    frames_.add(frame);
}

bool Animation::addSpriteFrameWithFileName(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::createWithFile(file);  // the texture cache logs a miss
    if (!frame) return false;
    frames_.add(frame);
    return true;
}

}  // namespace engine
