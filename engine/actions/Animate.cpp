/*
 * Turns progress into a frame index and hands the sprite a frame only when that index changes. The
 * run's length is fixed in init from the animation's duration and loops. startWithTarget finds the
 * sprite and saves its current frame if that must come back, update picks frames, and stop
 * restores the saved one.
 */
#include "engine/actions/Animate.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    return createAutoreleased<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        ENGINE_WARN("animate with a null animation");
        return false;
    }
    animation_ = animation;
    double total = animation->getDuration() * animation->getLoops();
    return initWithDuration(static_cast<float>(total));
}

Animate* Animate::clone() const {
    return create(animation_->clone());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) ENGINE_WARN("animate runs on sprites only; this target shows nothing");
    originalFrame_ = nullptr;
    if (sprite_ && animation_->getRestoreOriginalFrame()) originalFrame_ = sprite_->displayFrame();
    // No index equals -1, so the first update of a run sets a frame even if the last run ended on
    // it.
    shownIndex_ = -1;
}

void Animate::stop() {
    if (sprite_ && originalFrame_) sprite_->setDisplayFrame(originalFrame_);
    sprite_ = nullptr;
    originalFrame_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    const RefArray<SpriteFrame>& frames = animation_->getFrames();
    // An empty list must leave here: the modulo below would divide by zero.
    if (!sprite_ || frames.empty()) return;
    long count = static_cast<long>(frames.count());
    long passes = std::max(1L, static_cast<long>(animation_->getLoops()));
    long index;
    if (t >= 1) {
        index = count - 1;
    } else {
        // Progress in frames; the small allowance keeps frame k from showing a step late when
        // k x delay falls just short in floating point.
        double units = static_cast<double>(t) * static_cast<double>(count * passes);
        index = std::min(static_cast<long>(std::floor(units + 1e-4)), count * passes - 1);
        // Folds the passes onto one list: 4 frames, 2 passes and t = 0.625 give 5 units, so index
        // 1.
        index = std::max(0L, index) % count;
    }
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite_->setDisplayFrame(frames.at(static_cast<size_t>(index)));
}

}  // namespace engine
