/*
 * Lets a picture be dragged by touch and tells one delegate about it. The sprite is registered
 * with the touch dispatcher while it is on stage; a touch inside its hit area sets isMoving, and
 * moves and the end count only while that flag and touchEnabled hold. Finger positions are kept in
 * the parent's space, the same space as the sprite's position.
 */
#include "game/kit/KVTouchableSprite.h"

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDispatcher.h"

KVTouchableSprite* KVTouchableSprite::spriteWithFileName(const std::string& fileName) {
    auto* sprite = new KVTouchableSprite();
    // Until autorelease() nothing else owns the sprite, so a failed load has to delete it here.
    if (!sprite->initWithFile(fileName)) {
        delete sprite;
        return nullptr;
    }
    sprite->initSprite();
    sprite->autorelease();
    return sprite;
}

KVTouchableSprite::~KVTouchableSprite() {
    // A tool destroyed without leaving the screen must not stay registered.
    engine::TouchDispatcher::instance().removeDelegate(
        static_cast<engine::TargetedTouchDelegate*>(this));
}

void KVTouchableSprite::initSprite() {
    touchEnabled = true;
    isMoving = false;
    lastTouchPoint = engine::Vec2();
    touchRect = engine::Rect();
    hasTouchRect = false;
}

void KVTouchableSprite::setTouchEnabled(bool enabled) {
    if (touchEnabled == enabled) return;
    touchEnabled = enabled;
    if (!enabled) isMoving = false;
}

void KVTouchableSprite::setRect(const engine::Rect& rect) {
    touchRect = rect;
    hasTouchRect = true;
}

engine::Rect KVTouchableSprite::getRect() const {
    if (hasTouchRect) return touchRect;
    float w = contentSize_.width, h = contentSize_.height;
    // Each side grows on its own, by half the shortfall at either end: a 30 x 80 picture gets the
    // area (-10, 0, 50, 80).
    float W = std::max(w, kMinTouchSide), H = std::max(h, kMinTouchSide);
    return engine::Rect((w - W) / 2, (h - H) / 2, W, H);
}

engine::Vec2 KVTouchableSprite::getPointInParentNode(engine::Touch* touch,
                                                     const engine::Node* node) const {
    // The dispatcher converted the view point when the touch last moved.
    engine::Vec2 world = touch->location();
    return node ? node->convertToNodeSpace(world) : world;
}

bool KVTouchableSprite::touchBegan(engine::Touch* touch, engine::Event* event) {
    if (!touchEnabled || !isVisibleInTree()) return false;
    // The hit test needs the point in the sprite's own space, where the hit area is defined; the
    // drag needs it in the parent's, where the position is.
    engine::Vec2 p = getPointInParentNode(touch, this);
    engine::Vec2 q = getPointInParentNode(touch, parent_);
    isMoving = getRect().containsPoint(p);
    if (!isMoving) return false;
    // The delegate may remove this tool; keep it alive until the touch is claimed.
    engine::RefPtr<KVTouchableSprite> hold(this);
    if (delegate) delegate->didStartMovingSprite(this);
    // Written after the callback, which is why the sprite is held above. If the delegate
    // repositions the tool, later moves go on from the new place.
    lastTouchPoint = q;
    return true;
}

void KVTouchableSprite::touchMoved(engine::Touch* touch, engine::Event* event) {
    if (!touchEnabled || !isMoving) return;
    engine::Vec2 q = getPointInParentNode(touch, parent_);
    // Adds only the finger's step: a tool at (100, 100) goes to (105, 98) when the finger moves
    // from (110, 105) to (115, 103).
    setPosition(position_ + (q - lastTouchPoint));
    // Stored before the delegate is told, since the delegate may remove the tool; no member is
    // used after that call.
    lastTouchPoint = q;
    if (delegate) delegate->didMoveSprite(this);
}

void KVTouchableSprite::touchEnded(engine::Touch* touch, engine::Event* event) {
    endMoving();
}

void KVTouchableSprite::touchCancelled(engine::Touch* touch, engine::Event* event) {
    endMoving();
}

void KVTouchableSprite::endMoving() {
    if (!touchEnabled || !isMoving) return;
    // Cleared before the callback, so the delegate already sees the drag as over and a second end
    // reports nothing.
    isMoving = false;
    if (delegate) delegate->didEndMovingSprite(this);
}

void KVTouchableSprite::onEnter() {
    // Register before the children enter, so a tool riding on this one is asked first.
    engine::TouchDispatcher& dispatcher = engine::TouchDispatcher::instance();
    // Keeps a sprite that is already registered from being added twice.
    if (!dispatcher.isRegistered(static_cast<engine::TargetedTouchDelegate*>(this)))
        dispatcher.addTargetedDelegate(this, kTouchPriority, true);
    engine::Sprite::onEnter();
}

// Undoes the registration from onEnter(), so a sprite off the stage is no longer offered touches.
void KVTouchableSprite::onExit() {
    engine::TouchDispatcher::instance().removeDelegate(
        static_cast<engine::TargetedTouchDelegate*>(this));
    engine::Sprite::onExit();
}
