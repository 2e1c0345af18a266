/*
 * Animates the panel of a pop layer while the base class handles the mask and the removal.
 * setSubNode parks the panel at the layer's top edge, show drops it to restPosition in three moves
 * with a squash alongside, and hide sends it back up. The panel's unsquashed vertical scale is
 * taken when it is set, so it must be scaled before then.
 */
#include "game/draw/QNDropDownPopLayer.h"

#include "engine/actions/Ease.h"
#include "engine/actions/Move.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"

namespace QuilloDraw {

namespace {
constexpr float kEaseRate = 1.5f;
constexpr float kHideEaseRate = 1.8f;
constexpr float kOvershootBelow = 60;
constexpr float kBounceAbove = 40;
}  // namespace

QNDropDownPopLayer* QNDropDownPopLayer::create(float width, float height) {
    auto* layer = new QNDropDownPopLayer();
    if (!layer->initWithWidthAndHeight(width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void QNDropDownPopLayer::setSubNode(engine::Node* node) {
    // A panel set again in mid-animation would have its squashed scale taken as the resting one.
    if (node == subNode_) return;
    QNPopLayer::setSubNode(node);
    if (!node) return;
    restScaleY_ = node->getScaleY();
    node->setPosition(node->getPosition().x, getContentSize().height);
}

engine::Vec2 QNDropDownPopLayer::restPosition() const {
    if (!subNode_) return {};
    // For a layer 640 high and a panel 400 high, y is (640 - 400) / 2 = 120.
    return {subNode_->getPosition().x,
            (getContentSize().height - subNode_->getContentSize().height) / 2};
}

void QNDropDownPopLayer::setWillHideTarget(engine::Ref* target, QNSelector selector) {
    // Must outlive this layer or be cleared with null, as hide calls it through a bare pointer.
    willHideTarget_ = target;
    willHideSelector_ = selector;
}

void QNDropDownPopLayer::show(bool animated) {
    QNPopLayer::show(animated);
    if (!subNode_) return;
    engine::Vec2 rest = restPosition();
    subNode_->stopAllActions();
    if (!animated) {
        subNode_->setScaleY(restScaleY_);
        subNode_->setPosition(rest);
        return;
    }
    using namespace engine;
    const float t = kStepSeconds;
    // The squash is relative to the panel's own scale (a menu shrunk to fit a low screen).
    float sx = subNode_->getScaleX(), sy = restScaleY_;
    subNode_->setScaleY(0.9f * sy);
    auto* squash =
        Sequence::create({EaseIn::create(ScaleTo::create(t, sx, 1.1f * sy), kEaseRate),
                          ScaleTo::create(t, sx, 0.9f * sy),
                          EaseOut::create(ScaleTo::create(t, sx, 1.0f * sy), kEaseRate)});
    // Both sequences have three steps of t, so they end together after about 0.4 s. With rest.y at
    // 120 the panel goes to 60, then 160, then 120.
    auto* drop = Sequence::create(
        {EaseIn::create(MoveTo::create(t, {rest.x, rest.y - kOvershootBelow}), kEaseRate),
         MoveTo::create(t, {rest.x, rest.y + kBounceAbove}),
         EaseOut::create(MoveTo::create(t, rest), kEaseRate)});
    subNode_->runAction(Spawn::create({squash, drop}));
}

void QNDropDownPopLayer::hide(bool animated, bool remove) {
    // Held: the call-back or the base hide may drop the last other reference.
    engine::RefPtr<QNDropDownPopLayer> hold(this);
    qnCall(willHideTarget_, willHideSelector_, this);
    QNPopLayer::hide(animated, remove);
    if (!subNode_) return;
    engine::Vec2 up(subNode_->getPosition().x, getContentSize().height);
    subNode_->stopAllActions();
    if (!animated) {
        subNode_->setPosition(up);
        return;
    }
    // The move lasts 0.4 s like the mask's fade, whose end removes the layer when that was asked
    // for.
    subNode_->runAction(
        engine::EaseInOut::create(engine::MoveTo::create(kHideSeconds, up), kHideEaseRate));
}

}  // namespace QuilloDraw
