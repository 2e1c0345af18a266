/*
 * Checks the rules of a whack-a-ghost round piece by piece: the frozen count-down, what a tap does
 * to the different kinds of item, how long items stay up, how waves plan kinds by band, and how a
 * round ends and is stored. Tests of taps and time open the real scene, wait out the count-down,
 * and mostly stop the wave timer and raise one chosen item by hand. Tests of planning create a
 * bare layer and call createWhack or updateCurrentStep themselves, with srand48 fixing the draws.
 * The score is a static member of the layer, so it is read without an instance.
 */
#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/RefPtr.h"
#include "game/minigames/MiniGameImageLabelSprite.h"
#include "tests/game/minigames/whackboo/WhackFixture.h"

using engine::Vec2;

namespace {

class WhackBooTest : public WhackTest {
protected:
    // The glyph pictures of every pop-up label now over the holes.
    std::vector<std::string> popupGlyphs(MiniGameWhackBooLayer* g) {
        std::vector<std::string> out;
        for (engine::Node* n : harness->findAllByClass("MiniGameImageLabelSprite")) {
            auto* label = static_cast<MiniGameImageLabelSprite*>(n);
            // Only labels exactly three levels below the layer count, which keeps out image labels
            // used elsewhere. A label's pictures are joined in order with a space after each, so
            // 20 points read "h_2.png h_0.png ".
            if (label->getParent() && label->getParent()->getParent() &&
                label->getParent()->getParent()->getParent() == g) {
                std::string glyphs;
                for (engine::Sprite* glyph : label->getGlyphs()) glyphs += picture(glyph) + " ";
                out.push_back(glyphs);
            }
        }
        return out;
    }
};

TEST_F(WhackBooTest, SceneHoldsNineHiddenItemsAndWaitsForTheCountDown) {
    push(MiniGameWhackBooLayer::scene());
    MiniGameWhackBooLayer* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getZOrder(), 4);
    ASSERT_NE(g->getDisplay(), nullptr);
    EXPECT_EQ(g->getDisplay()->getZOrder(), 3);
    EXPECT_EQ(g->getDisplay()->getTime(), 45);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 0);
    ASSERT_NE(harness->findByClass("MiniGameCountDownLayer"), nullptr);

    // Three holes to a row: hole i sits at x = 60 + 100 * (i % 3) and y = 302 - 110 * (i / 3), so
    // hole 5 is at (260, 192).
    const Vec2 holes[] = {{60, 302},  {160, 302}, {260, 302}, {60, 192}, {160, 192},
                          {260, 192}, {60, 82},   {160, 82},  {260, 82}};
    for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
        MiniGameWhackItem* item = g->getItem(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getTag(), i + 1);
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateDown);
        EXPECT_EQ(item->getPosition(), Vec2(48, 15));
        // The item hangs two levels below its hole picture, so its (48, 15) is local to the node
        // between them and is the same for all nine.
        engine::Node* hole = item->getParent()->getParent();
        EXPECT_EQ(picture(hole), "dong2.png");
        EXPECT_EQ(hole->getPosition(), holes[i]) << i;
    }

    // Frozen through the count-down: no time, no seconds, no wave.
    wait(3.8);
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kWaiting);
    EXPECT_EQ(g->getElapsedFrames(), 0);
    EXPECT_EQ(g->getSeconds(), 0);
    for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i)
        EXPECT_FALSE(g->getItem(i)->isVisible());
    wait(0.3);
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
    wait(2.5);
    EXPECT_GE(g->getSeconds(), 2);  // the second timer may count the frame play starts in
    EXPECT_LE(g->getSeconds(), 3);
    // 45 s less about 2.5 s of play leaves 42 whole seconds; the fraction is dropped.
    EXPECT_EQ(g->getDisplay()->getTime(), 42);
    // What a wave raises depends on random draws, so the test asks only that something is up.
    int up = 0;
    for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) up += g->getItem(i)->isVisible();
    EXPECT_GE(up, 1);
    look("whackboo_play");
    EXPECT_EQ(harness->missingResources(), 0);
}

struct TapCase {
    int kind;
    int points;
    // At 60 frames a second, -300 hands back five seconds and 300 takes five away.
    int frameChange;  // added to the elapsed frames
    const char* sound;
    const char* burst;  // picture while bursting
    const char* glyphs;
};

