/*
 * Checks the celebration laid over the map the first time it is entered with all five levels
 * passed. Each test stores progress, opens the map and follows the layer until it ends by itself,
 * by a tap or by leaving the map. The stored flag keeps it from coming again, and
 * expectTheMapAsBefore states what must hold once it is over: car, houses and stop menu are as the
 * map alone would have them.
 */
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "game/flow/MLV_MiniGameTipLayer.h"
#include "game/flow/MLV_RoadEndLayer.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

// Points in the map art's own units, twice the size of the map's node units: house 5 at (186, 280)
// has the car at (93, 140). Taps go through onMap, which turns them into screen points.
constexpr Vec2 kHouse1 = {428, 704};
constexpr Vec2 kHouse5 = {186, 280};

class RoadEndTest : public FlowTest {
protected:
    // The arguments are the levels passed, the keys won and the car's index.
    void passAllFive() { progress({1, 2, 3, 4, 5}, {1, 2, 3, 4}, 5); }
    MLV_RoadEndLayer* party() const { return find<MLV_RoadEndLayer>("MLV_RoadEndLayer"); }
    // Houses are tagged from 100, so level 5 has tag 104 and level 1 has tag 100.
    engine::Node* lastHouse() const { return map()->getBackground()->getChildByTag(104); }
    engine::Node* houseFace(int level) const {
        return map()->getBackground()->getChildByTag(100 + level - 1)->getChildByTag(10);
    }
    // Opens the file a second time through a separate object, so it sees only what has really been
    // written and not a value still held in memory. A file that cannot be opened counts as false.
    bool onDiskBool(const char* key) {
        engine::UserDefaults other;
        return other.open(store().path()) && other.getBoolForKey(key);
    }
    // Walks the whole running scene with an explicit stack, so particle systems are counted
    // wherever they hang, also outside the celebration layer. Null entries are skipped, which
    // covers the case of no running scene.
    size_t particleSystems() const {
        size_t n = 0;
        std::vector<engine::Node*> todo = {engine::Director::instance().getRunningScene()};
        while (!todo.empty()) {
            engine::Node* node = todo.back();
            todo.pop_back();
            if (!node) continue;
            n += dynamic_cast<engine::ParticleSystem*>(node) != nullptr;
            for (engine::Node* child : node->getChildren()) todo.push_back(child);
        }
        return n;
    }
    // The map as the level map's own rules leave it with every level passed.
    void expectTheMapAsBefore() {
        EXPECT_EQ(party(), nullptr);
        EXPECT_FALSE(map()->isCarMoving());
        EXPECT_NEAR(map()->getCar()->getPositionX(), kHouse5.x * 0.5f, 0.01);
        EXPECT_NEAR(map()->getCar()->getPositionY(), kHouse5.y * 0.5f, 0.01);
        EXPECT_EQ(map()->getCar()->numberOfRunningActions(), 0u);
        for (int l = 1; l <= 5; ++l) EXPECT_EQ(houseFace(l)->numberOfRunningActions(), 0u) << l;
        EXPECT_EQ(lastHouse()->numberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(lastHouse()->getScaleX(), 1);
        EXPECT_FLOAT_EQ(lastHouse()->getScaleY(), 1);
        EXPECT_TRUE(map()->getStopMenu()->isEnabled());
    }
    // Proves that the map hears taps again: with the celebration over, a tap on a house must start
    // the change to its intro.
    void expectTapOnHouseOneOpensItsIntro() {
        tapMap(kHouse1);
        EXPECT_EQ(screen(), "SceneTransition");
        wait(0.3);
        auto* intro = find<MLV_SelectLevelTipLayer>("MLV_SelectLevelTipLayer");
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->getLevel(), 1);
    }
    void tapMap(Vec2 art) { harness->tap(onMap(art)); }
};

