#include "MiniGameWhackBooLayer.h"

#include <cstdlib>

#include "app/GameConstants.h"
#include "app/GameKeys.h"
#include "app/MiniGameUtil.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "minigames/MiniGameBgLayer.h"
#include "minigames/MiniGameCommomBgLayer.h"
#include "minigames/MiniGameCountDownLayer.h"
#include "minigames/MiniGameGameOver.h"
#include "minigames/MiniGameGlobals.h"
#include "minigames/MiniGameResult.h"
#include "minigames/MiniGameSceneKit.h"

int MiniGameWhackBooLayer::score = 0;

namespace {
// The grid: first hole at (160 - 100, 480 x 0.4 + 110), columns 200 x 0.5 apart, rows 220 x 0.5.
constexpr float kFirstHoleX = 60;
constexpr float kFirstHoleY = 302;
constexpr float kColumnStep = 100;
constexpr float kRowStep = 110;
constexpr int kOverlayZ = 10;

int randomBelow(int range) {
    return static_cast<int>(lrand48() % range);
}
}  // namespace

engine::Scene* MiniGameWhackBooLayer::scene() {
    return assembleGameScene<MiniGameWhackBooLayer>({"MiniGameWhackBooLayer",
                                                     MiniGameUtil::getWhackBooPath("bj.png"), 0, 4,
                                                     true, 60, 45, MiniGameOpening::CountDown});
}

MiniGameWhackBooLayer* MiniGameWhackBooLayer::create() {
    return engine::createAutoreleased<MiniGameWhackBooLayer>();
}

bool MiniGameWhackBooLayer::init() {
    if (!MiniGameBaseLayer::init()) return false;
    setTouchEnabled(true);
    best_ = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kWhackBooHighScore);
    size_ = kMiniGameSizeDevice;
    score = 0;
    total_ = kTotalFrames;
    elapsed_ = 0;
    paused_ = kPlaying;
    seconds_ = 0;
    tier_ = nextTier_ = 1;
    waveCount_ = 0;
    for (int k = 1; k <= 4; ++k) {
        quota_[k] = -1;
        used_[k] = 0;
    }
    MiniGameUtil::scaleLayerToMiddleBottom(this, size_);
    for (whackSelectState& slot : slots_) slot = whackSelectState();
    if (!buildHoles()) return false;

    scheduleUpdate();
    schedule(&MiniGameWhackBooLayer::createWhack, kWaveSeconds);
    schedule(&MiniGameWhackBooLayer::updateTime, kSecondSeconds);
    return true;
}

bool MiniGameWhackBooLayer::buildHoles() {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            engine::Sprite* hole =
                engine::Sprite::create(MiniGameUtil::getWhackBooPath("dong2.png"));
            if (!hole) return false;  // a game with holes missing cannot be played
            hole->setPosition(kFirstHoleX + kColumnStep * j, kFirstHoleY - kRowStep * i);
            addChild(hole);
            engine::Size h = hole->getContentSize();

            std::string coin = MiniGameUtil::getWhackBooPath("coins2.png");
            MiniGameWhackItem* item = MiniGameWhackItem::createCardItem(
                coin, coin, coin,
                engine::MenuItem::bind(this, &MiniGameWhackBooLayer::selectCardItemMenuCallFunc));
            if (!item) return false;
            item->setTag(i * 3 + j + 1);
            item->setAnchorPoint({0.5f, 0.5f});
            item->setPosition(h.width / 2, h.height / 4);
            item->setInitialPosition(item->getPosition());
            item->setScale(0);
            item->setVisible(false);
            engine::Menu* menu = engine::Menu::create();
            if (!menu) return false;
            menu->setPosition(0, 0);
            menu->addChild(item);
            hole->addChild(menu, 1);
            items_[i * 3 + j] = item;

            if (engine::Sprite* front =
                    engine::Sprite::create(MiniGameUtil::getWhackBooPath("dong1.png"))) {
                front->setPosition(h.width / 2, h.height / 2);
                hole->addChild(front, 2);
            }
        }
    }
    return true;
}

MiniGameWhackItem* MiniGameWhackBooLayer::getItem(int index) const {
    return index >= 0 && index < kHoleCount ? items_[index] : nullptr;
}

void MiniGameWhackBooLayer::goStart() {
    paused_ = kPlaying;
}

