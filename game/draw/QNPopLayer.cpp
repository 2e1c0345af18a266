/*
 * Puts a dimming mask and one panel on a layer that takes touches while it is visible. The mask
 * starts transparent, show brings it in and hide takes it out, and an animated hide leaves the
 * removal to the end of the fade. Here show and hide do not move the panel; a deriving class adds
 * that.
 */
#include "game/draw/QNPopLayer.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Sequence.h"
#include "engine/render/TextureCache.h"

namespace QuilloDraw {

QNPopLayer* QNPopLayer::create(float width, float height) {
    auto* layer = new QNPopLayer();
    if (!layer->initWithWidthAndHeight(width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

QNPopLayer::~QNPopLayer() {
    // The menu's pictures go with it unless something else still shows them.
    engine::TextureCache::instance().removeUnusedTextures();
}

bool QNPopLayer::initWithWidthAndHeight(float width, float height) {
    if (!Layer::init()) return false;
    setContentSize({width, height});
    mask_ = engine::ColorLayer::create(engine::Color4B(0, 0, 0, 255), width, height);
    if (!mask_) return false;
    mask_->setOpacity(0);
    mask_->setPosition(0, 0);
    addChild(mask_, kMaskZ);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

bool QNPopLayer::touchBegan(engine::Touch*, engine::Event*) {
    // A hidden layer, or one under a hidden parent, lets the touch pass.
    return isVisibleInTree();
}

void QNPopLayer::setSubNode(engine::Node* node) {
    // Without this the same node would be removed with cleanup and added again, losing its running
    // actions.
    if (node == subNode_) return;
    if (subNode_) subNode_->removeFromParentAndCleanup(true);
    subNode_ = node;
    if (!node) return;
    engine::Size s = getContentSize(), n = node->getContentSize();
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition((s.width - n.width) / 2, (s.height - n.height) / 2);
    addChild(node, 0);
}

void QNPopLayer::show(bool animated) {
    if (!animated) {
        mask_->setOpacity(kShownMaskOpacity);
        return;
    }
    // This also drops the removal that a fading hide has queued, so a layer shown again in time
    // stays in its parent.
    mask_->stopAllActions();
    mask_->runAction(engine::FadeTo::create(kFadeSeconds, kShownMaskOpacity));
}

void QNPopLayer::hide(bool animated, bool remove) {
    if (!animated) {
        mask_->setOpacity(0);
        // May destroy this layer, so nothing here touches a member afterwards.
        if (remove) removeFromParentAndCleanup(true);
        return;
    }
    mask_->stopAllActions();
    if (!remove) {
        mask_->runAction(engine::FadeTo::create(kFadeSeconds, 0));
        return;
    }
    mask_->runAction(engine::Sequence::create(
        {engine::FadeTo::create(kFadeSeconds, 0),
         engine::CallFunc::create([this] { removeFromParentAndCleanup(true); })}));
}

}  // namespace QuilloDraw
