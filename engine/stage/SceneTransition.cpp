/*
 * Carries a timed change between two scenes, holding a reference to both. begin enters the
 * incoming scene and schedules update, which advances the clock; progress turns that into a
 * fraction from 0 to 1 for sliding and fading. finish, reached by time or called early, exits the
 * outgoing scene and tells the director which scene takes over.
 */
#include "engine/stage/SceneTransition.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Director.h"

namespace engine {

SceneTransition* SceneTransition::create(Kind kind, float duration, Scene* incoming) {
    if (!incoming) {
        ENGINE_WARN("scene transition without a scene");
        return nullptr;
    }
    return createAutoreleased<SceneTransition>(kind, duration, incoming);
}

bool SceneTransition::init(Kind kind, float duration, Scene* incoming) {
    Scene::init();
    kind_ = kind;
    duration_ = std::max(0.0f, duration);
    in_ = incoming;
    return incoming != nullptr;
}

float SceneTransition::progress() const {
    // A zero duration counts as done at once and never reaches the division.
    if (duration_ <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void SceneTransition::begin(Scene* outgoing, bool outgoingDropped) {
    out_ = outgoing;
    outDropped_ = outgoingDropped;
    elapsed_ = 0;
    Scene::onEnter();
    if (out_) out_->onExitTransitionDidStart();
    in_->onEnter();
    // The switch comes after the tick, so a draw precedes the first update; without this the scene
    // would flash at its end position.
    if (kind_ == Kind::MoveInFromBottom)
        in_->setPosition(0, -Director::instance().winSize().height);
    scheduleUpdate();
}

void SceneTransition::update(float) {
    if (finished_) return;
    // Time runs at the fixed step; the frame's dt is what the scheduler passes.
    elapsed_ += Director::instance().getAnimationInterval();
    if (kind_ == Kind::MoveInFromBottom) {
        float h = Director::instance().winSize().height;
        in_->setPosition(0, -h * (1 - progress()));
    }
    // Summed steps can fall a hair short of the duration; the tolerance avoids one extra frame.
    if (elapsed_ + Scheduler::kTimeEpsilon >= duration_) finish();
}

void SceneTransition::finish() {
    if (finished_) return;
    finished_ = true;
    // The director may drop its reference in transitionFinished, yet members are used after that
    // call.
    RefPtr<SceneTransition> hold(this);
    in_->setPosition(0, 0);
    if (out_) {
        out_->onExit();
        // A scene still on the stack is only exited, since popping back enters it again.
        if (outDropped_) out_->cleanup();
    }
    Scene::onExit();
    cleanup();
    Director::instance().transitionFinished(this, in_.get());
    in_->onEnterTransitionDidFinish();
    out_ = nullptr;
}

void SceneTransition::visit(Renderer& renderer, const Affine& parentToWorld,
                            uint8_t parentOpacity) {
    float t = progress();
    if (kind_ == Kind::MoveInFromBottom) {
        if (out_) out_->visit(renderer, parentToWorld, parentOpacity);
        in_->visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    // Fade through black: the old scene darkens over the first half, the new one lightens.
    Scene* shown = t < 0.5f ? out_.get() : in_.get();
    if (shown) shown->visit(renderer, parentToWorld, parentOpacity);
    // Both halves meet at full black, which hides the swap: t = 0.25 or 0.75 gives 0.5, so alpha
    // 128.
    float dark = t < 0.5f ? t * 2 : (1 - t) * 2;
    uint8_t a = static_cast<uint8_t>(std::clamp(dark, 0.0f, 1.0f) * 255 + 0.5f);
    if (a == 0) return;
    Size s = Director::instance().winSize();
    Quad q{};
    Vec2 corners[4] = {{0, s.height}, {0, 0}, {s.width, s.height}, {s.width, 0}};
    Vertex* vs[4] = {&q.tl, &q.bl, &q.tr, &q.br};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = parentToWorld.apply(corners[i]);
        *vs[i] = Vertex{p.x, p.y, 0, 0, 0, a, 0, 0};
    }
    renderer.drawQuad(q, nullptr, blend::kOver);
}

}  // namespace engine