int MiniGameWhackBooLayer::remainingSeconds() const {
    return static_cast<int>((total_ - elapsed_) / 60.0);
}

void MiniGameWhackBooLayer::update(float) {
    if (paused_ != kPlaying) return;
    ++elapsed_;
    int remaining = remainingSeconds();
    if (display_) display_->getScoreAndTimer(remaining, score);
    if (remaining <= 0) endPlay();
}

void MiniGameWhackBooLayer::endPlay() {
    paused_ = kFinished;
    if (engine::Node* parent = getParent()) {
        if (engine::Node* over = MiniGameGameOver::scene(this)) {
            parent->addChild(over, kOverlayZ);
        } else {
            ENGINE_WARN("MiniGameWhackBooLayer: no game-over panel; showing the result");
            ToResult();
        }
    }
    if (display_) display_->KeyAndKeyEffectEnd();
}

void MiniGameWhackBooLayer::updateTime(float) {
    if (paused_ == kPlaying) ++seconds_;
}

void MiniGameWhackBooLayer::updateCurrentStep(int seconds) {
    int band = 0;
    if (seconds >= 1 && seconds <= 5)
        band = 1;
    else if (seconds >= 6 && seconds <= 55)
        band = (seconds - 6) / 10 + 2;
    if (band == 0) return;

    if (tier_ == band && nextTier_ == band) {
        nextTier_ = band + 1;
        waveCount_ = 0;
        for (int k = 1; k <= 4; ++k) {
            quota_[k] = -1;
            used_[k] = 0;
        }
        switch (band) {
            case 1:
                quota_[1] = randomBelow(3) + 3;
                break;
            case 2:
                quota_[1] = randomBelow(3) + 3;
                quota_[2] = randomBelow(3) + 1;
                break;
            case 3:
                quota_[1] = randomBelow(3) + 3;
                quota_[2] = randomBelow(3) + 1;
                quota_[3] = 1;
                break;
            case 4:
                quota_[4] = randomBelow(3) + 1;
                break;
            case 5:
                quota_[4] = randomBelow(3) + 2;
                quota_[3] = 1;
                quota_[2] = randomBelow(4);
                break;
            default:
                quota_[4] = randomBelow(2) + 3;
                break;
        }
    } else if (nextTier_ == band + 1) {
        tier_ = band + 1;
    }
    ++waveCount_;
}

void MiniGameWhackBooLayer::createWhack(float) {
    if (paused_ != kPlaying) return;
    for (whackSelectState& slot : slots_) slot = whackSelectState();
    updateCurrentStep(seconds_);
    int s = seconds_;
    if (s >= 1 && s <= 5)
        init10To20Info();
    else if (s >= 6 && s <= 15)
        init20To30Info();
    else if (s >= 16 && s <= 25)
        init30To40Info();
    else if (s >= 26 && s <= 35)
        init40To50Info();
    else if (s >= 36 && s <= 45)
        init50To60Info();
    else
        init60To70Info();

    for (whackSelectState& slot : slots_) {
        if (slot.kind == kWhackNone || slot.chosen) continue;
        slot.chosen = true;
        initWhackType(slot.kind);  // no free hole: the slot is skipped
    }
    for (MiniGameWhackItem* item : items_) {
        if (!item || item->getKind() == kWhackNone ||
            item->getState() != MiniGameWhackItem::kStateDown)
            continue;
        item->showKindPicture();
        item->goOut(engine::Vec2(0, 110 * sizeScale), seconds_);
    }
}

bool MiniGameWhackBooLayer::initWhackType(int kind) {
    int free[kHoleCount];
    int n = 0;
    for (int i = 0; i < kHoleCount; ++i)
        if (items_[i] && !items_[i]->isChosen()) free[n++] = i;
    if (n == 0) return false;
    MiniGameWhackItem* item = items_[free[randomBelow(n)]];
    item->setChosen(true);
    item->initCardPicType(kind);
    return true;
}

void MiniGameWhackBooLayer::resetCardTypeInfo(int c0, int c1, int c2, int c3, int c4) {
    const int counts[kWhackKindCount] = {c0, c1, c2, c3, c4};
    for (int k = 1; k <= 4; ++k) used_[k] += counts[k];
    int slot = 0;
    for (int kind = 0; kind < kWhackKindCount; ++kind) {
        if (counts[kind] < 0) break;
        for (int n = 0; n < counts[kind] && slot < kHoleCount; ++n) slots_[slot++].kind = kind;
    }
}

