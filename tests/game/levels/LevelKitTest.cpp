/*
 * Checks the helpers that levels use to hand a tool to the child and to celebrate a finished
 * level, and keeps the level sources short. The fixture puts an empty layer on the running scene;
 * each test adds to it, then advances an exact number of frames or seconds and compares scales,
 * positions and callback records with the expected timeline. At 60 frames a second, 18 frames are
 * 0.3 s. The last test needs no engine and only reads files from the source tree.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/levels/LevelKit.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

class LevelKitTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(LevelKitTest, HandOverLightsTheToolAndPulsesItForever) {
    KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName("xmt_tool_mb.png");
    ASSERT_NE(tool, nullptr);
    tool->setTouchEnabled(false);
    tool->setColor(Color3B(50, 50, 50));
    tool->setScale(0.6f);
    layer->addChild(tool);

    // The pulse goes up to 0.8 and back to 0.6, here with the default pause and endless repeat.
    // The vector places the sparkle as a fraction of the tool's size, so on a tool 100 wide 0.2
    // means x 20.
    handOverTool(tool, ToolPulse{0.8f, 0.6f}, Vec2(0.2f, 0.9f));
    EXPECT_TRUE(tool->isTouchEnabled());
    EXPECT_EQ(tool->getColor().r, 255);
    EXPECT_EQ(tool->getColor().b, 255);
    auto* sparkle = dynamic_cast<ParticleSystem*>(harness->findByClass("ParticleSystem"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_EQ(sparkle->getParent(), tool);
    EXPECT_EQ(sparkle->getZOrder(), 11);
    EXPECT_TRUE(sparkle->isAutoRemoveOnFinish());
    EXPECT_NEAR(sparkle->getPosition().x, 0.2f * tool->getContentSize().width, 1e-3);
    EXPECT_NEAR(sparkle->getPosition().y, 0.9f * tool->getContentSize().height, 1e-3);

    harness->advanceFrames(18);  // 0.3 s up
    EXPECT_NEAR(tool->getScale(), 0.8f, 1e-3);
    harness->advanceFrames(6 + 18);  // the pause, then 0.3 s down
    EXPECT_NEAR(tool->getScale(), 0.6f, 1e-3);
    harness->advanceSeconds(5);
    // The endless pulse counts as one running action, however many rounds it has played.
    EXPECT_EQ(tool->numberOfRunningActions(), 1u);  // still pulsing
}

TEST_F(LevelKitTest, HandOverCanPulseAFewTimesAndLeaveTouchAlone) {
    KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName("xmt_tool_mb.png");
    ASSERT_NE(tool, nullptr);
    tool->setTouchEnabled(false);
    layer->addChild(tool);

    // The last two pulse values are the pause and the number of pulses, and the final false keeps
    // the helper from enabling touch.
    handOverTool(tool, ToolPulse{0.7f, 1.0f, 0, 2}, Vec2(0.5f, 0.5f), false);
    EXPECT_FALSE(tool->isTouchEnabled());
    harness->advanceFrames(18);
    EXPECT_NEAR(tool->getScale(), 0.7f, 1e-3);
    // Two pulses take 72 frames, 18 up and 18 down each; 18 have passed, so 54 remain.
    harness->advanceFrames(18 * 3);  // two pulses of 0.6 s, no pause
    EXPECT_NEAR(tool->getScale(), 1.0f, 1e-3);
    EXPECT_EQ(tool->numberOfRunningActions(), 0u);
    handOverTool(nullptr, ToolPulse{0.7f, 1.0f});  // logs only
}

TEST_F(LevelKitTest, BalloonsRiseAndReportEachOneAfterItIsRemoved) {
    std::vector<int> counts;
    std::vector<size_t> left;
    // Recording the child count inside the callback shows the order: the first report already sees
    // three balloons, so removal comes before the call.
    playBalloonCelebration(layer, [&](int finished) {
        counts.push_back(finished);
        left.push_back(layer->getChildrenCount());
    });
    EXPECT_EQ(audio().playCount("cheer.mp3"), 1);
    ASSERT_EQ(layer->getChildrenCount(), 4u);
    Node* third = harness->findByTexture("ui_qiqiu_5.png");
    ASSERT_NE(third, nullptr);
    EXPECT_FLOAT_EQ(third->getPosition().x, 192);
    EXPECT_FLOAT_EQ(third->getPosition().y, 0);
    // With the anchor on its top edge and y at 0, the balloon starts just below the screen.
    EXPECT_FLOAT_EQ(third->getAnchorPoint().y, 1);

    harness->advanceSeconds(1.0);  // balloon 3 is rising and flapping
    EXPECT_GT(third->getPosition().y, 0);
    // Flapping swaps pictures 5 and 6 on the same balloon.
    EXPECT_NE(harness->findByTexture("ui_qiqiu_6.png"), nullptr);

    harness->advanceSeconds(0.75);  // 1.75 s: none has finished yet
    EXPECT_TRUE(counts.empty());
    harness->advanceSeconds(0.1);  // 1.85 s: balloon 3 is done
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(left[0], 3u);
    harness->advanceSeconds(0.4);  // every balloon ends by 2.1 s
    // The callback receives how many balloons have finished, not which one: balloon 3 ends first
    // and reports 1.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(left.back(), 0u);
}

TEST_F(LevelKitTest, BalloonsCanStayWhereTheyRose) {
    int last = 0;
    playBalloonCelebration(
        layer, [&](int finished) { last = finished; }, false);
    harness->advanceSeconds(2.2);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(layer->getChildrenCount(), 4u);
    // The first balloon may have stopped on either of its two flapping pictures.
    Node* first = harness->findByTexture("ui_qiqiu_1.png");
    if (!first) first = harness->findByTexture("ui_qiqiu_2.png");
    ASSERT_NE(first, nullptr);
    // The anchor is the top edge, so the balloon ends with its bottom edge at 480: one 100 high
    // would stop at y 580.
    EXPECT_NEAR(first->getPosition().y, 480 + first->getContentSize().height, 1e-3);
    playBalloonCelebration(nullptr, nullptr);  // logs only
}

// A level is split by its steps into files of one concern each; none grows past 500 lines.
TEST(LevelFilesTest, NoSourceFileOfTheLevelsIsOver500Lines) {
    namespace fs = std::filesystem;
    const fs::path levels = fs::path(CAREKIDS_SOURCE_DIR) / "game" / "levels";
    int files = 0;
    // The iterator lists only this folder's direct entries and does not descend into subfolders.
    for (const auto& entry : fs::directory_iterator(levels)) {
        std::ifstream in(entry.path());
        int lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        ++files;
        EXPECT_LE(lines, 500) << entry.path().filename().string();
    }
    // Without a minimum count, an empty folder would pass with nothing checked.
    EXPECT_GT(files, 10);
}
