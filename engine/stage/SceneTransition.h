#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

// A scene that brings another one in over a short time. The incoming scene enters when the
// transition starts (its entrances and timers run meanwhile), the outgoing one leaves at the
// end, when the incoming scene also gets its enter-transition-finished call. Touches are
// ignored while a transition runs.
class SceneTransition : public Scene {
public:
    enum class Kind {
        MoveInFromBottom,  // the new scene starts one window height below and slides up
        Fade,              // out to black, then in from black
    };
    static SceneTransition* create(Kind kind, float duration, Scene* incoming);
    using Scene::init;
    bool init(Kind kind, float duration, Scene* incoming);
    const char* className() const override { return "SceneTransition"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    // Called by the director at the switch.
    void begin(Scene* outgoing, bool outgoingDropped);
    // Ends at once (another switch is due while the transition runs).
    void finish();
    bool isFinished() const { return finished_; }

    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;

private:
    Kind kind_ = Kind::Fade;
    double duration_ = 0.2;
    double elapsed_ = 0;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    bool outDropped_ = false;
    bool finished_ = false;
    float progress() const;
};

}  // namespace engine