void MiniGameWhackBooLayer::init10To20Info() {
    int r = randomBelow(1000);
    int d = randomBelow(100);
    if (r < 650) {
        if (has(1) && d < 50)
            resetCardTypeInfo(0, 1, 0, 0, 0);
        else
            resetCardTypeInfo(1, 0, 0, 0, 0);
        return;
    }
    if (has(1) && d < 50) {
        resetCardTypeInfo(1, 1, 0, 0, 0);
        return;
    }
    if (left(1) >= 2 && randomBelow(100) < 30)
        resetCardTypeInfo(0, 2, 0, 0, 0);
    else
        resetCardTypeInfo(2, 0, 0, 0, 0);
}

// Tier 2's first row, with the scaled quotas a (double coins) and b (shielded coins), of
// three-item waves; tier 3 reuses it with halved quotas.
void MiniGameWhackBooLayer::tier2FullRow(int a, int b) {
    if (!has(1) && !has(2)) {
        resetCardTypeInfo(3, 0, 0, 0, 0);
        return;
    }
    auto fallbackF = [&] {
        if (b > 0)
            resetCardTypeInfo(2, 0, 1, 0, 0);
        else if (a > 0)
            resetCardTypeInfo(2, 1, 0, 0, 0);
    };
    auto fallbackG = [&] {
        if (has(1) && has(2))
            resetCardTypeInfo(1, 1, 1, 0, 0);
        else
            resetCardTypeInfo(3, 0, 0, 0, 0);
    };
    int d = randomBelow(100);
    if (a + b > 3) {
        if (d < 40) {
            resetCardTypeInfo(1, 1, 1, 0, 0);
        } else if (d < 60) {
            if (a >= 1 && a <= 3)
                resetCardTypeInfo(3 - a, a, 0, 0, 0);
            else if (b >= 1 && b <= 3)
                resetCardTypeInfo(3 - b, 0, b, 0, 0);
            else
                fallbackF();
        } else if (d < 80) {
            if (b >= 1 && b <= 3)
                resetCardTypeInfo(3 - b, 0, b, 0, 0);
            else
                fallbackF();
        } else {
            fallbackF();
        }
        return;
    }
    if (a + b == 3) return;
    bool oneOrTwoA = a == 1 || a == 2;
    bool oneOrTwoB = b == 1 || b == 2;
    if (d < 40 && oneOrTwoA)
        resetCardTypeInfo(3 - a, a, 0, 0, 0);
    else if (d < 80 && oneOrTwoB)
        resetCardTypeInfo(3 - b, 0, b, 0, 0);
    else
        fallbackG();
}

// Tier 2's second row: two-item waves.
void MiniGameWhackBooLayer::tier2PairRow() {
    if (!has(1) && !has(2))
        resetCardTypeInfo(2, 0, 0, 0, 0);
    else if (has(1) && !has(2))
        resetCardTypeInfo(1, 1, 0, 0, 0);
    else if (has(1) && has(2))
        randomBelow(100) < 50 ? resetCardTypeInfo(1, 1, 0, 0, 0) : resetCardTypeInfo(1, 0, 1, 0, 0);
    else
        resetCardTypeInfo(1, 0, 1, 0, 0);
}

void MiniGameWhackBooLayer::init20To30Info() {
    int r = randomBelow(1000);
    int k = 6 - waveCount_;
    int s1 = k * left(1) / 10;
    int s2 = k * left(2) / 10;
    if (r <= 350) {
        tier2FullRow(s1, s2);
        return;
    }
    if (r <= 683) {
        tier2PairRow();
        return;
    }
    int d = randomBelow(100);
    if (!has(1) && !has(2))
        resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (!has(1))
        d < 50 ? resetCardTypeInfo(0, 0, 1, 0, 0) : resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (!has(2))
        used_[1] == 0 || d < 50 ? resetCardTypeInfo(0, 1, 0, 0, 0)
                                : resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (d <= 32)
        resetCardTypeInfo(0, 1, 0, 0, 0);
    else if (d <= 65)
        resetCardTypeInfo(0, 0, 1, 0, 0);
    else
        resetCardTypeInfo(1, 0, 0, 0, 0);
}