TEST_F(WhackBooTest, EachKindScoresPlaysAndChangesTimeAsItsTableSays) {
    const TapCase cases[] = {
        {kWhackCoin, 4, 0, "WhackBoo_normal.mp3", "coins1.png", "h_4.png "},
        {kWhackDouble, 20, 0, "WhackBoo_coin.mp3", "coinsx2.png", "h_2.png h_0.png "},
        {kWhackClock, 0, -300, "WhackBoo_time.mp3", "time.png", "jia.png 5.png s.png "},
        {kWhackBomb, 0, 300, "WhackBoo_boom.mp3", "boom.png", "jian.png 5.png s.png "},
    };
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    // Without the wave timer no random item can take hole 4 or add a second pop-up while a case
    // runs.
    g->unschedule(&MiniGameWhackBooLayer::createWhack);
    wait(1.6);  // what the first wave raised has sunk again
    for (const TapCase& c : cases) {
        MiniGameWhackItem* item = raise(g, 4, c.kind);
        wait(0.35);
        ASSERT_EQ(item->getState(), MiniGameWhackItem::kStateUp) << c.kind;
        // Score and sound counts run on from case to case, so each case compares with values read
        // just before its tap.
        int score = MiniGameWhackBooLayer::score;
        int frames = g->getElapsedFrames();
        int sounds = effects(c.sound);
        harness->tapNode(item);
        EXPECT_EQ(MiniGameWhackBooLayer::score - score, c.points) << c.kind;
        // tapNode itself lets two frames pass, so they come off first: a clock moves the counter
        // by 2 - 300 = -298, and -298 - 2 gives the -300 of the table.
        EXPECT_EQ(g->getElapsedFrames() - frames - 2, c.frameChange) << c.kind;
        EXPECT_EQ(effects(c.sound) - sounds, 1) << c.kind;
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateBusy);
        EXPECT_EQ(shown(item), c.burst);
        std::vector<std::string> popups = popupGlyphs(g);
        ASSERT_EQ(popups.size(), 1u) << c.kind;
        EXPECT_EQ(popups[0], c.glyphs);
        if (c.kind == kWhackClock) {
            wait(0.25);
            look("whackboo_clock_popup");
        }
        // Burst and pop-up over: the item is back down where it started, whole again.
        wait(1.0);
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateDown);
        EXPECT_FALSE(item->isVisible());
        EXPECT_FALSE(item->isChosen());
        EXPECT_EQ(item->getKind(), MiniGameWhackItem::kNoKind);
        EXPECT_EQ(item->getPosition(), item->getInitialPosition());
        EXPECT_EQ(item->getOpacity(), 255);
        EXPECT_TRUE(popupGlyphs(g).empty());
    }
}

// Three taps on one item: the first only takes the shield, the second scores 10, and the third
// meets an item that has already been hit and must change nothing.
TEST_F(WhackBooTest, ShieldedCoinLosesItsShieldFirstAndScoresTenOnce) {
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    g->unschedule(&MiniGameWhackBooLayer::createWhack);
    wait(1.6);
    MiniGameWhackItem* item = raise(g, 0, kWhackShield);
    EXPECT_EQ(shown(item), "coins2.png");
    wait(0.35);
    harness->tapNode(item);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 0);
    EXPECT_EQ(effects("WhackBoo_baohu.mp3"), 1);
    EXPECT_FALSE(item->hasShield());
    EXPECT_EQ(shown(item), "coins1.png");
    EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateUp);
    harness->tapNode(item);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 10);
    EXPECT_EQ(effects("WhackBoo_normal.mp3"), 1);
    harness->tapNode(item);
    EXPECT_EQ(MiniGameWhackBooLayer::score, 10);
    EXPECT_EQ(effects("WhackBoo_baohu.mp3"), 1);
}

struct StayCase {
    int kind;
    // Second of play at which the item comes up: a coin still gets 2.0 s at second 20 but only 1.5
    // s at second 21.
    int seconds;
    double stay;
};

