#pragma once

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameCoinCounter.h"
#include "game/widgets/MiniGamePopLayer.h"

// The result panel a game's ToResult adds to the running scene: score, target or best, done.
// Done leads back to the hub, or to the key boxes after a key-earning run that reached the
// target. The round's coins are credited to the coin total once, when the panel is built, and
// shown at the top of the panel ("+12" beside a coin), counting up once the panel has grown.
class MiniGameResult : public engine::Layer {
public:
    // Frames after which done answers: the counter settles at 29, ready from the 32nd frame.
    static constexpr int kReadyCount = 30;
    // The coins count up from 0 once the panel has grown (0.3 s), for this long.
    static constexpr float kCoinCountDelay = 0.3f;
    static constexpr float kCoinCountTime = 0.5f;

    static engine::Node* scene(int score, int coins, int best);
    static MiniGameResult* create(int score, int coins, int best);
    using engine::Layer::init;
    bool init(int score, int coins, int best);
    const char* className() const override { return "MiniGameResult"; }

    void update(float dt) override;
    void Quit(engine::Ref* sender);
    // Adds the round's coins to the stored total and flushes; a second call adds nothing.
    void upLoadData();

    int getGameId() const { return gameId_; }
    int getScore() const { return score_; }
    int getCoins() const { return coins_; }
    int getBest() const { return best_; }
    bool isSuccess() const { return success_; }
    bool isReady() const { return ready_; }
    int getFrameCounter() const { return counter_; }
    engine::Sprite* getPanel() const { return panel_; }
    MiniGameCoinCounter* getCoinCounter() const { return coinCounter_; }

private:
    bool buildPanel();

    int gameId_ = 0;
    int score_ = 0;
    int coins_ = 0;
    int best_ = 0;
    bool success_ = false;
    bool keyRun_ = false;
    int boxCount_ = 0;
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;  // a child
    engine::Sprite* panel_ = nullptr;              // a child of the pop layer
    MiniGameCoinCounter* coinCounter_ = nullptr;   // a child of the panel
    float coinTime_ = 0;
    bool credited_ = false;
    int counter_ = 0;
    bool ready_ = false;
    bool done_ = false;
};
