/*
 * Raises waves of tappable items from a grid of holes and keeps the time and score. Three
 * schedules drive it: the frame update advances elapsed_ and ends play, updateTime counts
 * seconds_, and createWhack deals a wave. For a wave, updateCurrentStep sets quotas, dealWave
 * picks a plan from the tier tables, resetCardTypeInfo writes it into slots_, and initWhackType
 * puts each slot on a free item. That order matters, because a plan depends on the quotas less
 * what used_ already holds. Taps return through selectCardItemMenuCallFunc, which can shift
 * elapsed_ but leaves seconds_ alone.
 */
#include "game/minigames/whackboo/MiniGameWhackBooLayer.h"

#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameBgLayer.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameCountDownLayer.h"
#include "game/minigames/MiniGameGameOver.h"
#include "game/minigames/MiniGameGlobals.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameSceneKit.h"

// Shared by all instances, so building a second layer during play would reset the running score.
int MiniGameWhackBooLayer::score = 0;

namespace {
// The grid: first hole at (160 - 100, 480 x 0.4 + 110), columns 200 x 0.5 apart, rows 220 x 0.5.
constexpr float kFirstHoleX = 60;
constexpr float kFirstHoleY = 302;
constexpr float kColumnStep = 100;
constexpr float kRowStep = 110;
constexpr int kOverlayZ = 10;

// The range must be above 0, as it is the divisor. lrand48 gives no negative values, so results
// run from 0 to range - 1.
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
        // -1 marks a kind that is not on offer: left() is then negative and has() false.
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
            // Rows run downward and columns to the right. Row 1, column 2 lands at (260, 192) and
            // holds items_[5], whose tag is 6.
            hole->setPosition(kFirstHoleX + kColumnStep * j, kFirstHoleY - kRowStep * i);
            addChild(hole);
            engine::Size h = hole->getContentSize();

            std::string coin = MiniGameUtil::getWhackBooPath("coins2.png");
            // The coin picture only fills the three picture arguments for now; createWhack calls
            // showKindPicture before an item rises.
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
            // With the menu at the hole's origin, the item's position can be given in the hole's
            // coordinates.
            menu->setPosition(0, 0);
            menu->addChild(item);
            hole->addChild(menu, 1);
            items_[i * 3 + j] = item;