TEST_F(WhackBooTest, ItemsStayUpTwoSecondsOrOneAndAHalfThenSinkUntappable) {
    const StayCase cases[] = {
        {kWhackCoin, 3, 2.0},  {kWhackDouble, 20, 2.0}, {kWhackCoin, 21, 1.5},
        {kWhackClock, 3, 1.5}, {kWhackBomb, 3, 1.5},
    };
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    g->unschedule(&MiniGameWhackBooLayer::createWhack);
    wait(1.6);
    for (const StayCase& c : cases) {
        // raise passes getSeconds() on to goOut, so the second has to be set before the item is
        // raised.
        g->setSeconds(c.seconds);
        MiniGameWhackItem* item = raise(g, 8, c.kind);
        EXPECT_TRUE(item->isVisible());
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateBusy);
        wait(0.32);
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateUp) << c.kind;
        EXPECT_EQ(item->getPosition(), Vec2(48, 70));
        // The stay is bracketed from both sides: for 2.0 s the item must still be up about 2.27 s
        // after the raise and be sinking by about 2.37 s, the first 0.32 s covering the rise.
        wait(c.stay - 0.05);
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateUp) << c.kind << " " << c.seconds;
        wait(0.1);
        ASSERT_EQ(item->getState(), MiniGameWhackItem::kStateBusy) << c.kind << " " << c.seconds;
        int score = MiniGameWhackBooLayer::score;
        int frames = g->getElapsedFrames();
        harness->tapNode(item);  // sinking: no longer tappable
        EXPECT_EQ(MiniGameWhackBooLayer::score, score);
        // Only the tap's own two frames have passed. A clock or bomb that still answered would
        // show here as 300 frames less or more, which the score cannot reveal because those kinds
        // give no points.
        EXPECT_EQ(g->getElapsedFrames() - frames, 2);
        wait(0.3);
        EXPECT_EQ(item->getState(), MiniGameWhackItem::kStateDown);
        EXPECT_FALSE(item->isVisible());
        EXPECT_EQ(item->getKind(), MiniGameWhackItem::kNoKind);
        EXPECT_FALSE(item->isChosen());
        EXPECT_EQ(item->getPosition(), Vec2(48, 15));
    }
}

// Kinds planned, by second of play, over whole simulated plays of many seeds.
struct Planned {
    // Indexed by the second itself, of which 1 to 55 are used. The two band arrays are indexed by
    // bandOf, where 0 means outside every band.
    std::set<int> kinds[60];
    int bandClocks[7] = {};
    int bandBombs[7] = {};
};

// Band 1 covers seconds 1 to 5, and bands 2 to 6 cover ten seconds each: 15 gives 9 / 10 + 2 = 2,
// 16 gives 10 / 10 + 2 = 3, and 55 gives 49 / 10 + 2 = 6.
int bandOf(int s) {
    if (s >= 1 && s <= 5) return 1;
    if (s >= 6 && s <= 55) return (s - 6) / 10 + 2;
    return 0;
}

