/*
 * Exercises the box choice that can follow a mini-game in a key run. The first test creates boxes
 * directly to check their row and the draw of the winning one. The other two put the boxes over a
 * game on a three-scene stack, open one and follow what is stored, what is reported to the host
 * and how far the stack unwinds: to the start scene after a win, to the hub after a loss. Timing
 * matters, since the opening runs through a chain of states and Done works only in the last.
 */
#include <set>

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDispatcher.h"
#include "game/minigames/MiniGameMainPage.h"
#include "tests/game/minigames/whackboo/WhackFixture.h"

using engine::Vec2;

namespace {

// In these tests the stack holds the start scene at index 0, the hub at 1 and the game at 2.
class BoxSceneTest : public WhackTest {
protected:
    // The hub over the start scene and a game over the hub, as in a key run.
    void openHubAndGame() {
        push(MiniGameMainPage::scene(4, true));
        push(MiniGameWhackBooLayer::scene());
    }
    // Puts the boxes into the running scene as a child instead of pushing them, so the stack depth
    // does not change. Gives null if they could not be created, which callers must check.
    MiniGameBoxScene* addBoxes(int count) {
        engine::Node* node = MiniGameBoxScene::scene(count);
        EXPECT_NE(node, nullptr);
        if (!node) return nullptr;
        engine::Director::instance().getRunningScene()->addChild(node, 10);
        harness->advanceFrames(1);
        return boxes();
    }
    // A box that does not hold the key.
    int losingTag(MiniGameBoxScene* b) {
        // Needs two boxes or more: with a single box the tag after the first belongs to no box.
        return b->getWinningTag() == MiniGameBoxScene::kFirstBoxTag
                   ? MiniGameBoxScene::kFirstBoxTag + 1
                   : MiniGameBoxScene::kFirstBoxTag;
    }
};

// The count asked for, the count expected after limiting it to 1 to 3, and the box centres as
// fractions of the panel width. Entries of x beyond the shown count are never read.
struct LayoutCase {
    int asked;
    int shown;
    float x[3];
};

TEST_F(BoxSceneTest, BoxesStandInARowAndOneOfThemHoldsTheKey) {
    const LayoutCase cases[] = {
        {1, 1, {0.5f}},
        {2, 2, {0.3f, 0.7f}},
        {3, 3, {0.25f, 0.5f, 0.75f}},
        {0, 1, {0.5f}},  // no box would leave no way out
        {5, 3, {0.25f, 0.5f, 0.75f}},
    };
    keyRun(3);
    for (const LayoutCase& c : cases) {
        show(MiniGameWhackBooLayer::scene());
        std::set<int> winners;
        // Fixed seeds keep the draws repeatable, and forty of them are enough to see each of up to
        // three boxes win.
        for (int seed = 1; seed <= 40; ++seed) {
            srand48(seed);
            engine::RefPtr<MiniGameBoxScene> b(MiniGameBoxScene::create(c.asked));
            ASSERT_TRUE(b);
            ASSERT_EQ(b->getBoxCount(), c.shown);
            winners.insert(b->getWinningTag());
            // The layout does not depend on the draw, so it is checked for the first seed alone.
            if (seed > 1) continue;
            ASSERT_EQ(b->getBoxes().count(), size_t(c.shown));
            engine::Size p = b->getPanel()->getContentSize();
            EXPECT_EQ(b->getPanel()->getPosition(), Vec2(160, 240));
            EXPECT_EQ(picture(b->getLabel()), "zz3.png");
            EXPECT_EQ(b->getLabel()->getPosition(), Vec2(p.width * 0.5f, p.height * 0.7f));
            for (int i = 0; i < c.shown; ++i) {
                engine::MenuItem* box = b->getBoxes().at(i);
                EXPECT_EQ(box->getTag(), 10 + i);
                EXPECT_EQ(box->getParent(), b->getBoxMenu());
                EXPECT_EQ(box->getPosition(), Vec2(p.width * c.x[i], p.height * 0.3f)) << c.asked;
            }
            EXPECT_FALSE(b->getDoneMenu()->isVisible());
            EXPECT_FALSE(b->getDoneMenu()->isEnabled());
        }
        std::set<int> all;
        for (int i = 0; i < c.shown; ++i) all.insert(10 + i);
        // Equal sets show two things at once: each box can win, and no tag outside the row is ever
        // drawn.
        EXPECT_EQ(winners, all) << c.asked;
    }
}

TEST_F(BoxSceneTest, WinningBoxStoresTheKeyAndDonePopsGameAndHubInOneCall) {
    keyRun(1);
    openHubAndGame();
    // Keeps the game alive after its scene has been popped, so that its state can still be read at
    // the end.
    engine::RefPtr<MiniGameWhackBooLayer> g(game());
    engine::Scene* hub = engine::Director::instance().sceneAt(1);
    ASSERT_TRUE(g);
    ASSERT_EQ(stackDepth(), 3u);
    MiniGameBoxScene* b = addBoxes(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getWinningTag(), 10);
    wait(0.4);
    look("whackboo_boxes_choosing");
    // With one box, tag 10 must hold the key, so this tap is a certain win.
    harness->tapNode(b->getBoxMenu()->getChildByTag(10));
    EXPECT_EQ(b->getState(), MiniGameBoxScene::kOpening);
    // The menu is gone as soon as a box is picked, which rules out opening a second one.
    EXPECT_EQ(b->getBoxMenu(), nullptr);
    EXPECT_TRUE(b->isWon());
    ASSERT_NE(b->getOpenedBox(), nullptr);

    // Done does nothing before the end, not even called straight.
    b->DoneProcess(nullptr);
    EXPECT_EQ(stackDepth(), 3u);
    wait(0.7);
    EXPECT_EQ(b->getState(), MiniGameBoxScene::kRevealing);
    EXPECT_EQ(b->getOpenedBox()->getPosition(), Vec2(160, 480 * 0.35f));
    EXPECT_FALSE(store().getBoolForKey("LEVEL_1_MINI"));
    wait(0.5);
    EXPECT_EQ(b->getState(), MiniGameBoxScene::kFading);
    EXPECT_EQ(picture(b->getLabel()), "zz2.png");
    // The key was not yet stored while revealing, but it is on disk here, before Done can be used.
    // Leaving during the fade would not lose it.
    EXPECT_EQ(onDisk("LEVEL_1_MINI"), 1);
    engine::Node* key = harness->findByTexture("ui_mini_ys.png");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->getParent(), b->getPanel());
    b->DoneProcess(nullptr);
    EXPECT_EQ(stackDepth(), 3u);
    wait(0.5);
    EXPECT_EQ(b->getState(), MiniGameBoxScene::kDone);
    EXPECT_TRUE(b->getDoneMenu()->isVisible());
    look("whackboo_boxes_won");

