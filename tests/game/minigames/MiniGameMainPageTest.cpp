/*
 * Drives the mini-game hub with simulated touches and frames, and checks its reward slot, its grid
 * of nine cells, how it tells taps from drags, its delayed close and its coin total. The hub tests
 * open it through a shared helper, find a cell by its tag, touch it at its world centre, let
 * frames run and then look at the scene stack, the reminder screen or the counter. The scroll view
 * must exist before a cell can be looked up, so the helper runs a frame first. The last two tests
 * put the scroll view on an empty scene with a delegate of their own, for a grid that fits and a
 * row length of zero.
 */
#include <string>

#include "engine/harness/LayoutCheck.h"
#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGameReminder.h"
#include "game/minigames/MiniGameScrollView.h"
#include "tests/game/minigames/MiniGameFixture.h"

using engine::Vec2;

namespace {

class HubTest : public MiniGameTest {
protected:
    // The hub pushed over the start scene, its grid built on the first frame.
    void openHub(bool keepReward = false) {
        push(MiniGameMainPage::scene(4, keepReward));
        harness->advanceFrames(1);
        // A fatal assertion leaves only this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on to use a null
        // view.
        ASSERT_NE(view(), nullptr);
    }
    MiniGameMainPage* page() const { return find<MiniGameMainPage>("MiniGameMainPage"); }
    MiniGameScrollView* view() const { return find<MiniGameScrollView>("MiniGameScrollView"); }
    // Looks a cell up by its tag, which is the game id counted from 1, not by its index. An id
    // with no cell gives null, which cellCenter passes straight on, so ask only for ids 1 to 9.
    engine::MenuItem* cell(int id) const {
        for (const auto& c : view()->getCells())
            if (c->getTag() == id) return c.get();
        return nullptr;
    }
    // The centre as it is on screen now. Scrolling moves it, so work it out again after any drag
    // instead of keeping an old value.
    Vec2 cellCenter(int id) const { return engine::Harness::worldCenter(cell(id)); }
    MiniGameReminder* reminder() const { return find<MiniGameReminder>("MiniGameReminder"); }
    // Finger down on the cell, one move by dy, lift where the finger is.
    void dragOnCell(int id, float dy) {
        Vec2 p = cellCenter(id);
        harness->touchDown(p);
        // A frame runs after each touch event, so the hub handles the press, the move and the lift
        // in separate frames.
        harness->advanceFrames(1);
        harness->touchMove(p + Vec2(0, dy));
        harness->advanceFrames(1);
        harness->touchUp(p + Vec2(0, dy));
        harness->advanceFrames(1);
    }
};

TEST_F(HubTest, FreePlayDropsTheRewardOnceAndAKeyRunKeepsIt) {
    keyRun();
    harness->advanceFrames(1);  // the record's own auto-release has run
    MiniGamePropInfo* info = MiniGameSharedService::getGameInstance()->getCurrentPropInfo();
    ASSERT_NE(info, nullptr);
    info->retain();  // the test's own hold, to see the slot's go
    // Counted with the test's own hold included, so when the slot lets go of the record the count
    // must be exactly one lower.
    int held = info->refCount();
    ASSERT_NO_FATAL_FAILURE(openHub(true));
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getCurrentPropInfo(), info);
    EXPECT_NE(button("hua1.png"), nullptr);
    EXPECT_EQ(button("hua2.png"), nullptr);
    look("minigames_hub_key");
    tapButton("x1.png");
    // The close button pops the hub after a delay of more than half a second; the next hub must
    // not be pushed before that.
    wait(0.7);

    ASSERT_NO_FATAL_FAILURE(openHub(false));
    // Opening with keepReward false empties the slot. The record itself is still alive through the
    // test's hold, so its count can be read on the next line.
    EXPECT_EQ(MiniGameSharedService::getGameInstance()->getCurrentPropInfo(), nullptr);
    EXPECT_EQ(info->refCount(), held - 1);
    info->release();
    EXPECT_NE(button("hua2.png"), nullptr);
    EXPECT_EQ(button("hua1.png"), nullptr);
    look("minigames_hub");
}