TEST_F(WhackBooTest, TiersOpenTheSpecialItemsBandByBandWithinTheirQuotas) {
    Planned planned;
    for (int seed = 1; seed <= 40; ++seed) {
        srand48(seed);
        // The layer is not put into a scene here, so waves come from the direct calls below. A
        // fresh one for each seed starts again before band 1.
        engine::RefPtr<MiniGameWhackBooLayer> g(MiniGameWhackBooLayer::create());
        ASSERT_TRUE(g);
        int band = 0;
        for (int s = 1; s <= 55; ++s) {
            g->setSeconds(s);
            // Odd seconds get two waves and even ones a single wave, so band 2, seconds 6 to 15,
            // sees 15 waves.
            for (int wave = 0; wave < 1 + s % 2; ++wave) {
                // No frames pass between these waves, so the items cannot sink by themselves; the
                // holes are freed by hand to let the next wave choose among all nine.
                for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
                    g->getItem(i)->stopAllActions();
                    g->getItem(i)->setChosen(false);
                }
                g->createWhack(0);
                if (bandOf(s) != band) {
                    band = bandOf(s);
                    // Entering a band draws its quotas.
                    EXPECT_EQ(g->getTier(), band);
                    EXPECT_EQ(g->getNextTier(), band + 1);
                    EXPECT_EQ(g->getWaveCount(), 1);
                }
                for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) {
                    int kind = g->getSlotState(i).kind;
                    if (kind == MiniGameWhackItem::kNoKind) continue;
                    planned.kinds[s].insert(kind);
                    planned.bandClocks[band] += kind == kWhackClock;
                    planned.bandBombs[band] += kind == kWhackBomb;
                }
                // Clocks and bombs never pass their band's quota.
                for (int k = 3; k <= 4; ++k)
                    EXPECT_LE(g->getUsed(k), std::max(g->getQuota(k), 0)) << s << " " << k;
            }
        }
    }
    for (int s = 1; s <= 55; ++s) {
        // The limits 6, 16 and 26 are the first seconds of bands 2, 3 and 4.
        std::set<int> allowed = {kWhackCoin, kWhackDouble};
        if (s >= 6) allowed.insert(kWhackShield);
        if (s >= 16) allowed.insert(kWhackClock);
        if (s >= 26) allowed.insert(kWhackBomb);
        for (int kind : planned.kinds[s]) EXPECT_TRUE(allowed.count(kind)) << s << " " << kind;
    }
    // The check of allowed kinds would also pass if clocks and bombs never came up, so the totals
    // over 40 seeds show that they do once their band opens.
    EXPECT_EQ(planned.bandClocks[2], 0);
    EXPECT_GT(planned.bandClocks[3], 0);  // second 16 on
    EXPECT_EQ(planned.bandBombs[3], 0);
    EXPECT_GT(planned.bandBombs[4], 0);  // second 26 on
    EXPECT_GT(planned.bandBombs[6], 0);
}

struct QuotaCase {
    int seconds;
    int band;
    // Inclusive bounds by quota index: entries 1 to 4 are checked and entry 0 is filler. Equal
    // ends, such as -1 and -1, pin the value exactly.
    int lo[5];
    int hi[5];
};

TEST_F(WhackBooTest, EnteringABandDrawsItsQuotas) {
    const QuotaCase cases[] = {
        {3, 1, {0, 3, -1, -1, -1}, {0, 5, -1, -1, -1}},
        {10, 2, {0, 3, 1, -1, -1}, {0, 5, 3, -1, -1}},
        {20, 3, {0, 3, 1, 1, -1}, {0, 5, 3, 1, -1}},
        {30, 4, {0, -1, -1, -1, 1}, {0, -1, -1, -1, 3}},
        {40, 5, {0, -1, 0, 1, 2}, {0, -1, 3, 1, 4}},
        {50, 6, {0, -1, -1, -1, 3}, {0, -1, -1, -1, 4}},
    };
    for (const QuotaCase& c : cases) {
        for (int seed = 1; seed <= 12; ++seed) {
            srand48(seed);
            engine::RefPtr<MiniGameWhackBooLayer> g(MiniGameWhackBooLayer::create());
            ASSERT_TRUE(g);
            // The bands before have been played through, two waves each.
            for (int b = 1; b < c.band; ++b) {
                // The first call enters band b and the second moves the tier on. From a new layer,
                // second 3 twice leaves both tier and next tier at 2, the state from which band 2
                // can be entered.
                g->updateCurrentStep(cases[b - 1].seconds);
                g->updateCurrentStep(cases[b - 1].seconds);
            }
            if (c.band > 1) {
                ASSERT_EQ(g->getTier(), c.band);
                ASSERT_EQ(g->getNextTier(), c.band);
            }
            // 9 lies above each upper bound for entry 1, so a band entry that kept the old quota
            // would fail the checks below.
            g->setQuota(1, 9, 9);
            g->updateCurrentStep(c.seconds);
            EXPECT_EQ(g->getTier(), c.band);
            EXPECT_EQ(g->getNextTier(), c.band + 1);
            EXPECT_EQ(g->getWaveCount(), 1);
            for (int k = 1; k <= 4; ++k) {
                EXPECT_GE(g->getQuota(k), c.lo[k]) << c.band << " " << k;
                EXPECT_LE(g->getQuota(k), c.hi[k]) << c.band << " " << k;
                EXPECT_EQ(g->getUsed(k), 0);
            }
            // The next wave of the band only lets the next band be entered.
            g->updateCurrentStep(c.seconds);
            EXPECT_EQ(g->getTier(), c.band + 1);
            EXPECT_EQ(g->getWaveCount(), 2);
        }
    }
    // Seconds outside every band change nothing, not even the wave count.
    engine::RefPtr<MiniGameWhackBooLayer> g(MiniGameWhackBooLayer::create());
    // 0 lies just before band 1 and 56 just after band 6.
    for (int s : {0, 56, 70}) {
        g->updateCurrentStep(s);
        EXPECT_EQ(g->getTier(), 1);
        EXPECT_EQ(g->getNextTier(), 1);
        EXPECT_EQ(g->getWaveCount(), 0);
    }
}

