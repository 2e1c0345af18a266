#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/schedule/Scheduler.h"

namespace engine {

class Action;
class Renderer;
class Touch;

// Base of everything in the scene graph.
//
// Position is where the anchor point sits in the parent's space (for nodes that ignore the
// anchor for position — layers, scenes, menus — it is where the lower-left corner sits; they
// still scale and rotate about the anchor). Rotation is in degrees, clockwise positive.
// Children draw by z-order, then insertion order; negative z draws before the node itself.
//
// A removed child is detached at once and released through the autorelease pool, so it stays
// alive until the end of the frame: moving a node to a new parent needs no manual retain, and
// a node may remove itself inside its own callback.
class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // Transform properties.
    virtual void setPosition(const Vec2& p) {
        position_ = p;
        transformDirty_ = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& s);
    const Size& getContentSize() const { return contentSize_; }

    virtual void setScale(float s) {
        scaleX_ = scaleY_ = s;
        transformDirty_ = true;
    }
    void setScale(float sx, float sy);
    virtual void setScaleX(float s) {
        scaleX_ = s;
        transformDirty_ = true;
    }
    virtual void setScaleY(float s) {
        scaleY_ = s;
        transformDirty_ = true;
    }
    float getScale() const { return scaleX_; }  // meaningful when x and y are equal
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees) {
        rotation_ = degrees;
        transformDirty_ = true;
    }
    float getRotation() const { return rotation_; }

    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorForPosition_; }

    virtual void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // This node and every ancestor are visible.
    bool isVisibleInTree() const;

    // Colour and opacity. Plain nodes, layers, menus and scroll views pass their opacity on
    // to their children; sprites and colour layers keep theirs to themselves.
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& c) { color_ = c; }
    const Color3B& getColor() const { return color_; }
    virtual bool cascadesOpacity() const { return true; }
    // Opacity as last drawn: own opacity times what the ancestors passed down.
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }

    // Tree.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int zOrder);
    virtual void addChild(Node* child, int zOrder, int tag);
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    // Moves this node under `parent` at `z`, keeping its tag, its actions and its schedules;
    // with `keepWorldPlace` it stays where it is on screen, else it keeps its position values.
    // A node without a parent is simply added. A null parent, or one inside this node's own
    // subtree, is logged and ignored.
    void moveToParent(Node* parent, int z, bool keepWorldPlace);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int zOrder);
    int getZOrder() const { return zOrder_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }
    // Name of the concrete class, for finding nodes in tests and tools.
    virtual const char* className() const { return "Node"; }
    // What a layout check makes of this node: something a finger uses, or text a child reads.
    // Engine widgets answer for themselves; a game class overrides this or marks a node.
    enum class LayoutRole { None, TouchTarget, Text };
    virtual LayoutRole layoutRole() const { return layoutRole_; }
    void setLayoutRole(LayoutRole role) { layoutRole_ = role; }

    // Lifecycle: called on this node and then on its children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Actions.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;
    // Pauses or resumes this node's actions and timers without removing them.
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Scheduling. update() runs every frame once scheduleUpdate() was called.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    template <typename T>
    void schedule(void (T::*member)(float), float interval = 0,
                  unsigned repeat = Scheduler::kRepeatForever, float delay = -1) {
        T* self = static_cast<T*>(this);
        scheduleFn([self, member](float dt) { (self->*member)(dt); }, Scheduler::keyFor(member),
                   interval, repeat, delay);
    }
    template <typename T>
    void scheduleOnce(void (T::*member)(float), float delay) {
        schedule(member, 0, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*member)(float)) {
        unscheduleKey(Scheduler::keyFor(member));
    }
    template <typename T>
    bool isScheduled(void (T::*member)(float)) const {
        return Scheduler::instance().isScheduled(const_cast<Node*>(this),
                                                 Scheduler::keyFor(member));
    }
    void scheduleFn(std::function<void(float)> fn, const std::string& key, float interval = 0,
                    unsigned repeat = Scheduler::kRepeatForever, float delay = -1);
    void unscheduleKey(const std::string& key);
    void unscheduleAllSelectors();

    // Transforms.
    Affine nodeToParentTransform() const;
    Affine parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const;
    Vec2 convertToWorldSpace(const Vec2& local) const;
    Vec2 convertToNodeSpaceAR(const Vec2& world) const;
    Vec2 convertToWorldSpaceAR(const Vec2& local) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // Axis-aligned box of the transformed content rectangle, in the parent's space.
    Rect boundingBox() const;

    // Drawing. visit() draws this node and its subtree with the given parent-to-world transform.
    virtual void visit(Renderer& renderer, const Affine& parentToWorld, uint8_t parentOpacity);
    // Visits this node with its real place in the tree, as it would be drawn on screen.
    void visit(Renderer& renderer);
    virtual void draw(Renderer& renderer, const Affine& toWorld) {}

protected:
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    bool ignoreAnchorForPosition_ = false;
    bool visible_ = true;
    bool running_ = false;
    uint8_t opacity_ = 255;
    uint8_t displayedOpacity_ = 255;
    Color3B color_;
    int zOrder_ = 0;
    int tag_ = kInvalidTag;
    void* userData_ = nullptr;
    LayoutRole layoutRole_ = LayoutRole::None;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained; kept sorted by z, then insertion order
    uint64_t orderOfArrival_ = 0;
    mutable Affine transform_;
    mutable bool transformDirty_ = true;

    void markTransformDirty() { transformDirty_ = true; }
    static void visitChild(Node* const* kids, size_t n, size_t i, Renderer& renderer,
                           const Affine& toWorld, uint8_t opacity);
    void insertChild(Node* child, int z);
    void detachChild(Node* child, bool cleanup);
    uint8_t childOpacity(uint8_t parentOpacity) const;
};

}  // namespace engine