TEST_F(HubTest, GridHasNineCellsTwoARowTheLastAloneAtTheLeft) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    MiniGameScrollView* v = view();
    engine::Size win = engine::Director::instance().winSize();
    // The view is laid out 320 units wide, with the height following the window's shape: a window
    // of 480 by 800 gives 320 * 800 / 480 = 533.3.
    EXPECT_NEAR(v->getViewSize().height, 320 * win.height / win.width, 0.01);
    ASSERT_EQ(v->getCells().count(), 9u);
    EXPECT_TRUE(v->isScrollEnabled());
    // Nine cells at two a row make five rows, and the content is one row taller than that: 6 * 152
    // = 912.
    EXPECT_FLOAT_EQ(v->getContainer()->getContentSize().height, 912);
    // With y pointing up, this offset lines the top of the content up with the top of the view, so
    // the grid opens on its first row.
    EXPECT_NEAR(v->getContentOffset().y, v->getViewSize().height - 912, 0.01);
    for (int i = 0; i < 9; ++i) {
        engine::MenuItem* c = v->getCells().at(i);
        EXPECT_EQ(c->getTag(), i + 1);
        int row = i / 2, col = i % 2;
        // The columns are centred at 82.4 and 234.4. The rows go down from y = 856 for the first
        // to 248 for the fifth, where cell 9 (index 8, row 4, column 0) stands alone.
        EXPECT_FLOAT_EQ(c->getPositionX(), col * 152 + 76 + 6.4f) << i;
        EXPECT_FLOAT_EQ(c->getPositionY(), (5 - row) * 152 + 96) << i;
        EXPECT_NE(
            harness->findByTexture("MiniGames/UICommon/game" + std::to_string(i + 1) + ".png"),
            nullptr);
    }
    // Every cell starts enabled: building the grid moved the offset, which is no drag.
    for (const auto& c : v->getCells()) EXPECT_TRUE(c->isEnabled());
    EXPECT_TRUE(v->getCellMenu()->isEnabled());
}

TEST_F(HubTest, FirstTapAfterOpeningChoosesTheGame) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    harness->tap(cellCenter(3));
    harness->advanceFrames(1);
    ASSERT_NE(reminder(), nullptr);
    EXPECT_EQ(reminder()->getGameId(), 3);
    EXPECT_EQ(globle_GameId, 3);
    EXPECT_EQ(targetScore, 550);
    EXPECT_EQ(effects("button.wav"), 1);
    // The start scene, the hub and the reminder, which is pushed over the hub and does not replace
    // it.
    EXPECT_EQ(stackDepth(), 3u);
}

// The limit between a tap and a drag lies somewhere from 4 to 6 points. The 6-point drags come
// first because the 4-point one opens the reminder over the hub and ends the test's access to the
// cells.
TEST_F(HubTest, DragOfFourPointsStillTapsAndSixPointsDoesNotUntilTheFingerLifts) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    dragOnCell(1, 6);
    // Half a second of frames, so that a choice made late would still be noticed and the cells
    // have time to be enabled again.
    harness->advanceFrames(30);
    EXPECT_EQ(reminder(), nullptr);
    for (const auto& c : view()->getCells()) EXPECT_TRUE(c->isEnabled());

    // Down, a 6-point move: disabled while the finger stays.
    Vec2 p = cellCenter(2);
    harness->touchDown(p);
    harness->advanceFrames(1);
    harness->touchMove(p + Vec2(0, 6));
    harness->advanceFrames(1);
    EXPECT_FALSE(cell(2)->isEnabled());
    EXPECT_FALSE(view()->getCellMenu()->isEnabled());
    harness->touchUp(p + Vec2(0, 6));
    harness->advanceFrames(30);
    EXPECT_EQ(reminder(), nullptr);
    EXPECT_TRUE(cell(2)->isEnabled());

    dragOnCell(1, 4);
    harness->advanceFrames(1);
    ASSERT_NE(reminder(), nullptr);
    EXPECT_EQ(reminder()->getGameId(), 1);
}

