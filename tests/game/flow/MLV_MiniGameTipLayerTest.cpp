/*
 * Checks the pop-up that opens when the map's car arrives at a mini-game stop. arriveAtStop writes
 * the progress first, opens the map so that the car drives by itself, and waits until the pop-up
 * has settled; the scene tests then tap its panel or the map around it. The stop decides which key
 * and how many boxes the mini-game hub is given, and the reward table is also checked directly,
 * without a scene.
 */
#include <string>

#include "game/app/MiniGameSharedService.h"
#include "game/flow/MLV_MiniGameTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

class StopTest : public FlowTest {
protected:
    // The map with the car at stop `stop`, its pop-up opened by the arrival.
    void arriveAtStop(int stop) {
        // Passes the levels up to the stop and wins the keys of the earlier stops, but not this
        // stop's own key, so the car halts here. For stop 2 that is levels 1 and 2 and the first
        // key. All of it must be stored before openMap, which starts from these values.
        for (int l = 1; l <= stop; ++l) setBool(GameKeys::kLevelPassed[l - 1]);
        for (int k = 1; k < stop; ++k) setBool(GameKeys::kLevelMini[k - 1]);
        // The car starts at the house with the stop's number and ends at index 10 + stop: from
        // house 2 it drives to 12.
        setInt(GameKeys::kLevelIndexCarIn, stop);
        openMap();
        // The way to stop 2 takes longer than the others, hence its own wait.
        wait(stop == 2 ? 2.45 : 1.25);
        ASSERT_EQ(carIndex(), 10 + stop);
        ASSERT_NE(tip(), nullptr);
        wait(0.35);  // the panel has grown, the dimmer has faded in
    }
    MLV_MiniGameTipLayer* tip() const {
        return dynamic_cast<MLV_MiniGameTipLayer*>(harness->findByClass("MLV_MiniGameTipLayer"));
    }
    // Takes the i-th child of the first Menu in the panel. The cast is unchecked, so that menu may
    // hold nothing but menu items. The result is null if the panel has no menu.
    engine::MenuItem* panelButton(size_t i) const {
        for (engine::Node* child : tip()->getPanel()->getChildren())
            if (std::string(child->className()) == "Menu")
                return static_cast<engine::MenuItem*>(child->getChildren().at(i));
        return nullptr;
    }
    // Start and close are told apart only by their order in the menu; adding an item before them
    // would shift both.
    engine::MenuItem* startButton() const { return panelButton(0); }
    engine::MenuItem* closeButton() const { return panelButton(1); }
};

TEST_F(StopTest, DimmerCoversTheWindowAndThePanelGrowsIn) {
    // A tall phone, and a window wider than the reference shape (the pop-up is scaled down).
    for (engine::Size window : {engine::Size(480, 800), engine::Size(600, 800)}) {
        // The window size is fixed at the start, so each size needs a fresh run, and arriveAtStop
        // stores the progress again for it.
        stop();
        start(static_cast<int>(window.width), static_cast<int>(window.height));
        arriveAtStop(1);
        look("flow_stop_" + std::to_string(static_cast<int>(window.width)));
        engine::Layer* dimmer = tip()->getDimmer();
        ASSERT_NE(dimmer, nullptr);
        EXPECT_EQ(dimmer->getOpacity(), 150);
        engine::Size win = engine::Director::instance().winSize();
        // Its corners are the window's corners.
        Vec2 low = dimmer->convertToWorldSpace({0, 0});
        // Converting the far corner to world space includes the scale of all parents, so the check
        // also holds where the pop-up as a whole is shrunk.
        Vec2 high = dimmer->convertToWorldSpace(
            {dimmer->getContentSize().width, dimmer->getContentSize().height});
        EXPECT_NEAR(low.x, 0, 0.01) << window.width;
        EXPECT_NEAR(low.y, 0, 0.01) << window.width;
        EXPECT_NEAR(high.x, win.width, 0.01) << window.width;
        EXPECT_NEAR(high.y, win.height, 0.01) << window.width;
        EXPECT_FLOAT_EQ(tip()->getPanel()->getScale(), 1.0f);
        EXPECT_EQ(tip()->getPanel()->getPosition(), Vec2(160, 240));
        EXPECT_FALSE(tip()->getPopLayer()->getIsSelfDismiss());
        if (window.width == 480) {
            // On a phone this is the size the screen was composed for.
            float tall = 320 * win.height / win.width;
            EXPECT_NEAR(dimmer->getContentSize().width, 320, 0.01);
            EXPECT_NEAR(dimmer->getContentSize().height, tall, 0.01);
            EXPECT_NEAR(dimmer->getPositionY(), 480 - tall, 0.01);
        }
    }
}

