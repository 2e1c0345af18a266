/*
 * Drives the level map through the fixture's harness and checks where the car stands, which houses
 * and stops answer taps, and which screen follows. A typical test stores the passed levels, the
 * won stops and the car's index, then opens the map, because the map chooses its drive from those
 * values on entry. After that, waits move the clock to either side of an arrival, and taps go in
 * at map points. The car index ties the tests together: 0 is the start, 1 to 5 a house, and 11 or
 * 12 a stop.
 */
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "game/app/GameSharedService.h"
#include "game/flow/MLV_MiniGameTipLayer.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

// The points below are in picture units, twice the size of the map's own coordinates, so expectAt
// halves them: house 1 at {428, 704} is expected at (214, 352). The arrays count from 0, which
// makes kHouse[2] house 3 and kStop[1] stop 2.
constexpr Vec2 kStart = {494, 732};
constexpr Vec2 kHouse[] = {{428, 704}, {266, 610}, {382, 488}, {348, 388}, {186, 280}};
constexpr Vec2 kStop[] = {{347, 650}, {286, 526}, {464, 452}, {268, 332}};
constexpr Vec2 kBend = {204, 562};

std::string baseName(const std::string& path) {
    return path.substr(path.find_last_of('/') + 1);
}

// A null node ends this helper but not the calling test, which carries on with its next line. The
// tolerance of 0.01 absorbs float rounding after a move.
void expectAt(const engine::Node* node, Vec2 art, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->getPositionX(), art.x * 0.5f, 0.01) << what;
    EXPECT_NEAR(node->getPositionY(), art.y * 0.5f, 0.01) << what;
}

class MapTest : public FlowTest {
protected:
    // Goes through map(), so a test has to call openMap first.
    engine::Sprite* car() const { return map()->getCar(); }
    std::string carPicture() const { return car() ? baseName(car()->textureFile()) : ""; }
    // Levels count from 1 but the tags from 100, so the base of house 3 has tag 102. The picture
    // is a child of that base with tag 10, and the cast to a sprite is unchecked.
    engine::Sprite* houseFace(int level) const {
        engine::Node* base = map()->getBackground()->getChildByTag(100 + level - 1);
        return base ? static_cast<engine::Sprite*>(base->getChildByTag(10)) : nullptr;
    }
    bool stopLayerShown() const { return harness->findByClass("MLV_MiniGameTipLayer") != nullptr; }
    void tapMap(Vec2 art) { harness->tap(onMap(art)); }
};

TEST_F(MapTest, NewPlayerDrivesFromTheStartToHouseOneAndTheIntroOpensByItself) {
    openMap();
    ASSERT_NE(map(), nullptr);
    EXPECT_TRUE(map()->isCarMoving());
    expectAt(car(), kStart, "the car comes from the start point");
    // Down and to the left: the downward pictures, not flipped.
    EXPECT_EQ(carPicture(), "ui_body_1.png");
    EXPECT_FLOAT_EQ(car()->getScaleX(), 1);
    wait(0.6);
    EXPECT_NE(carPicture(), "ui_body_1.png") << "the pictures run while it drives";
    EXPECT_EQ(carIndex(), 0);
    wait(0.6);
    EXPECT_EQ(carIndex(), 1);
    EXPECT_EQ(screen(), "SceneTransition");
    EXPECT_EQ(GameSharedService::getGameInstance()->getCharactor(), 1);
    wait(0.25);
    EXPECT_EQ(screen(), "MLV_SelectLevelTipLayer");
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 1);
}

// House 1 is open without any stored key, which leaves four of the five closed. The stops are
// disabled yet still visible, since a stop is hidden by winning it and not by being out of reach.
TEST_F(MapTest, FreshStoreOpensOnlyHouseOneAndDisablesEveryStop) {
    openMap();
    EXPECT_EQ(map()->getMaxLevelPassed(), 0);
    ASSERT_EQ(map()->getHouses().count(), 5u);
    EXPECT_EQ(map()->getClosedHouses().count(), 4u);
    EXPECT_EQ(baseName(houseFace(1)->textureFile()), "ui_gk_2.png");
    for (int l = 2; l <= 5; ++l)
        EXPECT_EQ(baseName(houseFace(l)->textureFile()),
                  MLV_SelectLevelScene::housePicture(l, false));
    // The tap target is the invisible open house; the face is drawn.
    EXPECT_EQ(map()->getHouses().at(0)->getOpacity(), 0);
    ASSERT_EQ(map()->getStopItems().count(), 4u);
    for (engine::MenuItem* stop : map()->getStopItems()) {
        EXPECT_FALSE(stop->isEnabled());
        EXPECT_TRUE(stop->isVisible());
    }
}

