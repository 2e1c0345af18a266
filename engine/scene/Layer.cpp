/*
 * Connects full-window nodes to the touch, key pad and accelerometer services, and supplies the
 * coloured layer and the scene root. The setters record what a layer wants and touch a service
 * while the layer is running; otherwise onEnter applies the recorded flags and onExit undoes them.
 * ColorLayer builds on the same setup and draws one quad, using the opacity that Node::visit works
 * out just before it calls draw.
 */
#include "engine/scene/Layer.h"

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Director.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased<Layer>();
}

// The anchor fields are written directly, so setContentSize comes last: it marks the transform
// dirty for all of them. In a 480 x 320 window the centre anchor is (240, 160), which the ignore
// flag adds to the position and the transform takes off again, leaving an unscaled layer's corner
// at its position.
bool Layer::init() {
    ignoreAnchorForPosition_ = true;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::instance().winSize());
    return true;
}

Layer::~Layer() {
    // A layer destroyed without leaving the screen must not stay registered anywhere.
    TouchDispatcher::instance().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    // Layer inherits from both touch delegate types, so the casts name the base under which it is
    // removed.
    TouchDispatcher::instance().removeDelegate(static_cast<StandardTouchDelegate*>(this));
    KeypadDispatcher::instance().removeDelegate(this);
    Accelerometer::instance().removeDelegate(this);
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!running_) return;
    if (on)
        registerWithTouchDispatcher();
    else
        unregisterWithTouchDispatcher();
}

// Unregisters while the old mode is still set, so an override that reads touchMode_ can undo what
// it registered, and registers again after the change. The priority setter keeps the same order.
void Layer::setTouchMode(TouchMode mode) {
    if (touchMode_ == mode) return;
    bool re = touchEnabled_ && running_;
    if (re) unregisterWithTouchDispatcher();
    touchMode_ = mode;
    if (re) registerWithTouchDispatcher();
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    bool re = touchEnabled_ && running_;
    if (re) unregisterWithTouchDispatcher();
    touchPriority_ = priority;
    if (re) registerWithTouchDispatcher();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& d = TouchDispatcher::instance();
    if (touchMode_ == TouchMode::OneByOne)
        d.addTargetedDelegate(this, touchPriority_, true);
    else
        d.addStandardDelegate(this, touchPriority_);
}

// Removes both kinds whatever the current mode, so it does not depend on which one was registered.
void Layer::unregisterWithTouchDispatcher() {
    TouchDispatcher& d = TouchDispatcher::instance();
    d.removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    d.removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!running_) return;
    if (on)
        KeypadDispatcher::instance().addDelegate(this);
    else
        KeypadDispatcher::instance().removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool on) {
    if (accelerometerEnabled_ == on) return;
    accelerometerEnabled_ = on;
    if (!running_) return;
    if (on)
        Accelerometer::instance().addDelegate(this);
    else
        Accelerometer::instance().removeDelegate(this);
}

// The interval belongs to the shared Accelerometer, not to this layer, so the last caller sets it
// for every listener.
void Layer::setAccelerometerInterval(double seconds) {
    Accelerometer::instance().setInterval(seconds);
}

void Layer::onEnter() {
    // Register before the children do, so handlers of later (upper) nodes are asked first.
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::instance().addDelegate(this);
    if (accelerometerEnabled_) Accelerometer::instance().addDelegate(this);
    // Sets running_ before it reaches the children, so a child's enter hook that switches an input
    // of this layer on or off takes effect at once.
    Node::onEnter();
}

// Input is dropped before the children run their exit hooks.
void Layer::onExit() {
    if (touchEnabled_) unregisterWithTouchDispatcher();
    if (keypadEnabled_) KeypadDispatcher::instance().removeDelegate(this);
    if (accelerometerEnabled_) Accelerometer::instance().removeDelegate(this);
    Node::onExit();
}

ColorLayer* ColorLayer::create() {
    return createAutoreleased<ColorLayer>();
}

ColorLayer* ColorLayer::create(const Color4B& color) {
    auto* layer = new ColorLayer();
    // Initialised before autorelease, so a layer that fails can be deleted outright with no pool
    // still due to release it.
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

ColorLayer* ColorLayer::create(const Color4B& color, float width, float height) {
    auto* layer = new ColorLayer();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool ColorLayer::init() {
    Size s = Director::instance().winSize();
    return initWithColor(Color4B(0, 0, 0, 0), s.width, s.height);
}

bool ColorLayer::initWithColor(const Color4B& color) {
    Size s = Director::instance().winSize();
    return initWithColor(color, s.width, s.height);
}

// Layer::init is called by its qualified name: a virtual init() would land in ColorLayer::init,
// which calls back here without end. It also sets the window size, so the requested size has to
// follow it.
bool ColorLayer::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    color_ = Color3B(color.r, color.g, color.b);
    opacity_ = color.a;
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(Renderer& renderer, const Affine& toWorld) {
    uint8_t a = displayedOpacity_;
    if (a == 0 || contentSize_.width <= 0 || contentSize_.height <= 0) return;
    // Adding 127 rounds to the nearest value: 100 at alpha 50 gives 5127 / 255 = 20, where plain
    // division would give 19.
    auto premul = [a](uint8_t c) { return static_cast<uint8_t>((c * a + 127) / 255); };
    Quad q{};
    // Listed in the order of the pointers in vs: top left, bottom left, top right, bottom right.
    // The two arrays must change together.
    Vec2 corners[4] = {{0, contentSize_.height},
                       {0, 0},
                       {contentSize_.width, contentSize_.height},
                       {contentSize_.width, 0}};
    Vertex* vs[4] = {&q.tl, &q.bl, &q.tr, &q.br};
    for (int i = 0; i < 4; ++i) {
        Vec2 p = toWorld.apply(corners[i]);
        *vs[i] = Vertex{p.x, p.y, premul(color_.r), premul(color_.g), premul(color_.b), a, 0, 0};
    }
    renderer.drawQuad(q, nullptr, blend_);
}

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

// Same placement as Layer::init, so a scene at (0, 0) covers the window and still scales about its
// centre.
bool Scene::init() {
    ignoreAnchorForPosition_ = true;
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::instance().winSize());
    return true;
}

}  // namespace engine
