#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/app/ZRSceneBase.h"

// The level intro: the level's picture and title, a play button that starts the level and a
// back button to the map.
class MLV_SelectLevelTipLayer : public ZRSceneBase {
public:
    static constexpr float kStartDelay = 0.6f;

    // The background, the intro layer, then its left-top and right-top layers.
    static engine::Scene* scene(int level);
    static MLV_SelectLevelTipLayer* create(int level) {
        return engine::createAutoreleased<MLV_SelectLevelTipLayer>(level);
    }
    using ZRSceneBase::init;
    bool init(int level);
    const char* className() const override { return "MLV_SelectLevelTipLayer"; }

    // Play: disables the button, then starts the level 0.6 s later.
    void clickStart(engine::Ref* sender);
    // Replaces the scene with the level's; a level not built yet opens the display scene with
    // an empty picture, so the road can be driven end to end.
    void goStart();
    void goBack(engine::Ref* sender);

    int getLevel() const { return level_; }
    engine::Layer* getLeftTopLayer() const { return leftTopLayer_.get(); }
    engine::Layer* getRightTopLayer() const { return rightTopLayer_.get(); }

private:
    void addPictures();
    void addButtons();
    void loadChartBoost(float);
    void startLevel(float);

    int level_ = 1;
    engine::Size reference_{320, 480};
    engine::RefPtr<engine::Layer> leftTopLayer_;
    engine::RefPtr<engine::Layer> rightTopLayer_;
};