TEST_F(RoadEndTest, FirstEntryAfterLevelFiveCelebratesThenLeavesTheMapAsItWas) {
    passAllFive();
    openMap();
    MLV_RoadEndLayer* p = party();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getParent(), engine::Director::instance().getRunningScene());
    EXPECT_TRUE(onDiskBool(GameKeys::kRoadEndShown)) << "remembered at once, flushed";
    EXPECT_EQ(plays(MLV_RoadEndLayer::kFanfare), 1);
    EXPECT_EQ(p->getConfetti().count(), 3u);
    EXPECT_FALSE(map()->getStopMenu()->isEnabled());

    // The cup and its stars pop up; the last house jumps.
    float tallest = 0;
    // Fifteen steps of 0.1 s sample the jump, because its height shows only while it lasts. They
    // use up 1.5 s of the celebration, which the longer wait below subtracts.
    for (int i = 0; i < 15; ++i) {
        wait(0.1);
        tallest = std::max(tallest, lastHouse()->getScaleY());
    }
    EXPECT_GT(tallest, 1.2f);
    EXPECT_EQ(plays("cheer.mp3"), 1) << "as the last star lands";
    ASSERT_NE(p->getCup(), nullptr);
    EXPECT_FLOAT_EQ(p->getCup()->getScale(), 1);
    ASSERT_EQ(p->getStars().count(), 3u);
    for (engine::Sprite* star : p->getStars()) EXPECT_FLOAT_EQ(star->getScale(), 1);
    // Three systems are the confetti, so more than three means that the burst at the house is
    // there as well.
    EXPECT_GT(particleSystems(), 3u) << "the confetti and a burst of stars at the house";
    // The car stands still at house 5 throughout, and nothing blinks.
    EXPECT_EQ(map()->getCar()->numberOfRunningActions(), 0u);
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(houseFace(l)->numberOfRunningActions(), 0u) << l;

    // Ends 0.05 s after the layer's full length, counted from its opening.
    wait(MLV_RoadEndLayer::kSeconds - 1.5 + 0.05);
    expectTheMapAsBefore();
    // The last confetti finishes falling and takes itself away.
    EXPECT_GT(particleSystems(), 0u);
    wait(4.5);
    EXPECT_EQ(particleSystems(), 0u);
    expectTapOnHouseOneOpensItsIntro();
}

TEST_F(RoadEndTest, NextEntriesAreAsBefore) {
    passAllFive();
    openMap();
    ASSERT_NE(party(), nullptr);
    // Lets the first celebration run out, so what follows is about the stored flag and not about a
    // layer still showing.
    wait(MLV_RoadEndLayer::kSeconds + 0.1);
    // Leaving and coming back: no second celebration.
    openMap();
    EXPECT_EQ(party(), nullptr);
    EXPECT_EQ(plays(MLV_RoadEndLayer::kFanfare), 1);
    expectTheMapAsBefore();
    // A new process that reads the key it left: the same.
    stop();
    start(480, 800);
    // Progress and flag are written by hand after the restart, so the test does not depend on a
    // store carried over from the run before. The fanfare count also starts again, hence 0 and not
    // 1 below.
    passAllFive();
    setBool(GameKeys::kRoadEndShown);
    openMap();
    wait(0.1);
    EXPECT_EQ(party(), nullptr);
    EXPECT_EQ(plays(MLV_RoadEndLayer::kFanfare), 0);
    expectTheMapAsBefore();
}

TEST_F(RoadEndTest, NoCelebrationBeforeTheFifthLevelIsPassed) {
    struct Case {
        const char* what;
        std::vector<int> passed, keys;
        int car;
    };
    // The car is at house n for index n and at stop n for 10 + n. The third and fourth cases both
    // begin at stop 4 and differ in its key: without it the car stays, with it the car may drive
    // on to house 5. Level 5 is unpassed in all of them.
    const Case cases[] = {
        {"a new player", {}, {}, 0},
        {"at house 5, not passed yet", {1, 2, 3, 4}, {1, 2, 3, 4}, 5},
        {"at the stop before house 5", {1, 2, 3, 4}, {1, 2, 3}, 14},
        {"driving on to house 5", {1, 2, 3, 4}, {1, 2, 3, 4}, 14},
    };
    // Each case starts afresh, so no level, key or flag from the one before can influence it.
    for (const Case& c : cases) {
        stop();
        start(480, 800);
        for (int l : c.passed) setBool(GameKeys::kLevelPassed[l - 1]);
        for (int k : c.keys) setBool(GameKeys::kLevelMini[k - 1]);
        setInt(GameKeys::kLevelIndexCarIn, c.car);
        openMap();
        ASSERT_NE(map(), nullptr) << c.what;
        wait(0.1);
        EXPECT_EQ(party(), nullptr) << c.what;
        // The flag has to stay unset, or the real celebration would be lost later.
        EXPECT_FALSE(store().getBoolForKey(GameKeys::kRoadEndShown)) << c.what;
        EXPECT_EQ(plays(MLV_RoadEndLayer::kFanfare), 0) << c.what;
    }
}