void MiniGameWhackBooLayer::init30To40Info() {
    int r = randomBelow(1000);
    int h1 = left(1) / 2;
    int h2 = left(2) / 2;
    if (r <= 630 && has(3) && randomBelow(100) < 50) {
        // The band's clock wave.
        if (r <= 52)
            resetCardTypeInfo(3, 0, 0, 1, 0);
        else if (r <= 262)
            resetCardTypeInfo(2, 0, 0, 1, 0);
        else
            resetCardTypeInfo(1, 0, 0, 1, 0);
        return;
    }
    if (r <= 52) {
        if (!has(1) && !has(2)) {
            resetCardTypeInfo(4, 0, 0, 0, 0);
            return;
        }
        int d = randomBelow(100);
        if (h1 + h2 < 4) {
            if (h1 + h2 == 3) return;
            auto fallbackG = [&] {
                if (has(1) && has(2))
                    resetCardTypeInfo(2, 1, 1, 0, 0);
                else
                    resetCardTypeInfo(4, 0, 0, 0, 0);
            };
            if (d < 40 && (h1 == 1 || h1 == 2))
                resetCardTypeInfo(4 - h1, h1, 0, 0, 0);
            else if (d < 80 && (h2 == 1 || h2 == 2))
                resetCardTypeInfo(4 - h2, 0, h2, 0, 0);
            else
                fallbackG();
            return;
        }
        auto fallbackF = [&] {
            if (h2 > 0)
                resetCardTypeInfo(3, 0, 1, 0, 0);
            else if (h1 > 0)
                resetCardTypeInfo(3, 1, 0, 0, 0);
        };
        bool fitA = h1 >= 1 && h1 <= 3;
        bool fitB = h2 >= 1 && h2 <= 3;
        if (d < 40)
            resetCardTypeInfo(1, 1, 1, 0, 0);
        else if (d < 60 && fitA)
            resetCardTypeInfo(4 - h1, h1, 0, 0, 0);
        else if (d < 80 && fitB)
            resetCardTypeInfo(4 - h2, 0, h2, 0, 0);
        else
            fallbackF();
        return;
    }
    if (r <= 262) {
        tier2FullRow(h1, h2);
        return;
    }
    if (r <= 630) {
        tier2PairRow();
        return;
    }
    int d = randomBelow(100);
    bool t = d < 50;
    if (t && has(3))
        resetCardTypeInfo(0, 0, 0, 1, 0);
    else if (!has(1) && !has(2))
        resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (!has(2))
        t || used_[1] == 0 ? resetCardTypeInfo(0, 1, 0, 0, 0) : resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (!has(1))
        t ? resetCardTypeInfo(0, 0, 1, 0, 0) : resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (d <= 32)
        resetCardTypeInfo(0, 1, 0, 0, 0);
    else if (d <= 65)
        resetCardTypeInfo(0, 0, 1, 0, 0);
    else
        resetCardTypeInfo(1, 0, 0, 0, 0);
}

void MiniGameWhackBooLayer::init40To50Info() {
    int r = randomBelow(1000);
    bool bomb = has(4);
    int d = randomBelow(100);
    if (r <= 52) {
        if (bomb && d < 30)
            resetCardTypeInfo(3, 0, 0, 0, 1);
        else if (bomb && d < 60)
            resetCardTypeInfo(2, 1, 0, 0, 1);
        else if (bomb && d < 80)
            resetCardTypeInfo(1, 1, 1, 0, 1);
        else if (d < 40)
            resetCardTypeInfo(2, 1, 1, 0, 0);
        else if (d < 60)
            resetCardTypeInfo(3, 0, 1, 0, 0);
        else if (d < 80)
            resetCardTypeInfo(3, 1, 0, 0, 0);
        else
            resetCardTypeInfo(0, 3, 1, 0, 0);
        return;
    }
    if (r <= 157) {
        if (bomb && randomBelow(100) < 50)
            resetCardTypeInfo(2, 0, 0, 0, 1);
        else if (bomb && d < 60)
            resetCardTypeInfo(1, 1, 0, 0, 1);
        else if (bomb && d < 80)
            resetCardTypeInfo(0, 1, 1, 0, 1);
        else if (d < 30)
            resetCardTypeInfo(1, 1, 1, 0, 0);
        else if (d < 50)
            resetCardTypeInfo(2, 0, 1, 0, 0);
        else if (d < 70)
            resetCardTypeInfo(2, 1, 0, 0, 0);
        else
            resetCardTypeInfo(0, 2, 1, 0, 0);
        return;
    }
    if (r <= 631) {
        if (bomb && randomBelow(100) < 50)
            resetCardTypeInfo(1, 0, 0, 0, 1);
        else if (bomb && d < 60)
            resetCardTypeInfo(0, 1, 0, 0, 1);
        else if (bomb && d < 80)
            resetCardTypeInfo(0, 0, 1, 0, 1);
        else if (d < 33)
            resetCardTypeInfo(0, 1, 1, 0, 0);
        else if (d < 66)
            resetCardTypeInfo(1, 0, 1, 0, 0);
        else
            resetCardTypeInfo(1, 1, 0, 0, 0);
        return;
    }
    if (bomb && d < 50)
        resetCardTypeInfo(0, 0, 0, 0, 1);
    else if (d < 33)
        resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (d <= 65)
        resetCardTypeInfo(0, 0, 1, 0, 0);
    else
        resetCardTypeInfo(0, 1, 0, 0, 0);
}