TEST_F(HubTest, SlowScrollInSmallStepsPicksNoCell) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    Vec2 p = cellCenter(5);
    std::vector<Vec2> path;
    // The finger travels 40 points in all, but no single step is longer than 2. A check of the
    // last step alone would take this for a tap; the distance has to be measured from where the
    // finger went down.
    for (int i = 0; i <= 20; ++i) path.push_back(p + Vec2(0, 2.0f * i));  // 2 points a frame
    harness->drag(path);
    harness->advanceFrames(2);
    EXPECT_EQ(reminder(), nullptr);
}

TEST_F(HubTest, AFlickGlidesOnAndLeavesTheCellsWorking) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    float before = view()->getContentOffset().y;
    Vec2 p = cellCenter(3);
    harness->drag({p, p + Vec2(0, 40), p + Vec2(0, 80), p + Vec2(0, 120)});
    harness->advanceFrames(5);
    EXPECT_TRUE(view()->isScrolling());  // still gliding after the lift
    harness->advanceFrames(120);
    // The finger itself covered 120 points, so anything beyond that came from the glide after the
    // lift.
    EXPECT_GT(view()->getContentOffset().y, before + 120);
    for (const auto& c : view()->getCells()) EXPECT_TRUE(c->isEnabled());
    int visible = 0;
    // Takes the highest id whose centre is well inside the window at the new offset. Zero means
    // none was found, which no real id can be.
    for (int id = 9; id >= 1 && !visible; --id) {
        Vec2 c = cellCenter(id);
        if (c.y > 20 && c.y < 400) visible = id;
    }
    ASSERT_NE(visible, 0);
    harness->tap(cellCenter(visible));
    harness->advanceFrames(1);
    ASSERT_NE(reminder(), nullptr);
    EXPECT_EQ(reminder()->getGameId(), visible);
}

TEST_F(HubTest, CloseTwiceWithinTheDelayPopsTheHubOnce) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    ASSERT_EQ(stackDepth(), 2u);
    tapButton("x1.png");
    // Without a guard, this second tap would schedule a second pop and take the start scene off as
    // well. The extra second of waiting further down would show it.
    tapButton("x1.png");
    wait(0.5);
    EXPECT_EQ(stackDepth(), 2u);
    wait(0.2);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(hostCalls("endFlurryTimedEvent MiniGames"), 1u);
    wait(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(effects("button.wav"), 1);
}

TEST_F(HubTest, ShowsTheStoredCoinTotalAndReadsItAgainWhenItComesBackIntoView) {
    ASSERT_NO_FATAL_FAILURE(openHub());
    ASSERT_NE(page()->getCoinCounter(), nullptr);
    EXPECT_EQ(page()->getCoinCounter()->getText(), "0");  // a new player
    tapButton("x1.png");
    wait(0.7);

    store().setIntegerForKey(GameKeys::kGameCoin, 40);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(openHub());
    // This pointer stays good while the reminder is open, because the hub remains on the stack
    // beneath it.
    MiniGameCoinCounter* coins = page()->getCoinCounter();
    EXPECT_EQ(coins->getText(), "40");
    // A screen over the hub changes the total, as a round does; back in view, the hub shows it.
    harness->tapNode(cell(1));
    harness->advanceFrames(1);
    ASSERT_NE(reminder(), nullptr);
    store().setIntegerForKey(GameKeys::kGameCoin, 55);
    store().flush();
    // Writing to the store does not update a covered hub; the new total is read when the hub comes
    // back into view.
    EXPECT_EQ(coins->getText(), "40");
    tapButton("x1.png");  // the reminder's close pops it
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(coins->getText(), "55");
}