TEST_F(RoadEndTest, ATapEndsItAndReachesNothingUnderneath) {
    passAllFive();
    openMap();
    MLV_RoadEndLayer* p = party();
    ASSERT_NE(p, nullptr);
    // The very first moment is not cut short.
    wait(0.2);
    tapMap({160, 900});
    // The same layer, not merely some layer: an early tap must neither end it nor start it over.
    ASSERT_EQ(party(), p);
    // About 0.8 s in: late enough for a tap to count, early enough for the house to be stretched.
    // Only then does the later check that its scale is back to 1 prove something.
    wait(0.6);
    ASSERT_GT(lastHouse()->getScaleY(), 1) << "caught mid-jump";
    // The tap lands on house 1: it ends the celebration and opens nothing.
    tapMap(kHouse1);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_EQ(playing(MLV_RoadEndLayer::kFanfare), 0) << "the fanfare stops with it";
    // Unlike the natural end, a skip takes the confetti away at once.
    EXPECT_EQ(particleSystems(), 0u);
    expectTheMapAsBefore();
    // Gives a scene change or a cheer that was already scheduled time to show itself.
    wait(0.6);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_EQ(plays("cheer.mp3"), 0) << "skipped before the cheer";
    expectTapOnHouseOneOpensItsIntro();
}

TEST_F(RoadEndTest, BackKeyAsksForTheExitDialogAndHomeStillLeadsHome) {
    passAllFive();
    openMap();
    ASSERT_NE(party(), nullptr);
    wait(1.3);
    // The dialog may have been requested before, so only the increase is checked.
    size_t dialogs = hostCalls("showExitConfirmDlg");
    harness->pressBack();
    harness->advanceFrames(2);
    EXPECT_EQ(hostCalls("showExitConfirmDlg"), dialogs + 1);
    EXPECT_NE(party(), nullptr) << "the back key is the map's, not a skip";
    // The stop menu is switched off during the celebration, but the home button is not; leaving
    // through it must silence the fanfare too.
    ASSERT_TRUE(harness->tapNode(map()->getHomeItem()));
    EXPECT_EQ(screen(), "MLV_StartScene");
    EXPECT_EQ(playing(MLV_RoadEndLayer::kFanfare), 0);
}

TEST_F(RoadEndTest, StopsOfAnUnfinishedRoadWaitUntilItEnds) {
    // Every level passed but no key won (a store from an older game): the stops show.
    progress({1, 2, 3, 4, 5}, {}, 5);
    openMap();
    ASSERT_NE(party(), nullptr);
    // Past the opening moment in which taps are ignored, so the next tap is able to end the
    // celebration.
    wait(0.8);
    engine::MenuItem* stop1 = map()->getStopItems().at(0);
    ASSERT_TRUE(stop1->isVisible());
    // A point just inside the icon. The same tap is sent twice: the first is used up by the
    // celebration, the second reaches the stop and opens its pop-up.
    harness->tap(stop1->convertToWorldSpace({14, 14}));
    EXPECT_EQ(harness->findByClass("MLV_MiniGameTipLayer"), nullptr);
    EXPECT_EQ(party(), nullptr) << "the tap ended the celebration";
    harness->tap(stop1->convertToWorldSpace({14, 14}));
    EXPECT_NE(harness->findByClass("MLV_MiniGameTipLayer"), nullptr);
}

}  // namespace
