/*
 * Turns one tracked touch into offsets of the container, and lets a scheduled step carry the
 * content on after release. A touch passes through touchBegan, touchMoved and touchEnded, which
 * leave timed samples for releaseVelocity; its result starts glideStep, which also springs content
 * back from beyond a limit. Animated moves run in animateStep instead. The two never run together,
 * because starting either calls stopMotion first. Drags, glides and animated moves all end in
 * applyOffset, which notifies the delegate.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/stage/Director.h"

namespace engine {

namespace {
// Past a limit while dragging, the content moves at this fraction of the finger.
constexpr float kRubberBand = 0.5f;
// Speed kept per 1/60 s while gliding out past a limit.
constexpr float kOutsideDrag = 0.7f;
// Distance to the limit kept per 1/60 s while springing back.
constexpr float kSpringBack = 0.82f;
// Slower than this (points per second) counts as stopped.
constexpr float kStopSpeed = 10;
// A release slower than this does not glide.
constexpr float kMinFlingSpeed = 40;
// The finger's speed is measured over this much of its latest movement.
constexpr double kVelocityWindow = 0.1;
// Glides never carry the content further than this part of the view past a limit.
constexpr float kMaxOvershoot = 0.25f;
// The spring back only multiplies the remaining distance, which would take very long to reach
// zero. Closer than this, the content is put exactly on the limit, so the glide can end.
constexpr float kSnap = 0.5f;

// Keeps `frames` at 1/60 s equivalent, so the motion is the same at any fixed step.
float perFrame(float factor, float dt) {
    // A step of 1/30 s raises the factor to the power 2, so 0.7 becomes 0.49, the same as two
    // steps of 1/60 s.
    return std::pow(factor, dt * 60.0f);
}
}  // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    auto* view = new ScrollView();
    if (!view->initWithViewSize(viewSize, container)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ScrollView::init() {
    return initWithViewSize(Director::instance().winSize(), nullptr);
}

bool ScrollView::initWithViewSize(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    if (!container) container = Layer::create();
    if (!container) return false;
    touchMode_ = TouchMode::OneByOne;
    touchEnabled_ = true;
    setViewSize(viewSize);
    setContainer(container);
    return true;
}

void ScrollView::setViewSize(const Size& size) {
    viewSize_ = size;
    setContentSize(size);
}

void ScrollView::setContainer(Node* container) {
    if (!container) {
        ENGINE_WARN("scroll view: null container refused");
        return;
    }
    if (container == container_.get()) return;
    stopMotion();
    if (container_) removeChild(container_.get(), true);
    if (container->getParent()) container->removeFromParentAndCleanup(false);
    container_ = container;
    // With the anchor at the lower-left corner, the container's position is the content offset, as
    // the limit arithmetic assumes. The position is set directly here, so the delegate hears
    // nothing of it.
    container->setAnchorPoint({0, 0});
    container->setPosition(0, 0);
    addChild(container);
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return {};
    // Worked out from the current size and scale on each call. A 320 x 480 view over 800 x 300
    // content gives (-480, 180); at scale 2 it gives (-1280, -120).
    Size c = container_->getContentSize();
    float w = c.width * container_->getScaleX(), h = c.height * container_->getScaleY();
    return {std::min(0.0f, viewSize_.width - w), viewSize_.height - h};
}

Vec2 ScrollView::maxContainerOffset() const {
    // When the content is lower than the view, the minimum y is positive and the maximum equals
    // it, which pins the content to the top: 180 and 180 for a height of 300 in a view of 480.
    // Content taller than the view gets 0.
    Vec2 lo = minContainerOffset();
    return {0, std::max(0.0f, lo.y)};
}

Vec2 ScrollView::clampToLimits(Vec2 p) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {clampValue(p.x, lo.x, hi.x), clampValue(p.y, lo.y, hi.y)};
}

bool ScrollView::outOfLimits() const {
    Vec2 p = getContentOffset();
    Vec2 c = clampToLimits(p);
    // An axis the view does not scroll is left out, since glideStep does not move it and could not
    // bring it back.
    return (scrollsX() && c.x != p.x) || (scrollsY() && c.y != p.y);
}

void ScrollView::applyOffset(Vec2 offset) {
    if (!container_ || container_->getPosition() == offset) return;
    container_->setPosition(offset);
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedDuration);
        return;
    }
    stopMotion();
    // A bounceable view takes the offset as given, even past a limit, and this call starts no
    // spring back. relocateContainer brings such content within the limits.
    if (!bounceable_) offset = clampToLimits(offset);
    applyOffset(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    stopMotion();
    if (!bounceable_) offset = clampToLimits(offset);
    // animateStep divides by the duration, so zero or less has to be handled as an immediate move.
    if (seconds <= 0) {
        applyOffset(offset);
        return;
    }
    animating_ = true;
    animFrom_ = getContentOffset();
    animTo_ = offset;
    animElapsed_ = 0;
    animDuration_ = seconds;
    schedule(&ScrollView::animateStep);
}

void ScrollView::animateStep(float dt) {
    animElapsed_ += dt;
    double t = animElapsed_ / animDuration_;
    // The tolerance keeps a rounding shortfall in the summed time from costing an extra step. The
    // last step applies the target itself, not an interpolated value.
    if (t >= 1 - Scheduler::kTimeEpsilon) {
        // The animation is closed before the delegate is told, so a new move started from its
        // callback is not cancelled by this one.
        animating_ = false;
        unschedule(&ScrollView::animateStep);
        applyOffset(animTo_);
        return;
    }
    // A third of the way through the time, about 0.56 of the distance is covered; halfway through,
    // 0.75.
    float e = static_cast<float>(1 - (1 - t) * (1 - t));  // ease out
    applyOffset(animFrom_ + (animTo_ - animFrom_) * e);
}

void ScrollView::relocateContainer(bool animated) {
    Vec2 target = clampToLimits(getContentOffset());
    if (!scrollsX()) target.x = getContentOffset().x;
    if (!scrollsY()) target.y = getContentOffset().y;
    setContentOffset(target, animated);
}

// Scales of zero or less are ignored. The limits move with the scale but the offset stays, so
// content may end up past a limit until relocateContainer or a spring back corrects it.
void ScrollView::setZoomScale(float scale) {
    if (!container_ || scale <= 0) return;
    if (container_->getScaleX() == scale && container_->getScaleY() == scale) return;
    container_->setScale(scale);
    if (delegate_) delegate_->scrollViewDidZoom(this);
}

float ScrollView::getZoomScale() const {
    return container_ ? container_->getScaleX() : 1;
}

void ScrollView::setSwallowsTouches(bool swallows) {
    if (swallows_ == swallows) return;
    // The flag is handed over at registration, so a view that is already registered must register
    // again for the new value to count.
    bool re = touchEnabled_ && running_;
    if (re) unregisterWithTouchDispatcher();
    swallows_ = swallows;
    if (re) registerWithTouchDispatcher();
}

void ScrollView::registerWithTouchDispatcher() {
    TouchDispatcher::instance().addTargetedDelegate(this, touchPriority_, swallows_);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    // Motion stops on leaving the screen; content left past a limit springs back on return.
    if (outOfLimits()) startGlide({});
}

void ScrollView::onExit() {
    // The dispatcher forgets a leaving handler's touch; end the drag here, and any motion.
    tracking_ = false;
    dragging_ = false;
    samples_.clear();
    stopMotion();
    Layer::onExit();
}

// Each flag says whether its step is scheduled. The content stays where it is, possibly past a
// limit, so callers that end a touch check outOfLimits afterwards.
void ScrollView::stopMotion() {
    if (gliding_) unschedule(&ScrollView::glideStep);
    if (animating_) unschedule(&ScrollView::animateStep);
    gliding_ = animating_ = false;
    velocity_ = {};
}

bool ScrollView::touchBegan(Touch* touch, Event*) {
    if (!touch || tracking_ || !isVisibleInTree() || !container_) return false;
    Vec2 local = convertTouchToNodeSpace(touch);
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    // Touching gliding content catches it where it is. The first sample, taken below, gives the
    // release speed a starting point.
    stopMotion();
    tracking_ = true;
    touchId_ = touch->id();
    dragging_ = true;
    touchMoved_ = false;
    lastPoint_ = local;
    samples_.clear();
    samples_.push_back({Director::instance().totalTime(), getContentOffset()});
    return true;
}

void ScrollView::touchMoved(Touch* touch, Event*) {
    if (!touch || !tracking_ || touch->id() != touchId_ || !container_) return;
    Vec2 local = convertTouchToNodeSpace(touch);
    // Both points are in the view's own space, not the container's, so moving the container does
    // not disturb the next difference.
    Vec2 delta = local - lastPoint_;
    lastPoint_ = local;
    if (!scrollsX()) delta.x = 0;
    if (!scrollsY()) delta.y = 0;
    if (delta == Vec2()) return;
    touchMoved_ = true;
    Vec2 p = getContentOffset();
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    auto along = [&](float pos, float d, float low, float high) {
        if (!bounceable_) return clampValue(pos + d, low, high);
        // Moving further out past a limit goes at half speed.
        if ((pos < low && d < 0) || (pos > high && d > 0)) return pos + d * kRubberBand;
        float next = pos + d;
        // Only the part beyond the limit is slowed. With the limit at -10, a move of -15 from -5
        // would reach -20 and ends at -15. Movement back inward goes at full speed.
        if (next < low && pos >= low) return low + (next - low) * kRubberBand;
        if (next > high && pos <= high) return high + (next - high) * kRubberBand;
        return next;
    };
    applyOffset({along(p.x, delta.x, lo.x, hi.x), along(p.y, delta.y, lo.y, hi.y)});
    double now = Director::instance().totalTime();
    samples_.push_back({now, getContentOffset()});
    // Twice the measuring window is kept, and at least two samples, so this does not drop samples
    // that releaseVelocity may still need.
    while (samples_.size() > 2 && samples_.front().time < now - 2 * kVelocityWindow)
        samples_.pop_front();
}

Vec2 ScrollView::releaseVelocity() const {
    double now = Director::instance().totalTime();
    const Sample* first = nullptr;
    // Finds the oldest sample inside the window; the speed is the offset change from there to the
    // newest one, so 30 points in 0.06 s gives 500 points per second. A finger that rested longer
    // than the window leaves no sample in it, and the content does not glide. Offsets are
    // measured, not finger positions, so a drag past a limit releases at its slowed speed.
    for (const Sample& s : samples_)
        if (s.time >= now - kVelocityWindow - Scheduler::kTimeEpsilon) {
            first = &s;
            break;
        }
    if (!first || samples_.empty()) return {};
    const Sample& last = samples_.back();
    double span = last.time - first->time;
    // A single sample, or several from the same moment, would divide by zero.
    if (span <= 0) return {};
    Vec2 v = (last.offset - first->offset) / static_cast<float>(span);
    if (!scrollsX()) v.x = 0;
    if (!scrollsY()) v.y = 0;
    return v;
}

void ScrollView::touchEnded(Touch* touch, Event*) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    tracking_ = false;
    dragging_ = false;
    // The speed has to be read before the samples are cleared.
    Vec2 v = touchMoved_ ? releaseVelocity() : Vec2();
    samples_.clear();
    if (v.length() < kMinFlingSpeed) v = {};
    // Content past a limit needs the glide even at zero speed, because glideStep does the
    // springing back.
    if (v != Vec2() || outOfLimits()) startGlide(v);
}

void ScrollView::touchCancelled(Touch* touch, Event*) {
    if (!touch || !tracking_ || touch->id() != touchId_) return;
    tracking_ = false;
    dragging_ = false;
    samples_.clear();
    if (outOfLimits()) startGlide({});
}

void ScrollView::startGlide(Vec2 velocity) {
    stopMotion();
    // This must follow stopMotion, which zeroes the velocity.
    velocity_ = velocity;
    gliding_ = true;
    schedule(&ScrollView::glideStep);
}

void ScrollView::glideStep(float dt) {
    if (!container_) {
        stopMotion();
        return;
    }
    Vec2 p = getContentOffset();
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    float overshootLimit[2] = {viewSize_.width * kMaxOvershoot, viewSize_.height * kMaxOvershoot};
    bool moving = false;
    // Advances one axis by one step. Inside the limits it coasts with friction: at 600 points per
    // second and 1/60 s it moves 10 points and slows to 570. A bounceable view may cross a limit
    // here, and the next step takes the branch for outside.
    auto axis = [&](float& pos, float& v, float low, float high, float maxOver) {
        if (pos >= low && pos <= high) {
            pos += v * dt;
            v *= perFrame(kFriction, dt);
            if (!bounceable_ && (pos < low || pos > high)) {
                pos = clampValue(pos, low, high);
                v = 0;
            }
        } else {
            float bound = pos < low ? low : high;
            float over = pos - bound;
            // Speed and overshoot with the same sign mean the content is moving away from the
            // limit.
            if (v * over > 0) {
                // Still heading out: brake hard.
                v *= perFrame(kOutsideDrag, dt);
                pos += v * dt;
                // In a view 320 wide the content goes at most 80 points past the limit. Zeroing
                // the speed makes the next step spring back.
                if (std::fabs(pos - bound) > maxOver) {
                    pos = bound + (pos > bound ? maxOver : -maxOver);
                    v = 0;
                }
            } else {
                // Any inward speed is dropped and the spring alone sets the pace: 80 points past
                // the limit become 65.6 after 1/60 s, then about 53.8.
                v = 0;
                pos = bound + over * perFrame(kSpringBack, dt);
                if (std::fabs(pos - bound) < kSnap) pos = bound;
            }
        }
        if (std::fabs(v) < kStopSpeed) v = 0;
        // An axis past its limit keeps the glide alive even without speed, otherwise it would stop
        // before it had sprung back.
        if (v != 0 || pos < low || pos > high) moving = true;
    };
    if (scrollsX()) axis(p.x, velocity_.x, lo.x, hi.x, overshootLimit[0]);
    if (scrollsY()) axis(p.y, velocity_.y, lo.y, hi.y, overshootLimit[1]);
    // Keep the delegate's notification the last thing done, so it may stop or restart motion.
    if (!moving) {
        gliding_ = false;
        velocity_ = {};
        unschedule(&ScrollView::glideStep);
    }
    applyOffset(p);
}

void ScrollView::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    if (!clipping_ || !renderer.ready()) {
        Layer::visit(renderer, parentToWorld, parentOpacity);
        return;
    }
    Affine toWorld = parentToWorld.after(nodeToParentTransform());
    Rect box = toWorld.applyRect(Rect(0, 0, viewSize_.width, viewSize_.height));
    // Design points to framebuffer pixels; render targets are made at the window's scale too.
    // The viewport may sit off the framebuffer's corner (bars beside a landscape frame).
    float s = Director::instance().getContentScale();
    int ox = renderer.viewportX(), oy = renderer.viewportY();
    // Each edge is rounded to the nearest pixel on its own, so two views that share an edge also
    // share the pixel boundary. At scale 2 with the viewport at 100, an edge at 10.3 lands on 121.
    int x0 = ox + static_cast<int>(std::floor(box.minX() * s + 0.5f));
    int y0 = oy + static_cast<int>(std::floor(box.minY() * s + 0.5f));
    int x1 = ox + static_cast<int>(std::floor(box.maxX() * s + 0.5f));
    int y1 = oy + static_cast<int>(std::floor(box.maxY() * s + 0.5f));

    renderer.pushClip(x0, y0, x1, y1);
    Layer::visit(renderer, parentToWorld, parentOpacity);
    renderer.popClip();
}

}  // namespace engine
