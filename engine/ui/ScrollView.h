#pragma once

#include <deque>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {

class ScrollView;

// Told of every change of the content offset (drags, deceleration, bounces and calls alike)
// and of the zoom. Not owned by the view.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* view) = 0;
    virtual void scrollViewDidZoom(ScrollView* view) {}
};

enum class ScrollDirection { Horizontal, Vertical, Both };

// A window of viewSize onto a larger container that follows the finger. The content offset is
// the container's position in the view (0 when the container's lower-left corner is at the
// view's). At rest it lies within the limits: horizontally in [view w - content w, 0] (0 when
// the content is narrower), vertically in [view h - content h, 0] (top-aligned, view h -
// content h, when it is lower). The limits follow the container's size and scale as they are.
//
// Dragging moves the content with the finger (at half speed past a limit when bounceable).
// On release the content glides on with the finger's speed and slows down, and content past a
// limit springs back to it. The motion runs from the scheduler, so at a fixed step it is the
// same on every run. Drawing is clipped to the view's box.
//
// The one-touch handler (priority 0, not swallowing by default) claims a touch that begins
// inside the view while it and its ancestors are visible, one touch at a time. Subclasses may
// override the touch handlers and call these, or register another way.
class ScrollView : public Layer {
public:
    // How fast a glide slows: the speed kept per 1/60 s.
    static constexpr float kFriction = 0.95f;
    static constexpr float kAnimatedDuration = 0.15f;

    // A null container gives a plain layer.
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init() override;
    bool initWithViewSize(const Size& viewSize, Node* container);
    const char* className() const override { return "ScrollView"; }

    void setViewSize(const Size& size);
    const Size& getViewSize() const { return viewSize_; }
    // Replaces the container (null is refused), placing it at offset 0.
    void setContainer(Node* container);
    Node* getContainer() const { return container_.get(); }
    void setDirection(ScrollDirection d) { direction_ = d; }
    ScrollDirection getDirection() const { return direction_; }

    // Stops any glide; animated moves ease out over kAnimatedDuration.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Brings the offset within the limits (after the container shrank, say).
    void relocateContainer(bool animated);

    // Scales the container about its lower-left corner.
    void setZoomScale(float scale);
    float getZoomScale() const;

    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    void setClippingToBounds(bool on) { clipping_ = on; }
    bool isClippingToBounds() const { return clipping_; }
    void setDelegate(ScrollViewDelegate* d) { delegate_ = d; }
    ScrollViewDelegate* getDelegate() const { return delegate_; }
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }

    // A finger is on the content.
    bool isDragging() const { return dragging_; }
    // The current (or last) touch moved the content.
    bool isTouchMoved() const { return touchMoved_; }
    // Gliding, springing back or running an animated move.
    bool isScrolling() const { return gliding_ || animating_; }
    Vec2 getScrollVelocity() const { return velocity_; }

    void registerWithTouchDispatcher() override;
    void onEnter() override;
    void onExit() override;
    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

    void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) override;
    using Node::visit;

protected:
    struct Sample {
        double time;
        Vec2 offset;
    };

    // Moves the container and tells the delegate when it moved.
    void applyOffset(Vec2 offset);
    bool outOfLimits() const;
    Vec2 clampToLimits(Vec2 offset) const;
    void startGlide(Vec2 velocity);
    void stopMotion();
    void glideStep(float dt);
    void animateStep(float dt);
    Vec2 releaseVelocity() const;
    bool scrollsX() const { return direction_ != ScrollDirection::Vertical; }
    bool scrollsY() const { return direction_ != ScrollDirection::Horizontal; }

    Size viewSize_;
    RefPtr<Node> container_;
    ScrollDirection direction_ = ScrollDirection::Both;
    ScrollViewDelegate* delegate_ = nullptr;
    bool bounceable_ = true;
    bool clipping_ = true;
    bool swallows_ = false;

    bool tracking_ = false;
    int touchId_ = 0;
    bool dragging_ = false;
    bool touchMoved_ = false;
    Vec2 lastPoint_;
    std::deque<Sample> samples_;

    bool gliding_ = false;
    Vec2 velocity_;
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    double animElapsed_ = 0, animDuration_ = 0;
};

}  // namespace engine
