#pragma once

#include <functional>
#include <string>

#include "engine/ui/MenuItem.h"

// The kinds of item, `whackType`; 255 is none.
enum whackType {
    kWhackCoin = 0,
    kWhackDouble = 1,
    kWhackShield = 2,
    kWhackClock = 3,
    kWhackBomb = 4,
    kWhackNone = 255,
};
constexpr int kWhackKindCount = 5;

// Picture (whack folder), points and tap sound of each kind, by kind.
extern const char* const picName[kWhackKindCount];
extern const int whackPoints[kWhackKindCount];
extern const char* const whackSound[kWhackKindCount];
// Frames a clock gives and a bomb takes (5 s).
constexpr int kWhackTimeFrames = 300;

// One item of the whack-a-ghost grid: it rises out of its hole, stays up a while and sinks
// again; a tapped item bursts and shows its points. It lives in its own menu inside its hole.
class MiniGameWhackItem : public engine::ImageMenuItem {
public:
    enum { kStateUp = 0, kStateDown = 1, kStateBusy = 2 };
    static constexpr int kNoKind = 255;
    static constexpr float kMoveSeconds = 0.3f;
    static constexpr float kStaySeconds = 2.0f;
    static constexpr float kShortStaySeconds = 1.5f;

    static MiniGameWhackItem* createCardItem(const std::string& normal, const std::string& selected,
                                             const std::string& disabled, Callback callback);
    const char* className() const override { return "MiniGameWhackItem"; }

    // Rises by `offset`; tappable once up, then sinks after 2 s (1.5 s past second 20 of play,
    // or for a clock or a bomb).
    void goOut(engine::Vec2 offset, int seconds);
    void goIn(engine::Vec2 offset);
    // The burst of a tapped item; the item is reset once the burst and its pop-up are over.
    void bSelectedAndFadeOut();
    void displayBoomAction();
    // The points pop-up over the item; returns the points the item's kind scores.
    int displayScore();
    // Sets the kind and raises the shield.
    void initCardPicType(int kind);
    // Shows the kind's picture (normal and pressed).
    void showKindPicture();
    // The shielded coin's first tap: the shield goes, the item stays up.
    void breakShield();
    float dynamicValue(float x) const { return x / 2; }

    int getState() const { return state_; }
    int getKind() const { return kind_; }
    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen) { chosen_ = chosen; }
    bool hasShield() const { return shield_; }
    engine::Vec2 getInitialPosition() const { return initialPosition_; }
    void setInitialPosition(engine::Vec2 p) { initialPosition_ = p; }

private:
    void wentUp();
    void wentDown();
    void burstDone();
    void popupDone();
    void resetAfterTap();
    engine::Node* popupNode(int kind);

    int state_ = kStateDown;
    int kind_ = kNoKind;
    bool chosen_ = false;
    bool shield_ = false;
    bool popupDone_ = true;
    bool fadeDone_ = true;
    engine::Vec2 initialPosition_;
};
