#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "game/widgets/ZRPopLayer.h"

// The dimmed pop-up over the map at a mini-game stop: its start button sets up the stop's key
// reward and pushes the mini-game hub; its close button leaves the map as it was.
class MLV_MiniGameTipLayer : public engine::Layer {
public:
    static constexpr float kStartDelay = 0.6f;

    // What a stop hands to the hub.
    struct Reward {
        std::string keyName;
        int boxes;
    };
    // Stops 1-4; any other gives an empty key name and 3 boxes.
    static Reward rewardForStop(int stop);

    static MLV_MiniGameTipLayer* create(int stop) {
        return engine::createAutoreleased<MLV_MiniGameTipLayer>(stop);
    }
    using Layer::init;
    bool init(int stop);
    const char* className() const override { return "MLV_MiniGameTipLayer"; }

    void clickStart(engine::Ref* sender);
    void goStart();
    void goBack(engine::Ref* sender);

    int getStop() const { return stop_; }
    ZRUI::ZRPopLayer* getPopLayer() const { return popLayer_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::Layer* getDimmer() const { return dimmer_; }

private:
    void addPanel();
    void loadChartBoost(float);
    void startHub(float);

    int stop_ = 1;
    ZRUI::ZRPopLayer* popLayer_ = nullptr;  // children while attached
    engine::Sprite* panel_ = nullptr;
    engine::Layer* dimmer_ = nullptr;
};