// Where the stored keys leave the car and the road, as the map decides when entered.
TEST_F(MapTest, KeyCombinationsDecideWhereTheCarGoes) {
    // The expected columns follow from the keys. A stop is enabled when the level with its number
    // is passed, and hidden once its own key is won. Each won stop also opens one more house: with
    // levels 1 and 2 passed and stop 1 won, stops 1 and 2 are enabled, stop 1 is hidden and 4 - 1
    // = 3 houses stay closed.
    struct Case {
        const char* what;
        std::vector<int> passed, keys;
        int car;
        bool drives;
        Vec2 carAt;        // where it stands, or where it sets off from
        int closedHouses;  // after the refresh
        std::vector<bool> stopEnabled, stopVisible;
    };
    const Case cases[] = {
        {"level 1 passed: on to stop 1",
         {1},
         {},
         1,
         true,
         kHouse[0],
         4,
         {true, false, false, false},
         {true, true, true, true}},
        {"stop 1 won: on to house 2",
         {1},
         {1},
         11,
         true,
         kStop[0],
         3,
         {true, false, false, false},
         {false, true, true, true}},
        {"stop 2 not won: standing at stop 2",
         {1, 2},
         {1},
         12,
         false,
         kStop[1],
         3,
         {true, true, false, false},
         {false, true, true, true}},
        {"at house 3, not passed: standing there",
         {1, 2},
         {1, 2},
         3,
         false,
         kHouse[2],
         2,
         {true, true, false, false},
         {false, false, true, true}},
        {"all five passed: standing at house 5",
         {1, 2, 3, 4, 5},
         {1, 2, 3, 4},
         5,
         false,
         kHouse[4],
         0,
         {true, true, true, true},
         {false, false, false, false}},
        {"a stored index of 7 reads as a new car",
         {1},
         {1},
         7,
         true,
         kStart,
         3,
         {true, false, false, false},
         {false, true, true, true}},
        {"a stored index of 20 reads as a new car",
         {},
         {},
         20,
         true,
         kStart,
         4,
         {false, false, false, false},
         {true, true, true, true}},
    };
    for (const Case& c : cases) {
        // Keys are set in this loop but not cleared, so each case depends on the restart to begin
        // with an empty store. The last case, for example, expects four closed houses right after
        // a case that had opened house 2.
        stop();
        start(480, 800);
        for (int l : c.passed) setBool(GameKeys::kLevelPassed[l - 1]);
        for (int k : c.keys) setBool(GameKeys::kLevelMini[k - 1]);
        // Has to be stored before openMap, as the car's place is settled on entry.
        setInt(GameKeys::kLevelIndexCarIn, c.car);
        openMap();
        ASSERT_NE(map(), nullptr) << c.what;
        EXPECT_EQ(map()->isCarMoving(), c.drives) << c.what;
        expectAt(car(), c.carAt, c.what);
        EXPECT_EQ(map()->getClosedHouses().count(), static_cast<size_t>(c.closedHouses)) << c.what;
        for (size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(map()->getStopItems().at(n)->isEnabled(), c.stopEnabled[n]) << c.what << n;
            EXPECT_EQ(map()->getStopItems().at(n)->isVisible(), c.stopVisible[n]) << c.what << n;
        }
    }
}

