#pragma once

#include "engine/core/RefPtr.h"
#include "engine/ui/MenuItem.h"
#include "game/minigames/MiniGameBaseLayer.h"

namespace engine {
class Scene;
}

// The pause screen pushed over a game: resume, restart the same game, or quit to the hub.
class MiniGamePause : public MiniGameBaseLayer {
public:
    static engine::Scene* scene();
    static MiniGamePause* create();
    bool init() override;
    const char* className() const override { return "MiniGamePause"; }

    void closePause(engine::Ref* sender);
    void popPause(float dt);
    void restartGame(engine::Ref* sender);
    void quitGame(engine::Ref* sender);

    int getGameId() const { return gameId_; }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }

private:
    int gameId_ = 0;
    bool leaving_ = false;  // restart or quit already chosen
    engine::RefPtr<engine::Layer> topLayer_;
};
