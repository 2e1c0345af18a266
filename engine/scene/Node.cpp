/*
 * Implements the scene tree: ownership of children, enter and exit hooks, transforms and drawing.
 * A parent holds one reference to each child and keeps children_ sorted by z order, then by
 * arrival; insertion and drawing both depend on that order. The running_ flag decides whether an
 * added child enters at once and whether actions and timers start out paused. Each frame, visit
 * goes down the tree passing on the world transform and opacity, while coordinate conversions walk
 * up through parent_.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Turn.h"
#include "engine/input/Touch.h"

namespace engine {
namespace {
// Shared by all nodes and only ever raised, so a later number means added or reordered later. It
// settles the order of siblings with equal z.
uint64_t g_arrival = 0;
}

Node* Node::create() {
    return createAutoreleased<Node>();
}

bool Node::init() {
    return true;
}

// The managers know this node by plain pointer, and the update callback captures it, so both must
// forget it here. Children may be held elsewhere and outlive the node, so their parent_ is cleared
// before the release.
Node::~Node() {
    ActionManager::instance().removeAllActionsFromTarget(this);
    Scheduler::instance().unscheduleAllForTarget(this);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::setAnchorPoint(const Vec2& a) {
    anchorPoint_ = a;
    markTransformDirty();
}

void Node::setContentSize(const Size& s) {
    contentSize_ = s;
    markTransformDirty();
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    markTransformDirty();
}

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

// The null checks let a null child through to the three-argument overload, which logs it.
void Node::addChild(Node* child) {
    addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kInvalidTag);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->tag_ : kInvalidTag);
}

// Takes one reference, given back by detachChild or the destructor. The arrival number is set
// before insertChild because sorting reads it, and the hooks run last, when the child is fully
// linked. Under a running parent both enter hooks run at once; otherwise they wait for the
// parent's own.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        ENGINE_WARN("addChild with a null child");
        return;
    }
    if (child->parent_) {
        ENGINE_WARN("addChild: the child already has a parent");
        return;
    }
    if (child == this) return;
    child->retain();
    child->tag_ = tag;
    child->parent_ = this;
    child->orderOfArrival_ = ++g_arrival;
    insertChild(child, zOrder);
    child->markTransformDirty();
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Finds the place by binary search, so the list must already be sorted and the child's z and
// arrival already set. With siblings of z 0, 0 and 1, a newcomer of z 0 goes to index 2, in front
// of its equals. The z order of a child in the list must not be changed in place; reorderChild
// takes it out first.
void Node::insertChild(Node* child, int z) {
    child->zOrder_ = z;
    auto pos = std::upper_bound(children_.begin(), children_.end(), child,
                                [](const Node* a, const Node* b) {
                                    if (a->zOrder_ != b->zOrder_) return a->zOrder_ < b->zOrder_;
                                    return a->orderOfArrival_ < b->orderOfArrival_;
                                });
    children_.insert(pos, child);
}

// Looks at direct children only and returns the first match in drawing order. kInvalidTag finds
// nothing, even if children carry it.
Node* Node::getChildByTag(int tag) const {
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

// Detaches without cleanup, so actions and timers survive the move. Only the position is
// converted, not scale or rotation. With parents that have no scale, turn or anchor offset, a node
// at (10, 5) under one at (100, 0) is at (110, 5) in the world and becomes (60, 5) under one at
// (50, 0).
void Node::moveToParent(Node* parent, int z, bool keepWorldPlace) {
    if (!parent) {
        ENGINE_WARN("moveToParent: null parent");
        return;
    }
    // Walks up from the new parent; meeting this node there would close the tree into a loop, and
    // the walks along parent_ would not end.
    for (const Node* n = parent; n; n = n->parent_) {
        if (n == this) {
            ENGINE_WARN("moveToParent: the new parent is inside the node itself");
            return;
        }
    }
    RefPtr<Node> hold(this);  // the old parent's release must not free it
    if (parent_) {
        // Has to be worked out before the removal, which clears parent_.
        Vec2 world = parent_->convertToWorldSpace(position_);
        removeFromParentAndCleanup(false);
        if (keepWorldPlace) setPosition(parent->convertToNodeSpace(world));
    }
    parent->addChild(this, z, tag_);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, cleanup);
}

// The hooks and cleanup run while the child is still linked, so they can reach its parent and
// siblings.
void Node::detachChild(Node* child, bool cleanup) {
    // Keep the child alive through its own exit hooks. Ask the child, not this node: a
    // sibling removed inside an exit hook is still running, one removed inside an enter hook
    // may not have entered yet.
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // Searched for only now, because the hooks may have added or removed siblings and made an
    // earlier iterator invalid.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
    child->parent_ = nullptr;
    // Released at the end of the frame, so callers may still use or re-parent it.
    child->autorelease();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child)
        removeChild(child, cleanup);
    else
        ENGINE_LOG("removeChildByTag: no child with tag %d", tag);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works on a copy since detachChild erases from children_. The parent check skips a child that
    // an earlier child's hook has already removed.
    std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) detachChild(child, cleanup);
    }
}

// A fresh arrival number puts the child in front of siblings with the same z, even when its z does
// not change. It stays attached throughout, so no hooks run and its reference is kept.
void Node::reorderChild(Node* child, int zOrder) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    child->orderOfArrival_ = ++g_arrival;
    insertChild(child, zOrder);
}

// The flag is set before the copy is taken: a child added by a hook during the loop enters through
// addChild and, not being in the copy, does not enter twice. One removed meanwhile fails the
// parent check.
void Node::onEnter() {
    running_ = true;
    std::vector<Node*> children = children_;
    for (Node* child : children)
        if (child->parent_ == this) child->onEnter();
    resumeSchedulerAndActions();
}

void Node::onEnterTransitionDidFinish() {
    std::vector<Node*> children = children_;
    for (Node* child : children)
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    std::vector<Node*> children = children_;
    for (Node* child : children)
        if (child->parent_ == this) child->onExitTransitionDidStart();
}

// The flag is cleared before the children exit, so a child that a hook adds here is not entered
// under a parent on its way out.
void Node::onExit() {
    pauseSchedulerAndActions();
    running_ = false;
    std::vector<Node*> children = children_;
    for (Node* child : children)
        if (child->parent_ == this) child->onExit();
}

// Drops the actions and timers of the whole subtree for good, where onExit merely pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    std::vector<Node*> children = children_;
    for (Node* child : children) child->cleanup();
}

Action* Node::runAction(Action* action) {
    if (!action) {
        ENGINE_WARN("runAction with a null action");
        return nullptr;
    }
    // Off screen the action is added as paused; onEnter resumes it.
    ActionManager::instance().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    ActionManager::instance().removeAllActionsFromTarget(this);
}
// The action alone is passed on, with no check that it runs on this node.
void Node::stopAction(Action* action) {
    ActionManager::instance().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    ActionManager::instance().removeActionByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return ActionManager::instance().getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::numberOfRunningActions() const {
    return ActionManager::instance().numberOfRunningActionsInTarget(const_cast<Node*>(this));
}

void Node::pauseSchedulerAndActions() {
    Scheduler::instance().pauseTarget(this);
    ActionManager::instance().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    Scheduler::instance().resumeTarget(this);
    ActionManager::instance().resumeTarget(this);
}

// Off screen the target is paused before the callback is added, so updates wait for onEnter. The
// callback holds a plain this, which is why the destructor must unschedule it.
void Node::scheduleUpdateWithPriority(int priority) {
    Scheduler& s = Scheduler::instance();
    if (!running_) s.pauseTarget(this);
    s.scheduleUpdate(this, priority, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    Scheduler::instance().unscheduleUpdate(this);
}

void Node::scheduleFn(std::function<void(float)> fn, const std::string& key, float interval,
                      unsigned repeat, float delay) {
    Scheduler& s = Scheduler::instance();
    if (!running_) s.pauseTarget(this);
    s.schedule(this, key, std::move(fn), interval, repeat, delay);
}

void Node::unscheduleKey(const std::string& key) {
    Scheduler::instance().unschedule(this, key);
}

void Node::unscheduleAllSelectors() {
    Scheduler::instance().unscheduleAllForTarget(this);
    // Set again after everything is cleared, so that timers added later to a node off screen still
    // wait for onEnter.
    if (!running_) Scheduler::instance().pauseTarget(this);
}

// Rebuilds the cached matrix only when dirty. Position, anchor, size, scale, rotation and the
// ignore flag all feed it, so code that writes one of those fields directly must see that the
// transform is marked dirty.
Affine Node::nodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Clockwise rotation in a y-up space; an unturned node needs no sine or cosine.
    float cs = 1, sn = 0;
    if (rotation_ != 0) {
        SinCos turn = sinCosDegrees(rotation_);
        cs = turn.cos;
        sn = turn.sin;
    }
    Affine t;
    // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so (1, 0) goes to (0, -1):
    // right turns to down, which is clockwise.
    t.a = cs * scaleX_;
    t.b = -sn * scaleX_;
    t.c = sn * scaleY_;
    t.d = cs * scaleY_;
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = position_;
    // Keeps the position at the unscaled lower-left corner while the anchor stays the pivot. For a
    // width of 100, a centre anchor and position 0, scale 1 gives tx = 50 - 50 = 0 and scale 2
    // gives 50 - 100 = -50, growing equally to both sides.
    if (ignoreAnchorForPosition_) pos += ap;
    // p' = M (p - ap) + pos
    t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
    t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
    return t;
}

// Applies each ancestor's transform after the ones below it. Only the local matrices are cached,
// so every call walks to the root.
Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().after(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& world) const {
    return worldToNodeTransform().apply(world);
}
Vec2 Node::convertToWorldSpace(const Vec2& local) const {
    return nodeToWorldTransform().apply(local);
}
// The AR forms measure from the anchor instead of the lower-left corner: in a 100 x 50 node with a
// centre anchor, (60, 25) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& world) const {
    return convertToNodeSpace(world) - getAnchorPointInPoints();
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& local) const {
    return convertToWorldSpace(local + getAnchorPointInPoints());
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->location()) : Vec2();
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return touch ? convertToNodeSpaceAR(touch->location()) : Vec2();
}

// In the parent's space, and from this node's own content size; children that reach outside it do
// not count.
Rect Node::boundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// A node that does not cascade hands on what it received, so its own opacity affects itself alone.
uint8_t Node::childOpacity(uint8_t parentOpacity) const {
    return cascadesOpacity() ? displayedOpacity_ : parentOpacity;
}

// A hidden node cuts off its whole subtree. The displayed opacity is stored before draw, which
// reads it: 128 under a parent's 128 gives (16384 + 127) / 255 = 64.
void Node::visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Affine toWorld = parentToWorld.after(nodeToParentTransform());
    displayedOpacity_ = static_cast<uint8_t>((opacity_ * parentOpacity + 127) / 255);
    if (children_.empty()) {  // most sprites
        draw(renderer, toWorld);
        return;
    }
    uint8_t passOn = childOpacity(parentOpacity);
    // Drawing does not change the tree, so the children are walked in place.
    const size_t n = children_.size();
    Node* const* kids = children_.data();
    size_t i = 0;
    // Children with negative z are drawn behind the node and the rest in front. One index serves
    // both loops because the list is sorted by z.
    for (; i < n && kids[i]->zOrder_ < 0; ++i) visitChild(kids, n, i, renderer, toWorld, passOn);
    draw(renderer, toWorld);
    for (; i < n; ++i) visitChild(kids, n, i, renderer, toWorld, passOn);
}

void Node::visitChild(Node* const* kids, size_t n, size_t i, Renderer& renderer,
                      const Affine& toWorld, uint8_t opacity) {
    // A child's visit starts with a miss on its fields, and siblings lie far apart once each
    // has actions of its own: fetch the one a few ahead while this one draws.
    constexpr size_t kAhead = 6;
    // The last six siblings have nothing that far ahead to fetch. The four steps of 64 reach over
    // the first 256 bytes of the node.
    if (i + kAhead < n) {
        const char* next = reinterpret_cast<const char*>(kids[i + kAhead]);
        __builtin_prefetch(next);
        __builtin_prefetch(next + 64);
        __builtin_prefetch(next + 128);
        __builtin_prefetch(next + 192);
    }
    kids[i]->visit(renderer, toWorld, opacity);
}

// Starts drawing at this node as if its ancestors had been visited, by rebuilding the transform
// and opacity they would have passed down.
void Node::visit(Renderer& renderer) {
    Affine parent = parent_ ? parent_->nodeToWorldTransform() : Affine::identity();
    uint8_t parentOpacity = 255;
    // Opacity passed down by cascading ancestors.
    std::vector<const Node*> chain;
    // Collected upwards and then walked backwards, so opacity builds up from the root in the same
    // order and with the same rounding as in a full visit.
    for (const Node* p = parent_; p; p = p->parent_) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        uint8_t own = static_cast<uint8_t>(((*it)->opacity_ * parentOpacity + 127) / 255);
        // An ancestor that does not cascade is passed over: 128 from above stays 128 below it,
        // whatever its own opacity.
        if ((*it)->cascadesOpacity()) parentOpacity = own;
    }
    visit(renderer, parent, parentOpacity);
}

}  // namespace engine
