/*
 * Builds the portal button with its pictures, tap handler, entrance and letters, and returns it
 * without a parent for the caller to place and add. A missing highlighted picture or missing
 * letters still leave a working button.
 */
#include "game/flow/PortalButton.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/ui/NineSliceSprite.h"
#include "game/flow/ZRKipzoSprite.h"

using namespace engine;

ControlButton* createPortalButton(std::function<void()> onTap) {
    NineSliceSprite* normal = NineSliceSprite::create("ui_start.png");
    if (!normal) return nullptr;
    ControlButton* portal = ControlButton::create(normal);
    if (!portal) return nullptr;
    if (NineSliceSprite* highlighted = NineSliceSprite::create("ui_start1.png"))
        portal->setBackgroundSpriteForState(highlighted, ControlState::Highlighted);
    Size p = normal->getContentSize();
    portal->setPreferredSize(p);
    portal->setZoomOnTouchDown(false);
    portal->setAnchorPoint({0.5f, 0.5f});
    portal->addHandler(kControlEventTouchUpInside, [onTap = std::move(onTap)](Ref*, ControlEvent) {
        if (onTap) onTap();
    });
    // The letters are children, so they stay hidden and grow with the button.
    portal->setScale(0);
    portal->runAction(Sequence::create({DelayTime::create(1.0f), ScaleTo::create(0.2f, 1.0f),
                                        ScaleTo::create(0.2f, 0.8f), DelayTime::create(0.5f)}));
    // The 1.4 s delay is the button's 1.0 s wait plus its two 0.2 s scalings, so the first letter
    // pops as the button settles. A button 200 wide gives an arc of radius 80.
    if (ZRKipzoSprite* letters = ZRKipzoSprite::create(0, p.width * 0.4f, 1.4f)) {
        letters->setPosition(p.width / 2, p.height / 2);
        portal->addChild(letters);
    }
    return portal;
}
