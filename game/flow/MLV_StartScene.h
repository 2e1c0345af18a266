/*
 * Declares the start screen as one layer that owns three side layers and keeps plain pointers to
 * some of its buttons.
 */
#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/MenuItem.h"
#include "game/app/ZRSceneBase.h"

// The first screen: title, start button, music switch, gift button and the portal button with
// its dancing letters.
class MLV_StartScene : public ZRSceneBase {
public:
    // Use this to get the whole screen: create() alone leaves the three side layers without a
    // parent.
    static engine::Scene* scene();
    static MLV_StartScene* create();
    bool init() override;
    const char* className() const override { return "MLV_StartScene"; }

    void toStartMenuItem(engine::Ref* sender);
    void toMusicMenuItem(engine::Ref* sender);
    void openKipzoClick(engine::Ref* sender);

    engine::Layer* leftBottomLayer() const { return leftBottom_.get(); }
    engine::Layer* middleBottomLayer() const { return middleBottom_.get(); }
    engine::Layer* leftTopLayer() const { return leftTop_.get(); }
    engine::ImageMenuItem* musicItem() const { return musicItem_; }

private:
    // Held by reference because they are siblings of this layer in the scene, not its children,
    // and must survive until scene() adds them.
    engine::RefPtr<engine::Layer> leftBottom_, middleBottom_, leftTop_;
    engine::Size ref_{320, 480};
    // Not owned: the item lives through its menu in leftTop_. Null until init() has run, and still
    // null if the item could not be made.
    engine::ImageMenuItem* musicItem_ = nullptr;
    engine::ImageMenuItem* startItem_ = nullptr;
    engine::MenuItem* giftItem_ = nullptr;

    void addTitle();
    void addMusicSwitch();
    void addStartButton();
    void addGiftButton();
    void addPortalButton();
};
