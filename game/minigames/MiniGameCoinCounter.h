#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameImageLabelSprite.h"

// A coin box: a coin at the left of a small framed box and a number beside it, drawn with the
// coin digits. The hub shows the coin total in one, the result panel a round's coins ("+12").
// A number too wide for the box is shrunk until it fits, so any total stays inside it. The
// counter's position is the box's centre.
class MiniGameCoinCounter : public engine::Node {
public:
    // Gaps inside the box, in points: before the coin, between coin and number, after it.
    static constexpr float kInset = 4;
    static constexpr float kGap = 3;

    static MiniGameCoinCounter* create();
    bool init() override;
    const char* className() const override { return "MiniGameCoinCounter"; }

    // Shows `coins` (negatives as 0), after a "+" when `plus` is set.
    void setCoins(int coins, bool plus = false);
    int getCoins() const { return coins_; }
    MiniGameImageLabelSprite* getLabel() const { return label_; }
    engine::Sprite* getBox() const { return box_; }
    const std::string& getText() const;

private:
    engine::Sprite* box_ = nullptr;              // a child
    engine::Sprite* coin_ = nullptr;             // a child
    MiniGameImageLabelSprite* label_ = nullptr;  // a child
    int coins_ = -1;
    bool plus_ = false;
};