void MiniGameWhackBooLayer::init50To60Info() {
    int r = randomBelow(1000);
    bool bomb = has(4);
    bool clock = has(3);
    bool shield = has(2);
    int d = randomBelow(100);
    if (r <= 435) {
        if (clock && bomb) {
            if (d < 50) {
                resetCardTypeInfo(2, 0, 0, 1, 1);
                return;
            }
        } else if (d < 50 && bomb) {
            resetCardTypeInfo(3, 0, 0, 0, 1);
            return;
        } else if (d < 50 && clock) {
            resetCardTypeInfo(3, 0, 0, 1, 0);
            return;
        }
        int e = randomBelow(100);
        if (shield) {
            if (e < 40)
                resetCardTypeInfo(2, 1, 1, 0, 0);
            else if (e < 80)
                resetCardTypeInfo(4 - left(2), 0, left(2), 0, 0);
            else
                resetCardTypeInfo(3, 0, 1, 0, 0);
        } else if (e < 40) {
            resetCardTypeInfo(3, 1, 0, 0, 0);
        } else if (e < 80) {
            resetCardTypeInfo(2, 2, 0, 0, 0);
        } else if (e < 90) {
            resetCardTypeInfo(1, 3, 0, 0, 0);
        } else {
            resetCardTypeInfo(4, 0, 0, 0, 0);
        }
        return;
    }
    if (r <= 819) {
        if (clock && bomb && d < 50) {
            resetCardTypeInfo(1, 0, 0, 1, 1);
            return;
        }
        if (d < 50 && bomb) {
            resetCardTypeInfo(2, 0, 0, 0, 1);
            return;
        }
        if (d < 50 && clock) {
            resetCardTypeInfo(2, 0, 0, 1, 0);
            return;
        }
        int e = randomBelow(100);
        if (shield) {
            if (e < 60)
                resetCardTypeInfo(1, 1, 1, 0, 0);
            else if (e < 80)
                resetCardTypeInfo(3 - left(2), 0, left(2), 0, 0);
            else
                resetCardTypeInfo(2, 0, 1, 0, 0);
        } else if (e < 40) {
            resetCardTypeInfo(2, 1, 0, 0, 0);
        } else if (e < 90) {
            resetCardTypeInfo(1, 2, 0, 0, 0);
        } else {
            resetCardTypeInfo(3, 0, 0, 0, 0);
        }
        return;
    }
    if (r <= 973) {
        if (clock && bomb && d < 50) {
            resetCardTypeInfo(0, 0, 0, 1, 1);
            return;
        }
        if (d < 50 && bomb) {
            resetCardTypeInfo(1, 0, 0, 0, 1);
            return;
        }
        if (d < 50 && clock) {
            resetCardTypeInfo(1, 0, 0, 1, 0);
            return;
        }
        int e = randomBelow(100);
        if (shield)
            e < 60 ? resetCardTypeInfo(1, 0, 1, 0, 0) : resetCardTypeInfo(0, 1, 1, 0, 0);
        else
            e < 40 ? resetCardTypeInfo(1, 1, 0, 0, 0) : resetCardTypeInfo(0, 2, 0, 0, 0);
        return;
    }
    if (d < 50 && bomb) {
        resetCardTypeInfo(0, 0, 0, 0, 1);
        return;
    }
    if (d < 50 && clock) {
        resetCardTypeInfo(0, 0, 0, 1, 0);
        return;
    }
    int e = randomBelow(100);
    if (shield)
        e < 70 ? resetCardTypeInfo(0, 0, 1, 0, 0) : resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (e < 60 || e >= 80)
        resetCardTypeInfo(0, 1, 0, 0, 0);
    else
        resetCardTypeInfo(1, 0, 0, 0, 0);
}