// With k = 6 - wave count, s1 = k x q1 / 10 and s2 = k x q2 / 10: here 5 x 5 / 10 + 5 x 2 / 10 = 3.
TEST_F(WhackBooTest, TierTwoWaveOfThreeScaledQuotasRaisesNothingInItsFirstRow) {
    int emptyWaves = 0, fullWaves = 0;
    for (int seed = 1; seed <= 30; ++seed) {
        engine::RefPtr<MiniGameWhackBooLayer> g(MiniGameWhackBooLayer::create());
        // Two waves at second 3 play band 1 through, so that the wave at second 8 can enter band
        // 2.
        g->updateCurrentStep(3);
        g->updateCurrentStep(3);
        g->setSeconds(8);
        g->createWhack(0);  // enters band 2
        ASSERT_EQ(g->getNextTier(), 3);
        // Integer division scales the two quotas to 25 / 10 = 2 and 10 / 10 = 1, which add up to
        // the three this test is about.
        g->setQuota(1, 5, 0);
        g->setQuota(2, 2, 0);
        g->setWaveCount(0);  // the wave below is counted first: k = 5
        for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i) g->getItem(i)->setChosen(false);
        srand48(seed);
        // The test draws the number that createWhack will draw first, then seeds again so that the
        // wave gets the same one. Values 0 to 350 stand for the first row. A new draw placed
        // earlier in createWhack would break this forecast.
        bool firstRow = lrand48() % 1000 <= 350;
        srand48(seed);
        g->createWhack(0);
        int planned = 0;
        for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i)
            planned += g->getSlotState(i).kind != MiniGameWhackItem::kNoKind;
        if (firstRow) {
            ++emptyWaves;
            EXPECT_EQ(planned, 0) << seed;
            EXPECT_EQ(g->getUsed(1) + g->getUsed(2), 0) << seed;
        } else {
            ++fullWaves;
            EXPECT_GE(planned, 1) << seed;
        }
    }
    // Both outcomes have to occur among the 30 seeds, or one of the branches above would go
    // unchecked.
    EXPECT_GT(emptyWaves, 0);
    EXPECT_GT(fullWaves, 0);
}

TEST_F(WhackBooTest, ClockAtOneSecondLeftGivesSixAndTimeRunsPastFortyFive) {
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    g->unschedule(&MiniGameWhackBooLayer::createWhack);
    wait(1.6);
    g->setElapsedFrames(MiniGameWhackBooLayer::kTotalFrames - 119);  // 1 s 59 frames left
    MiniGameWhackItem* clock = raise(g, 2, kWhackClock);
    // About 19 frames pass here, leaving roughly 100. Less the tap's two frames and plus the
    // clock's 300 that makes 398, and 398 / 60 gives 6 whole seconds.
    wait(0.3);
    harness->advanceFrames(1);
    ASSERT_EQ(g->remainingSeconds(), 1);
    harness->tapNode(clock);
    EXPECT_EQ(g->remainingSeconds(), 6);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getDisplay()->getTime(), 6);

    // Clocks early on: more than 45 s of play, and the seconds run on into the last band.
    g->setElapsedFrames(0);
    MiniGameWhackItem* early = raise(g, 2, kWhackClock);
    wait(0.35);
    harness->tapNode(early);
    // The clock drives the elapsed frames below zero: about 21 + 2 - 300 = -277, so some 49 s
    // remain.
    EXPECT_GT(g->remainingSeconds(), 45);
    // Seconds of play are counted apart from the time left, so second 46 can arrive while the
    // round goes on.
    g->setSeconds(45);
    wait(1.05);
    EXPECT_EQ(g->getSeconds(), 46);
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
}

