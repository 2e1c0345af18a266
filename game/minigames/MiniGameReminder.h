#pragma once

#include "engine/core/RefPtr.h"
#include "engine/ui/MenuItem.h"
#include "game/minigames/MiniGameBaseLayer.h"

namespace engine {
class Scene;
}

// The instruction screen of one game: its title and how to play, close (back to the hub) and
// start (the game's scene replaces this one).
class MiniGameReminder : public MiniGameBaseLayer {
public:
    static engine::Scene* scene(int gameId);
    static MiniGameReminder* create(int gameId);
    using MiniGameBaseLayer::init;
    bool init(int gameId);
    const char* className() const override { return "MiniGameReminder"; }

    void closeReminder(engine::Ref* sender);
    void closeScene(float dt);
    void closeLayer(engine::Ref* sender);

    int getGameId() const { return gameId_; }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }
    engine::MenuItem* getStartItem() const { return start_; }
    engine::MenuItem* getCloseItem() const { return close_; }
    // True once the game's scene could not be built: start is greyed out, close pulses.
    bool isStartUnavailable() const { return startUnavailable_; }

    static constexpr int kClosePulseTag = 7301;

private:
    void showStartUnavailable();

    int gameId_ = 0;
    bool startUnavailable_ = false;
    engine::MenuItem* start_ = nullptr;  // children of the top layer
    engine::MenuItem* close_ = nullptr;
    engine::RefPtr<engine::Layer> topLayer_;  // until the scene adds it
};