TEST_F(MapTest, PassedLevelDrivesOneStretchToItsStopAndOpensThePopUp) {
    progress({1}, {}, 1);
    openMap();
    EXPECT_TRUE(map()->isCarMoving());
    // The two waits bracket the arrival: nothing has opened at 1.1 seconds, and at 1.25 the car
    // stands and the pop-up is there.
    wait(1.1);
    EXPECT_FALSE(stopLayerShown());
    wait(0.15);
    EXPECT_FALSE(map()->isCarMoving());
    EXPECT_EQ(carIndex(), 11);
    expectAt(car(), kStop[0], "at stop 1");
    auto* tip = dynamic_cast<MLV_MiniGameTipLayer*>(harness->findByClass("MLV_MiniGameTipLayer"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getStop(), 1);
    // The pop-up is laid over the running scene at order 10 and does not replace it, so the map
    // stays underneath.
    EXPECT_EQ(tip->getParent(), engine::Director::instance().getRunningScene());
    EXPECT_EQ(tip->getZOrder(), 10);
}

// Level 2 is passed and stop 2 not won, so the car leaves house 2 for stop 2. The road bends here,
// which makes two moves of 1.2 seconds each, 2.4 in all.
TEST_F(MapTest, StretchTwoTakesTwoMovesThroughTheBend) {
    progress({1, 2}, {1}, 2);
    openMap();
    expectAt(car(), kHouse[1], "sets off at house 2");
    // Down and to the left towards the bend, then down and to the right to the stop.
    EXPECT_FLOAT_EQ(car()->getScaleX(), 1);
    wait(1.2);
    expectAt(car(), kBend, "at the bend after one move");
    EXPECT_TRUE(map()->isCarMoving());
    // The second move has already begun, so the car is mirrored for driving right. The index stays
    // 2 at the bend and changes to 12 at the end of the whole stretch.
    EXPECT_FLOAT_EQ(car()->getScaleX(), -1);
    EXPECT_EQ(carIndex(), 2);
    wait(1.2);
    expectAt(car(), kStop[1], "at stop 2 after the second");
    EXPECT_EQ(carIndex(), 12);
    EXPECT_TRUE(stopLayerShown());
}

// The way from a stop to the next house has no bend, so one move of 1.2 seconds is enough.
// Arriving at a house starts the transition to its intro, with the house number stored as the
// character.
TEST_F(MapTest, WonKeyDrivesFromTheStopToTheNextHouseInOneLine) {
    progress({1}, {1}, 11);
    openMap();
    expectAt(car(), kStop[0], "sets off at stop 1");
    EXPECT_EQ(carPicture(), "ui_body_1.png");
    EXPECT_FLOAT_EQ(car()->getScaleX(), 1);
    wait(1.25);
    EXPECT_EQ(carIndex(), 2);
    EXPECT_EQ(screen(), "SceneTransition");
    EXPECT_EQ(GameSharedService::getGameInstance()->getCharactor(), 2);
}

TEST_F(MapTest, StandingAtAnUnwonStopOnlyPassedHousesAnswerTaps) {
    progress({1, 2}, {1}, 12);
    openMap();
    expectAt(car(), kStop[1], "stands at stop 2");
    // Standing at the end of stretch 2, as if come from the bend: down and to the right.
    EXPECT_EQ(carPicture(), "ui_body_1.png");
    EXPECT_FLOAT_EQ(car()->getScaleX(), -1);
    // For house 3, picture 5 is the closed face and picture 6 the open one.
    EXPECT_EQ(baseName(houseFace(3)->textureFile()), "ui_gk_5.png");
    tapMap(kHouse[2]);
    // Gives a wrongly started transition time to show before the screen is checked.
    wait(0.1);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene") << "house 3 is closed";
    // The extra tap area of house 2 counts as the house.
    tapMap({60, 700});
    EXPECT_EQ(screen(), "SceneTransition");
    wait(0.3);
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 2);
}

TEST_F(MapTest, HousesAheadOfTheCarIgnoreTapsAndAClosedHouseEndsTheSearch) {
    // The car stands at house 2, not yet passed; house 3 is open but the car has not been
    // there.
    progress({1}, {1, 2}, 2);
    openMap();
    EXPECT_FALSE(map()->isCarMoving());
    tapMap(kHouse[2]);
    wait(0.1);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    // The target index counts from 0, so 2 means house 3. It is set even when the tap leads
    // nowhere.
    EXPECT_EQ(map()->getTargetIndex(), 2) << "the tap still picks its house";
    tapMap(kHouse[0]);
    EXPECT_EQ(screen(), "SceneTransition");
}

TEST_F(MapTest, TapsDuringADriveAreIgnored) {
    progress({1, 2}, {1}, 2);
    openMap();
    ASSERT_TRUE(map()->isCarMoving());
    tapMap(kHouse[0]);
    tapMap(kHouse[1]);
    engine::MenuItem* stop2 = map()->getStopItems().at(1);
    // Shows that the stop could take a tap by its own state, so that the drive is what blocks it
    // below.
    ASSERT_TRUE(stop2->isEnabled() && stop2->isVisible());
    harness->tap(stop2->convertToWorldSpace({14, 14}));
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_FALSE(stopLayerShown());
    EXPECT_TRUE(map()->isCarMoving());
    wait(2.4);
    EXPECT_EQ(carIndex(), 12);
    // Once it stands, the stop answers again.
    harness->findByClass("MLV_MiniGameTipLayer")->removeFromParent();
    harness->advanceFrames(1);
    harness->tap(stop2->convertToWorldSpace({14, 14}));
    EXPECT_TRUE(stopLayerShown());
}

// With house 5 passed there is no further stop to drive to, so neither the car nor a house has an
// action running.
TEST_F(MapTest, AllLevelsPassedStandsAtHouseFiveWithNothingBlinking) {
    progress({1, 2, 3, 4, 5}, {1, 2, 3, 4}, 5);
    openMap();
    wait(0.5);
    for (int l = 1; l <= 5; ++l) EXPECT_EQ(houseFace(l)->numberOfRunningActions(), 0u) << l;
    EXPECT_EQ(car()->numberOfRunningActions(), 0u);
}

