#pragma once

#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

// A full-window node that can take touches, the key pad and the accelerometer. Its lower-left
// corner sits at its position; it scales and rotates about its anchor (the centre by default).
// Handlers register when the layer enters the screen and unregister when it leaves, so a
// pushed scene takes every touch and key.
class Layer : public Node,
              public TargetedTouchDelegate,
              public StandardTouchDelegate,
              public KeypadDelegate,
              public AccelerometerDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init() override;
    ~Layer() override;
    const char* className() const override { return "Layer"; }

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    // How the default registration takes touches: a standard (multi-touch) handler, or a
    // one-touch handler that swallows what it claims.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // Registers the layer's handler; override to register another way (or another object).
    virtual void registerWithTouchDispatcher();
    virtual void unregisterWithTouchDispatcher();

    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setAccelerometerInterval(double seconds);

    void onEnter() override;
    void onExit() override;

    // Default handlers do nothing; a one-touch layer that does not override touchBegan claims
    // nothing.
    bool touchBegan(Touch* touch, Event* event) override { return false; }
    void didAccelerate(const Acceleration& a) override {}

protected:
    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

// A layer that fills its content size with one colour (fully transparent by default).
class ColorLayer : public Layer {
public:
    static ColorLayer* create();
    static ColorLayer* create(const Color4B& color);
    static ColorLayer* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    const char* className() const override { return "ColorLayer"; }

    bool cascadesOpacity() const override { return false; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    BlendFunc blend_ = blend::kOver;
};

// The root of a screen; the director runs one at a time.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* className() const override { return "Scene"; }
};

}  // namespace engine