            if (engine::Sprite* front =
                    engine::Sprite::create(MiniGameUtil::getWhackBooPath("dong1.png"))) {
                // Drawn at 2, above the menu's 1, so a rising item seems to come from inside the
                // hole. It is decoration, and the game goes on if it fails to load.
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
    // The fraction is cut off, so 2640 frames played leave 1 second and 2641 leave 0, at which
    // point update ends the play.
    return static_cast<int>((total_ - elapsed_) / 60.0);
}

void MiniGameWhackBooLayer::update(float) {
    if (paused_ != kPlaying) return;
    ++elapsed_;
    int remaining = remainingSeconds();
    if (display_) display_->getScoreAndTimer(remaining, score);
    // Tested with <= because a bomb can push elapsed_ past total_ in one jump, and the value may
    // never be exactly 0.
    if (remaining <= 0) endPlay();
}

void MiniGameWhackBooLayer::endPlay() {
    // Comes first because update, updateTime, createWhack and the tap handler all check it;
    // nothing more is counted, raised or scored behind the panel.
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
    // Counts seconds really played. Clocks and bombs do not change it, so they do not change the
    // tier, but clocks can prolong the play into later tiers.
    if (paused_ == kPlaying) ++seconds_;
}

void MiniGameWhackBooLayer::updateCurrentStep(int seconds) {
    // Band 1 is seconds 1 to 5, then each ten seconds make a band: 6 and 15 give 2, 16 gives 3, 55
    // gives 6. Outside 1 to 55 the quotas and the wave count stay as they are.
    int band = 0;
    if (seconds >= 1 && seconds <= 5)
        band = 1;
    else if (seconds >= 6 && seconds <= 55)
        band = (seconds - 6) / 10 + 2;
    if (band == 0) return;

    // The pair makes quotas be drawn once per band. The first wave of band 2 finds both at 2 and
    // sets nextTier_ to 3; the second raises tier_ to 3, ready for band 3. Every band therefore
    // needs at least two waves, which a wave each 1.2 s provides; were a band skipped, later ones
    // would get no fresh quotas.
    if (tier_ == band && nextTier_ == band) {
        nextTier_ = band + 1;
        waveCount_ = 0;
        for (int k = 1; k <= 4; ++k) {
            quota_[k] = -1;
            used_[k] = 0;
        }
        // randomBelow(3) + 3 means 3 to 5 of a kind. In band 5 the shielded coins may draw 0,
        // which rules them out just as -1 does.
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
    // Raised before the wave is dealt, so scaledLeft sees 1 for the first wave of a band.
    ++waveCount_;
}

void MiniGameWhackBooLayer::createWhack(float) {
    if (paused_ != kPlaying) return;
    // Chosen flags left from the last wave would keep the new slots from being placed.
    for (whackSelectState& slot : slots_) slot = whackSelectState();
    updateCurrentStep(seconds_);
    // These limits mirror the bands of updateCurrentStep, with band n using tier n - 1, so change
    // both together. The last branch takes 46 and up, and also 0.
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

    // The kinds were charged to used_ when planned, so a slot that finds no free item still counts
    // against its quota and the wave is simply smaller.
    for (whackSelectState& slot : slots_) {
        if (slot.kind == kWhackNone || slot.chosen) continue;
        slot.chosen = true;
        initWhackType(slot.kind);  // no free hole: the slot is skipped
    }
    // Items from earlier waves that are not down are passed over, so they are not sent out a
    // second time.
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
    // Drawing from the list of free holes needs a single random number: with holes 0, 4 and 8
    // free, a draw of 1 gives hole 4.
    MiniGameWhackItem* item = items_[free[randomBelow(n)]];
    item->setChosen(true);
    item->initCardPicType(kind);
    return true;
}

void MiniGameWhackBooLayer::resetCardTypeInfo(int c0, int c1, int c2, int c3, int c4) {
    const int counts[kWhackKindCount] = {c0, c1, c2, c3, c4};
    // Kind 0, the plain coin, has no quota and is not counted. Counts of 2, 1, 0, 0, 1 add one to
    // used_[1] and used_[4] and fill the slots with 0, 0, 1, 4.
    for (int k = 1; k <= 4; ++k) used_[k] += counts[k];
    int slot = 0;
    for (int kind = 0; kind < kWhackKindCount; ++kind) {
        if (counts[kind] < 0) break;
        for (int n = 0; n < counts[kind] && slot < kHoleCount; ++n) slots_[slot++].kind = kind;
    }
}

void MiniGameWhackBooLayer::init10To20Info() {
    dealWave(0);
}
void MiniGameWhackBooLayer::init20To30Info() {
    dealWave(1);
}
void MiniGameWhackBooLayer::init30To40Info() {
    dealWave(2);
}
void MiniGameWhackBooLayer::init40To50Info() {
    dealWave(3);
}
void MiniGameWhackBooLayer::init50To60Info() {
    dealWave(4);
}
void MiniGameWhackBooLayer::init60To70Info() {
    dealWave(5);
}

int MiniGameWhackBooLayer::scaledLeft(int kind, whacktiers::Scale scale) const {
    switch (scale) {
        case whacktiers::Scale::ByWavesLeft:
            // Multiplies before dividing to keep the precision. With 5 left, waves 1 and 2 give 2,
            // waves 3 and 4 give 1, and wave 5 gives 0, so extras thin out as the band goes on.
            return (6 - waveCount_) * left(kind) / 10;
        case whacktiers::Scale::Halved:
            return left(kind) / 2;
        case whacktiers::Scale::Raw:
            return left(kind);
        default:
            return 0;
    }
}

bool MiniGameWhackBooLayer::guardsHold(uint32_t guards, int a, int b) const {
    // One fact a guard bit, in the order of whacktiers::Guard.
    static_assert(whacktiers::kBPositive == 1u << 18);
    // The position in this list is the bit number, so entries must keep their order. The assertion
    // pins only the last one; swapping two others would still compile. Guards of 0 hold without
    // conditions.
    const bool facts[] = {
        has(1),
        has(2),
        has(3),
        has(4),
        !has(1),
        !has(2),
        !has(3),
        !has(4),
        left(1) >= 2,
        used_[1] == 0,
        a + b > 3,
        a + b == 3,
        a + b < 3,
        a >= 1 && a <= 3,
        b >= 1 && b <= 3,
        a == 1 || a == 2,
        b == 1 || b == 2,
        a > 0,
        b > 0,
    };
    for (size_t bit = 0; bit < sizeof facts / sizeof facts[0]; ++bit)
        if ((guards & (1u << bit)) && !facts[bit]) return false;
    return true;
}

void MiniGameWhackBooLayer::dealWave(int tierIndex) {
    using namespace whacktiers;
    const Tier& t = tier(tierIndex);
    int r = randomBelow(1000);
    int a = scaledLeft(1, t.scale);
    int b = scaledLeft(2, t.scale);
    int d = t.drawFirst ? randomBelow(100) : 0;
    // Stands in when r exceeds every rMax. The loop takes the first band that fits, so the table
    // must list rMax in rising order.
    const Band* band = &t.bands[t.bandCount - 1];
    for (int i = 0; i < t.bandCount; ++i) {
        if (r <= t.bands[i].rMax) {
            band = &t.bands[i];
            break;
        }
    }
    for (const Steps& part : {band->first, band->then}) {
        for (int i = 0; i < part.count; ++i) {
            const Step& step = part.steps[i];
            // A step whose guards fail is passed over before any number is drawn for it.
            if (!guardsHold(step.guards, a, b)) continue;
            // Steps without a draw of their own share d, so their limits add up: below 30 and then
            // below 70 give 30% and a further 40%. Keep replaces d for the steps after it.
            int value = d;
            if (step.draw != Draw::None) value = randomBelow(100);
            if (step.draw == Draw::Keep) d = value;
            if (value >= step.below) continue;
            // Ends the deal on purpose with an empty wave; slots_ was already cleared by
            // createWhack.
            if (step.nothing) return;
            int c[5];
            for (int k = 0; k < 5; ++k) c[k] = step.plan.counts[k];
            // Swaps plain coins for a special kind while the total stays the same: 3 coins with a
            // = 2 into kind 1 become 1 coin and 2 of kind 1.
            if (step.plan.var) {
                int v = step.plan.var == 1 ? a : b;
                c[0] -= v;
                c[step.plan.into] += v;
            }
            resetCardTypeInfo(c[0], c[1], c[2], c[3], c[4]);
            return;
        }
    }
}

void MiniGameWhackBooLayer::selectCardItemMenuCallFunc(engine::Ref* sender) {
    // A tap that ends after time-up scores nothing: the result shows what the display showed.
    if (paused_ != kPlaying) return;
    auto* item = dynamic_cast<MiniGameWhackItem*>(sender);
    // A null sender or one of another type fails the cast, and an item that is not fully up cannot
    // be hit.
    if (!item || item->getState() != MiniGameWhackItem::kStateUp) return;
    int kind = item->getKind();
    // kind indexes whackSound below, so values outside the table must stop here.
    if (kind < 0 || kind >= kWhackKindCount) return;
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // The first tap only breaks the shield and returns before any score or fade; the item stays
    // for another tap.
    if (kind == kWhackShield && item->hasShield()) {
        audio.playEffect("WhackBoo_baohu.mp3");
        item->breakShield();
        return;
    }
    audio.playEffect(whackSound[kind]);
    // Time is given by lowering the frames already played, and taken by raising them. The next
    // update shows the change, and after a bomb it may end the play.
    if (kind == kWhackClock) elapsed_ -= kWhackTimeFrames;
    if (kind == kWhackBomb) elapsed_ += kWhackTimeFrames;
    item->bSelectedAndFadeOut();
    score += item->displayScore();
}

void MiniGameWhackBooLayer::ToResult() {
    // best_ is refreshed before the panel is built, so the panel gets the value that already takes
    // this score into account.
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