TEST_F(MapTest, StandingAtAHouseNotPassedBlinksIt) {
    progress({1, 2}, {1, 2}, 3);
    openMap();
    EXPECT_EQ(houseFace(3)->numberOfRunningActions(), 1u);
    std::vector<std::string> seen;
    // Samples at 0, 0.2 and 0.4 seconds fall on alternate faces of the blink: open, closed, open.
    for (int i = 0; i < 3; ++i) {
        seen.push_back(baseName(houseFace(3)->textureFile()));
        wait(0.2);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ui_gk_6.png", "ui_gk_5.png", "ui_gk_6.png"}));
}

TEST_F(MapTest, HomeButtonSlidesInAndLeadsToTheStartScene) {
    // Index 5 keeps the car standing, so no drive changes the screen while the button slides in.
    progress({1, 2, 3, 4, 5}, {}, 5);
    openMap();
    engine::MenuItem* home = map()->getHomeItem();
    ASSERT_NE(home, nullptr);
    engine::Size h = home->getContentSize();
    // Starts a full width left of the edge, out of sight, and ends with its own edges touching the
    // top left corner.
    EXPECT_FLOAT_EQ(home->getPositionX(), -h.width);
    wait(1.25);
    EXPECT_FLOAT_EQ(home->getPositionX(), h.width / 2);
    EXPECT_FLOAT_EQ(home->getPositionY(), 480 - h.height / 2);
    int sounds = effects("sub_button.wav");
    ASSERT_TRUE(harness->tapNode(home));
    EXPECT_EQ(effects("sub_button.wav"), sounds + 1);
    EXPECT_EQ(screen(), "MLV_StartScene");
}

TEST_F(MapTest, MapLayersAndStretchedBackground) {
    openMap();
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    ASSERT_EQ(scene->getChildrenCount(), 3u);
    EXPECT_EQ(scene->getChildren()[0], map());
    EXPECT_EQ(scene->getChildren()[1], map()->getLeftTopLayer());
    EXPECT_EQ(scene->getChildren()[2], map()->getColorLayer());
    engine::Size win = engine::Director::instance().winSize();
    engine::Size picture = map()->getBackground()->getContentSize();
    // Width and height are scaled separately, so the picture fills the window even when their
    // proportions differ.
    EXPECT_FLOAT_EQ(map()->getScaleX(), win.width / picture.width);
    EXPECT_FLOAT_EQ(map()->getScaleY(), win.height / picture.height);
    // The car's house-1 stand-point lands where the picture shows house 1, whatever the window.
    Vec2 house1 = map()->getBackground()->convertToWorldSpace(kHouse[0] * 0.5f);
    EXPECT_NEAR(house1.x, 214 * win.width / picture.width, 0.01);
    EXPECT_NEAR(house1.y, 352 * win.height / picture.height, 0.01);
}

TEST_F(MapTest, LookupsReadOnlyWhatTheyName) {
    openMap();
    // The argument counts stretches from 0, and negative values give 0. The gaps between results
    // are the points per stretch: 5 - 2 = 3 for the second one, which has house 2, the bend and
    // stop 2, against 2 for a straight stretch.
    EXPECT_EQ(MLV_SelectLevelScene::levelUpPointArrayStartIndex(-1), 0);
    EXPECT_EQ(MLV_SelectLevelScene::levelUpPointArrayStartIndex(0), 0);
    EXPECT_EQ(MLV_SelectLevelScene::levelUpPointArrayStartIndex(1), 2);
    EXPECT_EQ(MLV_SelectLevelScene::levelUpPointArrayStartIndex(2), 5);
    EXPECT_EQ(MLV_SelectLevelScene::levelUpPointArrayStartIndex(3), 7);
    setBool("LEVEL_3_PASSED");
    // The highest stored key decides, and it is read at the time of the call, so keys set after
    // openMap count too.
    EXPECT_EQ(map()->getMaxLevelPassed(), 3) << "lower keys do not matter";
    setBool("LEVEL_5_PASSED");
    EXPECT_EQ(map()->getMaxLevelPassed(), 5);
    setBool("LEVEL_4_MINI");
    EXPECT_TRUE(map()->bMiniGameLevelUnlocked(4));
    // Stops run from 1 to 4, so 0 and 5 lie just outside and give false.
    EXPECT_FALSE(map()->bMiniGameLevelUnlocked(0));
    EXPECT_FALSE(map()->bMiniGameLevelUnlocked(5));
}

}  // namespace
