#include <filesystem>
#include <string>

#include "game/app/GameSharedService.h"
#include "game/app/HostServices.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/flow/MLV_MiniGameTipLayer.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

// A new player's road through the flow screens, from the start scene on.
class FlowRoadTest : public FlowTest {
protected:
    void tapPicture(const char* picture) {
        engine::Node* image = harness->findByTexture(picture);
        ASSERT_NE(image, nullptr) << picture;
        ASSERT_TRUE(harness->tapNode(image->getParent())) << picture;
        harness->advanceFrames(1);
    }
    bool exists(const std::string& name) const {
        return std::filesystem::exists(harness->writableDir() + name);
    }
    // Start scene -> map -> (the car drives to house 1) -> intro -> play -> display scene.
    void driveToTheFirstDisplay() {
        ASSERT_EQ(screen(), "MLV_StartScene");
        wait(0.4);
        tapPicture("ui_start_1.png");
        ASSERT_EQ(screen(), "MLV_SelectLevelScene");
        EXPECT_TRUE(map()->isCarMoving());
        wait(0.6);
        look("flow_map_driving");
        wait(0.65);
        EXPECT_EQ(carIndex(), 1);
        wait(0.3);
        ASSERT_EQ(screen(), "MLV_SelectLevelTipLayer");
        look("flow_intro_1");
        tapPicture("ui_tsjm_qq_3.png");
        wait(0.65);
        // The toilet level runs; its own tests play it. Here it ends as a finished level
        // hands over, without storing its key.
        ASSERT_EQ(screen(), "MLV_StoolCleanScene");
        GameSharedService::getGameInstance()->finishedScene = 1;
        engine::Director::instance().replaceScene(
            MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
        harness->advanceFrames(1);
        ASSERT_EQ(screen(), "MLV_DisplayScene");
    }
};

TEST_F(FlowRoadTest, NewPlayerDrivesTheRoadToTheSecondHouse) {
    driveToTheFirstDisplay();
    wait(1.6);
    look("flow_display_1");
    tapPicture("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + harness->writableDir() + "0.png"), 1u);
    EXPECT_FALSE(exists("0.png")) << "the album has it: no copy stays behind";
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
    // Nothing passed yet: back on the map the car stands at house 1.
    tapPicture("ui_done_1.png");
    ASSERT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_FALSE(map()->isCarMoving());
    EXPECT_EQ(carIndex(), 1);
    wait(1.3);
    look("flow_map_standing");

    // The level, once passed, stores its key and opens its display scene; done sends the car
    // on to stop 1.
    setBool("LEVEL_1_PASSED");
    harness->tap(onMap({428, 704}));
    wait(0.3);
    ASSERT_EQ(screen(), "MLV_SelectLevelTipLayer");
    tapPicture("ui_tsjm_qq_3.png");
    wait(0.65);
    ASSERT_EQ(screen(), "MLV_StoolCleanScene");
    engine::Director::instance().replaceScene(MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MLV_DisplayScene");
    tapPicture("ui_done_1.png");
    ASSERT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_TRUE(map()->isCarMoving());
    wait(1.25);
    EXPECT_EQ(carIndex(), 11);
    ASSERT_NE(harness->findByClass("MLV_MiniGameTipLayer"), nullptr);
    wait(0.4);
    look("flow_stop_1");

    // The stop's start pushes the hub; a won key sends the car on when the hub is left.
    tapPicture("ui_mini_an_1.png");
    wait(0.65);
    ASSERT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    setBool("LEVEL_1_MINI");
    engine::Director::instance().popScene();  // the hub is left
    harness->advanceFrames(2);
    ASSERT_EQ(screen(), "MLV_SelectLevelScene");
    EXPECT_TRUE(map()->isCarMoving());
    EXPECT_EQ(map()->getClosedHouses().count(), 3u);
    wait(1.25);
    EXPECT_EQ(carIndex(), 2);
    wait(0.3);
    ASSERT_EQ(screen(), "MLV_SelectLevelTipLayer");
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 2);
}

TEST_F(FlowRoadTest, FailedAlbumSaveKeepsTheNumberAndTheNextSaveRewritesIt) {
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::Failure);
    driveToTheFirstDisplay();
    tapPicture("ui_save_1.png");
    EXPECT_TRUE(exists("0.png"));
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 0);
    auto written = std::filesystem::last_write_time(harness->writableDir() + "0.png");
    // The next save rewrites the same file before the album answers, this time with success.
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);
    wait(0.1);
    tapPicture("ui_save_1.png");
    EXPECT_GE(std::filesystem::last_write_time(harness->writableDir() + "0.png"), written);
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + harness->writableDir() + "0.png"), 2u);
    hostPictureDidSave(1);
    harness->advanceFrames(1);
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
    EXPECT_FALSE(exists("0.png")) << "saved at last: the album holds it now";
    EXPECT_FALSE(exists("1.png"));
}

}  // namespace
