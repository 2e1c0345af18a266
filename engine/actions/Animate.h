#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Animation;
class Sprite;
class SpriteFrame;

// Plays an animation on a sprite: frame k shows from time k x delay (frame 0 on the first
// step), every pass of the loops alike. At the end the sprite stays on the last frame, or goes
// back to the frame it showed before when the animation asks to restore it.
class Animate : public PlainInterval {
public:
    // Null (and a log line) for a null animation.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    Animate* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Animation* getAnimation() const { return animation_.get(); }

private:
    RefPtr<Animation> animation_;
    Sprite* sprite_ = nullptr;
    RefPtr<SpriteFrame> originalFrame_;
    long shownIndex_ = -1;
};

}  // namespace engine
