#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Sprite.h"

class KVTouchableSprite;

// What a level hears of a tool being dragged. Each call names the tool concerned; the level
// may reposition, hide, disable or remove the tool inside any of them.
class KVTouchableSpriteDelegate {
public:
    // A touch landed on the tool and the drag begins.
    virtual void didStartMovingSprite(KVTouchableSprite* sprite) = 0;
    // The finger moved the tool; its new position is already set.
    virtual void didMoveSprite(KVTouchableSprite* sprite) = 0;
    // The finger was lifted, or the touch cancelled, after a drag had begun.
    virtual void didEndMovingSprite(KVTouchableSprite* sprite) = 0;

protected:
    ~KVTouchableSpriteDelegate() = default;
};

// A tool the child drags: a picture that claims a touch landing on it (a one-touch handler of
// priority 1 that swallows what it claims), follows the finger by the finger's movement, so
// it keeps the offset it was grabbed with, and reports the drag to one delegate.
class KVTouchableSprite : public engine::Sprite, public engine::TargetedTouchDelegate {
public:
    static constexpr int kTouchPriority = 1;
    // Small pictures are still easy to grab: the default hit area is at least this big.
    static constexpr float kMinTouchSide = 50;

    // Null (and one log line from the texture cache) when the picture cannot be loaded.
    static KVTouchableSprite* spriteWithFileName(const std::string& fileName);
    ~KVTouchableSprite() override;
    const char* className() const override { return "KVTouchableSprite"; }
    // A tool the child can grab must show on screen.
    LayoutRole layoutRole() const override {
        return touchEnabled ? LayoutRole::TouchTarget : Sprite::layoutRole();
    }

    virtual void initSprite();
    virtual KVTouchableSpriteDelegate* getDelegate() const { return delegate; }
    // Not retained: the delegate is normally the level that owns the tool.
    virtual void setDelegate(KVTouchableSpriteDelegate* d) { delegate = d; }

    // Switching touches off mid-drag ends the drag without the end callback; the rest of
    // that touch is ignored even if touches come back on before it ends.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled; }
    bool getIsMoving() const { return isMoving; }
    engine::Vec2 getLastTouchPoint() const { return lastTouchPoint; }

    // A hit area of the tool's own choosing, in its untransformed content coordinates.
    void setRect(const engine::Rect& rect);
    // The custom hit area if set, else the content rectangle grown to at least 50 x 50 points
    // about its centre.
    engine::Rect getRect() const;
    // The touch's location in `node`'s local space (in world space for a null node).
    engine::Vec2 getPointInParentNode(engine::Touch* touch, const engine::Node* node) const;

    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void touchMoved(engine::Touch* touch, engine::Event* event) override;
    void touchEnded(engine::Touch* touch, engine::Event* event) override;
    void touchCancelled(engine::Touch* touch, engine::Event* event) override;

    void onEnter() override;
    void onExit() override;

protected:
    KVTouchableSprite() = default;

    KVTouchableSpriteDelegate* delegate = nullptr;
    engine::Vec2 lastTouchPoint;  // the finger's last location, in the parent's space
    engine::Rect touchRect;
    bool hasTouchRect = false;
    bool isMoving = false;
    bool touchEnabled = true;

private:
    void endMoving();
};