TEST_F(StopTest, PopUpKeepsTheMapBeneathFromHearingTaps) {
    arriveAtStop(1);
    // House 1 lies beside the panel; the car has been there, so it would open the intro.
    harness->tap(onMap({428, 704}));
    // A point in the window's corner, on the dimmer and outside the panel: it must not dismiss the
    // pop-up either.
    harness->tap({5, 5});
    // Leaves time for a scene change to show, in case one of the taps got through.
    wait(0.3);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_NE(tip(), nullptr);
}

TEST_F(StopTest, CloseLeavesTheCarAtTheStopAndTheIconOpensItAgain) {
    arriveAtStop(1);
    // Earlier sounds are counted first, so only the one made by the close button is checked.
    int sounds = effects("sub_button.wav");
    ASSERT_TRUE(harness->tapNode(closeButton()));
    EXPECT_EQ(effects("sub_button.wav"), sounds + 1);
    EXPECT_EQ(tip(), nullptr);
    EXPECT_EQ(carIndex(), 11);
    // Stops count from 1 and the list from 0. The icon must stay usable, as it is the way back to
    // the game after closing.
    engine::MenuItem* icon = map()->getStopItems().at(0);
    EXPECT_TRUE(icon->isEnabled());
    ASSERT_TRUE(harness->tapNode(icon));
    ASSERT_NE(tip(), nullptr);
    EXPECT_EQ(tip()->getStop(), 1);
}

TEST_F(StopTest, StartPushesTheHubWithTheStopsKeyOnce) {
    arriveAtStop(2);
    engine::MenuItem* start = startButton();
    ASSERT_TRUE(harness->tapNode(start));
    EXPECT_FALSE(start->isEnabled());
    // The result is ignored on purpose, since the item is disabled by now; what counts is that no
    // second hub is pushed.
    harness->tapNode(start);
    // The hub comes with a delay: not yet after 0.5 s, there after 0.65 s. The later wait of one
    // second would reveal a second push.
    wait(0.5);
    EXPECT_EQ(engine::Director::instance().sceneCount(), 1u);
    wait(0.15);
    EXPECT_EQ(engine::Director::instance().sceneCount(), 2u);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    // The hub learns what is to be won through this shared service, so the reward must be set by
    // the time it opens.
    MiniGamePropInfo* info = MiniGameSharedService::getGameInstance()->getCurrentPropInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getKeyName(), "LEVEL_2_MINI");
    EXPECT_EQ(info->getBoxNum(), 2);
    EXPECT_EQ(info->getPicName(), "ui_mini_ys.png");
    EXPECT_EQ(hostCalls("logFlurryTimedEvent MiniGames"), 1u);
    EXPECT_EQ(hostCalls("logFlurryEvent MiniGamesToUnlockLevels"), 1u);
    wait(1);
    EXPECT_EQ(engine::Director::instance().sceneCount(), 2u);
    // Back on the map the pop-up is gone; without the key the car stays at the stop.
    engine::Director::instance().popScene();  // the hub is left
    harness->advanceFrames(2);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_EQ(tip(), nullptr);
    EXPECT_FALSE(map()->isCarMoving());
    EXPECT_EQ(carIndex(), 12);
}

TEST_F(StopTest, RewardTable) {
    struct Case {
        int stop;
        const char* key;
        int boxes;
    };
    // The boxes rise with the stop up to 3, so stop 4 also gets 3. Numbers outside 1 to 4 give an
    // empty key and 3 boxes, which makes 0 and 5 valid input rather than an error.
    for (const Case& c :
         {Case{1, "LEVEL_1_MINI", 1}, Case{2, "LEVEL_2_MINI", 2}, Case{3, "LEVEL_3_MINI", 3},
          Case{4, "LEVEL_4_MINI", 3}, Case{0, "", 3}, Case{5, "", 3}}) {
        MLV_MiniGameTipLayer::Reward r = MLV_MiniGameTipLayer::rewardForStop(c.stop);
        EXPECT_EQ(r.keyName, c.key) << c.stop;
        EXPECT_EQ(r.boxes, c.boxes) << c.stop;
    }
}

}  // namespace