TEST_F(WhackBooTest, TimeUpFreezesTheGameAndOpensTheGameOverPanel) {
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    // The round ends once less than a whole second is left: after one frame 60 remain and play
    // goes on, after the next 59 remain and count as 0 seconds.
    g->setElapsedFrames(MiniGameWhackBooLayer::kTotalFrames - 61);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
    harness->advanceFrames(1);
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kFinished);
    engine::Node* over = harness->findByClass("MiniGameGameOver");
    ASSERT_NE(over, nullptr);
    // The panel is a sibling of the layer, and its z-order of 10 puts it above the layer's 4.
    EXPECT_EQ(over->getParent(), g->getParent());
    EXPECT_EQ(over->getZOrder(), 10);
    EXPECT_EQ(g->getDisplay()->getKeyState(), MiniGameCommomBgLayer::kKeyWaiting);  // free play
    // No more waves, seconds or frames.
    int frames = g->getElapsedFrames();
    int seconds = g->getSeconds();
    // Three seconds outlast a rise, the longest stay and the sinking together, about 2.6 s, so
    // items that were up at the end have had time to go down.
    wait(3);
    EXPECT_EQ(g->getElapsedFrames(), frames);
    EXPECT_EQ(g->getSeconds(), seconds);
    for (int i = 0; i < MiniGameWhackBooLayer::kHoleCount; ++i)
        EXPECT_FALSE(g->getItem(i)->isVisible()) << i;
    EXPECT_EQ(harness->findAllByClass("MiniGameGameOver").size(), 1u);
}

TEST_F(WhackBooTest, BombWithLessThanFiveSecondsLeftEndsThePlayOnTheNextFrame) {
    keyRun(1);
    MiniGameWhackBooLayer* g = startGame();
    ASSERT_NE(g, nullptr);
    g->unschedule(&MiniGameWhackBooLayer::createWhack);
    wait(1.6);
    // 240 frames less about 21 for the rise leave some 219, fewer than the 300 the bomb takes.
    g->setElapsedFrames(MiniGameWhackBooLayer::kTotalFrames - 4 * 60);
    MiniGameWhackItem* bomb = raise(g, 6, kWhackBomb);
    wait(0.35);
    ASSERT_EQ(g->getPaused(), MiniGameWhackBooLayer::kPlaying);
    harness->tapNode(bomb);
    // The tap comes in before the frame's update, which already finds no time left.
    EXPECT_EQ(g->getPaused(), MiniGameWhackBooLayer::kFinished);
    EXPECT_NE(harness->findByClass("MiniGameGameOver"), nullptr);
    EXPECT_EQ(g->getDisplay()->getKeyState(), MiniGameCommomBgLayer::kKeyEnded);
}

struct BestCase {
    int stored;
    int score;
    int best;
    // One coin for each 250 points begun: 251 and 300 give 2, 750 gives exactly 3, and 0 gives
    // none.
    int coins;
};

TEST_F(WhackBooTest, ResultStoresTheBestOnlyWhenStrictlyBeatenWithCoinsRoundedUp) {
    const BestCase cases[] = {
        {0, 0, 0, 0},       {0, 251, 251, 2},   {300, 299, 300, 2},
        {300, 300, 300, 2}, {300, 301, 301, 2}, {300, 750, 750, 3},
    };
    for (const BestCase& c : cases) {
        // The layer already reports the best right after it opens, so the stored value has to be
        // in place before the scene is made.
        store().setIntegerForKey(GameKeys::kWhackBooHighScore, c.stored);
        store().flush();
        show(MiniGameWhackBooLayer::scene());
        MiniGameWhackBooLayer* g = game();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getBest(), c.stored);
        // Setting the static score stands in for a played round; ToResult then compares it with
        // the best and stores it.
        MiniGameWhackBooLayer::score = c.score;
        g->ToResult();
        auto* result = find<MiniGameResult>("MiniGameResult");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getZOrder(), 10);
        EXPECT_EQ(result->getScore(), c.score);
        EXPECT_EQ(result->getBest(), c.best);
        EXPECT_EQ(result->getCoins(), c.coins) << c.score;
        EXPECT_EQ(onDisk(GameKeys::kWhackBooHighScore), c.best) << c.score;
    }
}

}  // namespace