    tapButton("done1.png");
    harness->advanceFrames(1);
    // From three scenes to one: the game and the hub go together.
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(screen(), "MLV_StartScene");
    EXPECT_EQ(hostCalls("endFlurryTimedEvent MiniGames"), 1u);
    EXPECT_EQ(hostCalls("logFlurryEvent UnlockKeySuccessful!"), 1u);
    // Both popped scenes are cleaned up: nothing of the game runs or listens any more.
    EXPECT_FALSE(g->isRunning());
    EXPECT_FALSE(g->isScheduled(&MiniGameWhackBooLayer::createWhack));
    EXPECT_FALSE(g->isScheduled(&MiniGameWhackBooLayer::updateTime));
    EXPECT_FALSE(engine::Scheduler::instance().isUpdateScheduled(g.get()));
    EXPECT_FALSE(engine::TouchDispatcher::instance().isRegistered(g->getItem(0)->getParent()));
    EXPECT_EQ(engine::Director::instance().sceneAt(1), nullptr);
    (void)hub;
    int elapsed = g->getElapsedFrames();
    wait(1);
    // A frame count that stands still for a whole second confirms that update no longer reaches
    // the game.
    EXPECT_EQ(g->getElapsedFrames(), elapsed);
}

TEST_F(BoxSceneTest, LostBoxReturnsToTheHubWithTheRecordKept) {
    keyRun(2, "LEVEL_2_MINI");
    MiniGamePropInfo* record = MiniGameSharedService::getGameInstance()->getCurrentPropInfo();
    openHubAndGame();
    MiniGameBoxScene* b = addBoxes(2);
    ASSERT_NE(b, nullptr);
    openBox(losingTag(b));
    EXPECT_FALSE(b->isWon());
    EXPECT_EQ(picture(b->getLabel()), "zz1.png");
    EXPECT_EQ(harness->findByTexture("ui_mini_ys.png"), nullptr);
    EXPECT_FALSE(store().getBoolForKey("LEVEL_2_MINI"));
    look("whackboo_boxes_lost");
    tapButton("done1.png");
    harness->advanceFrames(1);
    // A loss pops the game alone, from three scenes to two.
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    // The same record stays current, so the key can still be earned in another game.
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getCurrentPropInfo(), record);
    EXPECT_EQ(hostCalls("logFlurryEvent UnlockKeySuccessful!"), 0u);

    // The next game that reaches the target offers the boxes again.
    push(MiniGameWhackBooLayer::scene());
    // Sets the score and calls ToResult directly in place of playing a round.
    MiniGameWhackBooLayer::score = 600;
    game()->ToResult();
    wait(0.6);
    tapButton("done1.png");
    harness->advanceFrames(1);
    ASSERT_NE(boxes(), nullptr);
    EXPECT_EQ(boxes()->getBoxCount(), 2);
    // The boxes take the place of the ordinary result panel here.
    EXPECT_EQ(find<MiniGameResult>("MiniGameResult"), nullptr);
    openBox(boxes()->getWinningTag());
    EXPECT_EQ(onDisk("LEVEL_2_MINI"), 1);
}

}  // namespace
