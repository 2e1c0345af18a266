// The top strip and the page buttons: which tools are out, and the arrows between pages.
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/ui/Menu.h"
#include "game/levels/LevelKit.h"
#include "game/levels/TPX_SpaScene.h"
#include "game/levels/TPX_SpaSceneData.h"

using namespace engine;
using namespace spa;

// Hangs the three buttons under the top strip. If the strip's picture cannot be loaded its height
// counts as 0 and the buttons move up to the screen's top edge.
void TPX_SpaScene::initMenu() {
    float stripHeight = 0;
    if (Sprite* strip = Sprite::create("ui_ad.png")) {
        strip->setAnchorPoint({0, 1});
        strip->setPosition(0, H);
        topLayer_->addChild(strip);
        stripHeight = strip->getContentSize().height;
    }
    auto button = [&](const char* normal, const char* pressed, void (TPX_SpaScene::*action)(Ref*),
                      int z) -> MenuItem* {
        ImageMenuItem* item = ImageMenuItem::create(normal, pressed, MenuItem::bind(this, action));
        if (!item) return nullptr;
        // Leaves a gap of 5 under the strip. With H = 480, a strip 50 high and a button 40 high,
        // the centre is at 480 - 50 - 20 - 5 = 405 and the button's top at 425.
        item->setPositionY(H - stripHeight - item->getContentSize().height / 2 - 5);
        Menu* menu = Menu::createWithItem(item);
        // With the menu at the origin, an item's position is directly a point of the top layer.
        menu->setPosition(0, 0);
        topLayer_->addChild(menu, z);
        return item;
    };
    nextItem_ = button("ui_next_1.png", "ui_next_2.png", &TPX_SpaScene::nextScene, 1);
    leftItem_ = button("ui_left_1.png", "ui_left_2.png", &TPX_SpaScene::selectUpStepCallback, 4);
    rightItem_ =
        button("ui_right_1.png", "ui_right_2.png", &TPX_SpaScene::selectNextStepCallback, 4);
    float leftWidth = leftItem_ ? leftItem_->getContentSize().width : 0;
    if (nextItem_) nextItem_->setPositionX(W - nextItem_->getContentSize().width / 2);
    if (leftItem_) leftItem_->setPositionX(leftWidth / 2);
    if (rightItem_) rightItem_->setPositionX(W - leftWidth / 2);
    updateArrows();
}

// The first page shows only the right arrow, the middle one both arrows, the last one the left
// arrow and the next button. Right and next share the right edge, so they must not show together.
void TPX_SpaScene::updateArrows() {
    if (leftItem_) leftItem_->setVisible(page_ != 0);
    if (rightItem_) rightItem_->setVisible(page_ != kPageCount - 1);
    if (nextItem_) nextItem_->setVisible(page_ == kPageCount - 1);
}

void TPX_SpaScene::selectNextStepCallback(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    // page_ must change before the two calls below, since both read it to decide what to show. The
    // bound keeps it valid even if a tap arrives on the last page.
    if (page_ < kPageCount - 1) ++page_;
    selectElementCallback();
    updateArrows();
}

void TPX_SpaScene::selectUpStepCallback(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    if (page_ > 0) --page_;
    selectElementCallback();
    updateArrows();
}

// Brings the tools in line with page_: first every tool is stopped and sent off the right edge,
// then those of the current page are called home. Pages change one step at a time, so leaving the
// first page always leads through the second page's branch, which is where the mask is cleared
// away.
void TPX_SpaScene::selectElementCallback() {
    // showMianMoTool may have switched the scene's touches off, and its own callbacks do not
    // switch them on again.
    setTouchEnabled(true);
    // A tool still busy on the page being left (a slice hopping off, a strip peeling, the
    // curler curling) stops where it is, so its moves cannot bring it back on the wrong page.
    for (KVTouchableSprite* tool : tools_)
        if (tool) tool->stopAllActions();
    // A strip stopped while sticking or peeling never reaches removeSp, so its first picture and
    // its touch are restored here.
    if (KVTouchableSprite* strip = tools_[kStrip]) {
        setPicture(strip, kTools[kStrip].picture);
        strip->setTouchEnabled(true);
    }

    for (int i = 0; i < kToolCount; ++i) {
        KVTouchableSprite* tool = tools_[i];
        if (!tool) continue;
        tool->runAction(MoveTo::create(kBackHome, {kAway, kTools[i].awayY}));
        // The tub alone stays visible as it slides out; the others vanish at once.
        if (i != kMaskTub) tool->setVisible(false);
    }
    if (plate_) plate_->runAction(MoveTo::create(kBackHome, {kAway, 0.17f * H}));
    if (powderBox_) powderBox_->runAction(MoveTo::create(kBackHome, {kAway, 0.08f * H}));

    if (page_ == 0) {
        for (int slice = 0; slice < 2; ++slice) {
            cukeState_[slice] = kOnPlate;
            cukeEye_[slice] = kNoEye;
            // Here the loop index stands for an eye: there are two of each, so both eyes end up
            // uncovered.
            eyeCovered_[slice] = false;
            if (KVTouchableSprite* s = tools_[kCuke1 + slice]) {
                // A slice stopped in the middle of its fade-out would otherwise stay partly
                // transparent.
                s->setOpacity(255);
                s->setVisible(true);
                restOnPlate(s);
                s->setTouchEnabled(true);
            }
            goHome(kCuke1 + slice);
        }
        if (plate_) plate_->runAction(MoveTo::create(kBackHome, kPlateHome));
        goHome(kMaskTub);
        if (KVTouchableSprite* tub = tools_[kMaskTub]) {
            tub->setVisible(true);
            tub->setTouchEnabled(true);
        }
    } else if (page_ == 1) {
        if (KVTouchableSprite* tub = tools_[kMaskTub]) {
            // Drops the slide started above and parks the tub off the edge at once.
            tub->stopAllActions();
            tub->setPosition(kAway, 0.145f * H);
        }
        // A mask still on the face, or stopped in mid-peel, is moved far off to the right, ready
        // for moveMianMo to use again.
        if (mask_) {
            mask_->stopAllActions();
            mask_->setPosition(kMaskGone);
        }
        // Left true, it would make touchesBegan treat every tap on this page as a tap on a masked
        // face, and moveMianMo would refuse a new mask.
        maskOn_ = false;
        for (int i : {kSteamer, kRemover, kSwab}) {
            goHome(i);
            if (tools_[i]) tools_[i]->setVisible(true);
        }
        if (tools_[kSteamer]) tools_[kSteamer]->setTouchEnabled(true);
    } else {
        for (int i : {kTweezers, kCurler, kStrip, kPuff}) {
            goHome(i);
            if (tools_[i]) tools_[i]->setVisible(true);
        }
        if (powderBox_) powderBox_->runAction(MoveTo::create(kBackHome, kPowderBoxHome));
        // Stopping the curler in mid-squeeze skips afterJuanJieMao, so its open picture and its
        // touch are restored here.
        if (KVTouchableSprite* curler = tools_[kCurler]) {
            setPicture(curler, kTools[kCurler].picture);
            curler->setTouchEnabled(true);
        }
    }
}