void MiniGameWhackBooLayer::init60To70Info() {
    int r = randomBelow(1000);
    bool bomb = has(4);
    int d = randomBelow(100);
    if (r <= 567) {
        if (bomb && d < 50)
            resetCardTypeInfo(3, 0, 0, 0, 1);
        else if (bomb && d < 80)
            resetCardTypeInfo(2, 1, 0, 0, 1);
        else if (d < 50)
            resetCardTypeInfo(1, 2, 1, 0, 0);
        else if (d < 80)
            resetCardTypeInfo(2, 1, 1, 0, 0);
        else if (d < 90)
            resetCardTypeInfo(1, 1, 2, 0, 0);
        else
            resetCardTypeInfo(4, 0, 0, 0, 0);
        return;
    }
    if (r <= 794) {
        if (bomb && d < 50)
            resetCardTypeInfo(2, 0, 0, 0, 1);
        else if (bomb && d < 80)
            resetCardTypeInfo(1, 1, 0, 0, 1);
        else if (d < 40)
            resetCardTypeInfo(0, 2, 1, 0, 0);
        else if (d < 70)
            resetCardTypeInfo(1, 1, 1, 0, 0);
        else if (d < 90)
            resetCardTypeInfo(0, 1, 2, 0, 0);
        else
            resetCardTypeInfo(3, 0, 0, 0, 0);
        return;
    }
    if (r <= 930) {
        if (bomb && d < 50)
            resetCardTypeInfo(1, 0, 0, 0, 1);
        else if (bomb && d < 70)
            resetCardTypeInfo(0, 1, 0, 0, 1);
        else if (d < 43)
            resetCardTypeInfo(1, 0, 1, 0, 0);
        else if (d <= 65)
            resetCardTypeInfo(0, 1, 1, 0, 0);
        else
            resetCardTypeInfo(1, 1, 0, 0, 0);
        return;
    }
    if (bomb && d < 50)
        resetCardTypeInfo(0, 0, 0, 0, 1);
    else if (bomb && d < 70)
        resetCardTypeInfo(0, 1, 0, 0, 1);  // a double coin and a bomb, as the row before
    else if (d < 43)
        resetCardTypeInfo(1, 0, 0, 0, 0);
    else if (d <= 65)
        resetCardTypeInfo(0, 1, 0, 0, 0);
    else
        resetCardTypeInfo(0, 0, 1, 0, 0);
}

void MiniGameWhackBooLayer::selectCardItemMenuCallFunc(engine::Ref* sender) {
    auto* item = dynamic_cast<MiniGameWhackItem*>(sender);
    if (!item || item->getState() != MiniGameWhackItem::kStateUp) return;
    int kind = item->getKind();
    if (kind < 0 || kind >= kWhackKindCount) return;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (kind == kWhackShield && item->hasShield()) {
        audio.playEffect("WhackBoo_baohu.mp3");
        item->breakShield();
        return;
    }
    audio.playEffect(whackSound[kind]);
    if (kind == kWhackClock) elapsed_ -= kWhackTimeFrames;
    if (kind == kWhackBomb) elapsed_ += kWhackTimeFrames;
    item->bSelectedAndFadeOut();
    score += item->displayScore();
}

void MiniGameWhackBooLayer::ToResult() {
    best_ = miniGameRecordHighScore(kMiniGameWhackBoo, score, best_);
    int coins = miniGameCoinsForScore(kMiniGameWhackBoo, score);
    engine::Scene* running = engine::Director::instance().getRunningScene();
    engine::Node* result = MiniGameResult::scene(score, coins, best_);
    if (!running || !result) {
        ENGINE_WARN("MiniGameWhackBooLayer: the result cannot be shown");
        return;
    }
    running->addChild(result, kOverlayZ);
}