TEST_F(HubTest, ABigTotalFitsItsBoxBetweenTitleAndCloseInEveryWindow) {
    struct Window {
        int width, height;
    };
    for (Window w : {Window{480, 800}, Window{768, 1024}, Window{800, 480}}) {
        for (int total : {99999, 1234567}) {
            // A new window size needs a fresh start of the game, so each of the six combinations
            // of window and total begins from nothing and stores its total before the hub opens.
            stop();
            start(w.width, w.height);
            store().setIntegerForKey(GameKeys::kGameCoin, total);
            store().flush();
            ASSERT_NO_FATAL_FAILURE(openHub());
            std::string where = std::to_string(w.width) + "x" + std::to_string(w.height) + " " +
                                std::to_string(total);
            MiniGameCoinCounter* coins = page()->getCoinCounter();
            ASSERT_NE(coins, nullptr) << where;
            EXPECT_EQ(coins->getText(), std::to_string(total)) << where;
            engine::Rect box = engine::LayoutCheck::worldBox(coins->getBox());
            engine::Rect number = engine::LayoutCheck::worldBox(coins->getLabel());
            EXPECT_GE(number.minX(), box.minX()) << where;
            EXPECT_LE(number.maxX(), box.maxX()) << where;
            EXPECT_GE(number.minY(), box.minY()) << where;
            EXPECT_LE(number.maxY(), box.maxY()) << where;
            // These are the hub's neighbours on either side in free play; a key run shows hua1.png
            // in place of the first.
            for (const char* neighbour : {"hua2.png", "x1.png"}) {
                engine::Node* n = button(neighbour);
                ASSERT_NE(n, nullptr) << neighbour;
                EXPECT_FALSE(box.intersectsRect(engine::LayoutCheck::worldBox(n)))
                    << where << " " << neighbour;
            }
            engine::Size win = engine::Director::instance().winSize();
            EXPECT_TRUE(box.minX() >= 0 && box.maxX() <= win.width && box.maxY() <= win.height)
                << where;
            // The title stays uncovered and the number with it.
            for (const auto& p : harness->checkLayout())
                EXPECT_EQ(p.describe().find("MiniGameCoinCounter"), std::string::npos)
                    << where << ": " << p.describe();
            // One picture a window is enough, and the width alone keeps the three file names
            // apart.
            if (total == 99999) look("minigames_hub_coins_" + std::to_string(w.width));
        }
    }
}

// A grid of its own size, to see the cases the hub's numbers do not reach.
class SmallGrid : public MiniGameScrollViewDelegate {
public:
    SmallGrid(int count, int perRow) : count_(count), perRow_(perRow) {}
    int numberOfCellInScrollView(MiniGameScrollView*) override { return count_; }
    int numberOfCellInARow(MiniGameScrollView*) override { return perRow_; }
    engine::Size sizeOfCellInScrollView(MiniGameScrollView*) override { return {100, 100}; }
    engine::MenuItem* itemInScrollViewAtIndex(MiniGameScrollView*, int i) override {
        // Each item writes its index into this object through the captured pointer, so the grid
        // must be alive whenever a cell is tapped.
        auto* item = engine::ImageMenuItem::create("MiniGames/UICommon/gbar1.png", "",
                                                   [this, i](engine::Ref*) { tapped = i; });
        return item;
    }
    // Holds the index from 0 of the last cell tapped, or -1 before the first tap.
    int tapped = -1;

private:
    int count_, perRow_;
};

TEST_F(HubTest, GridThatFitsDoesNotScrollAndItsCellsAreTappedDirectly) {
    SmallGrid grid(3, 3);  // two rows of 100 in a view over 500 high
    show(engine::Scene::create());
    ASSERT_NE(MiniGameScrollView::showPopupScrollViewWithDelegate(&grid), nullptr);
    harness->advanceFrames(1);
    ASSERT_NE(view(), nullptr);
    EXPECT_FALSE(view()->isScrollEnabled());
    ASSERT_EQ(view()->getCells().count(), 3u);
    // No frame is run between this tap and the check, so the cell has to answer within the tap
    // itself.
    harness->tap(engine::Harness::worldCenter(view()->getCells().at(1)));
    EXPECT_EQ(grid.tapped, 1);
}

TEST_F(HubTest, RowOfZeroCellsCountsAsOneCellARow) {
    SmallGrid grid(3, 0);
    show(engine::Scene::create());
    ASSERT_NE(MiniGameScrollView::showPopupScrollViewWithDelegate(&grid), nullptr);
    harness->advanceFrames(1);
    ASSERT_EQ(view()->getCells().count(), 3u);
    // One cell a row gives three rows, plus the extra one: 4 * 100 = 400. Two a row would have
    // given 300.
    EXPECT_FLOAT_EQ(view()->getContainer()->getContentSize().height, 400);
    EXPECT_FLOAT_EQ(view()->getCells().at(2)->getPositionX(), 50 + 6.4f);
}

}  // namespace
