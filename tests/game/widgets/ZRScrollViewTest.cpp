/*
 * Checks a popup grid picker from opening to closing by stepping a harness clock and sending it
 * touches. The delegate struct supplies the cell counts, sizes and items and records what comes
 * back, while the fixture opens the popup over a fresh scene and owns that delegate. A test sets
 * the grid's numbers before calling open(), because the rows and cells are already built when it
 * returns. After that, advancing frames drives the animations, and the assertions compare the node
 * tree with the delegate's records.
 */
#include <functional>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "engine/ui/MenuItem.h"
#include "game/widgets/ZRScrollView.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {

// A grid of plain cells that records what the picker tells it.
struct GridDelegate : ZRScrollViewDelegate {
    int count = 5;
    int perRow = 3;
    Size cell{80, 80};
    std::vector<int> tapped;
    int closes = 0;
    std::function<void(int)> onTap;
    std::function<void()> onClose;

    int numberOfCellInScrollView(ZRScrollView*) override { return count; }
    int numberOfCellInARow(ZRScrollView*) override { return perRow; }
    Size sizeOfCellInScrollView(ZRScrollView*) override { return cell; }
    // The callback holds this delegate by pointer and the index by value, so the delegate must
    // outlive the cells. The index is recorded before onTap runs, so a hook that closes the picker
    // still leaves the tap on record.
    MenuItem* itemInScrollViewAtIndex(ZRScrollView*, int i) override {
        return ImageMenuItem::create("ui_xzk_1.png", "ui_xzk_2.png", "ui_xzk_2.png",
                                     [this, i](Ref*) {
                                         tapped.push_back(i);
                                         if (onTap) onTap(i);
                                     });
    }
    void clickCloseButtonScrollView() override {
        ++closes;
        if (onClose) onClose();
    }
};

class ZRScrollViewTest : public GameTest {
protected:
    // Opens the picker over an empty scene and lets the opening run.
    ZRScrollView* open(bool settle = true) {
        // Each call starts from an empty scene, so a popup left by an earlier call in the same
        // test is not in the new tree. The frame lets the replacement settle before the popup
        // looks for a scene to join.
        Director::instance().replaceScene(Scene::create());
        harness->advanceFrames(1);
        ZRScrollView* view = nullptr;
        pop = ZRScrollView::showPopupScrollViewWithDelegate(&grid, &view);
        // Slightly longer than the 0.3 s opening, so cells are at full scale before a test touches
        // them.
        if (settle) harness->advanceSeconds(0.35);
        return view;
    }
    // A finger goes down on the node, moves up one point per frame and lifts.
    void dragUp(const Node* node, int points) {
        // Taken once, before the touch: the node scrolls along with the finger, so a centre read
        // again during the drag would count the movement twice.
        Vec2 p = Harness::worldCenter(node);
        harness->touchDown(p);
        harness->advanceFrames(1);
        // With 0 points the loop sends no moves and the gesture is a plain tap.
        for (int i = 1; i <= points; ++i) {
            harness->touchMove(p + Vec2(0, static_cast<float>(i)));
            harness->advanceFrames(1);
        }
        harness->touchUp(p + Vec2(0, static_cast<float>(points)));
        harness->advanceFrames(1);
    }

    GridDelegate grid;
    // Not an owning pointer: it is good only while the popup is in the scene, so tests that let it
    // close look it up by class name instead.
    ZRUI::ZRPopLayer* pop = nullptr;
};

TEST_F(ZRScrollViewTest, FiveCellsThreeARowGiveTwoRowsUnderTheHeaderAndOpenIn0_3s) {
    ZRScrollView* view = open(false);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->getParent(), harness->runningScene());
    EXPECT_EQ(pop->getZOrder(), 10);
    EXPECT_EQ(view->getParent(), pop);
    EXPECT_FALSE(pop->getIsSelfDismiss());
    EXPECT_EQ(pop->getOpacity(), 0);

    EXPECT_EQ(view->getRowCount(), 2);
    // Two rows of 80 plus one more 80 for the header strip give 240.
    EXPECT_FLOAT_EQ(view->getContainer()->getContentSize().height, 3 * 80);
    EXPECT_FALSE(view->isScrollEnabled());  // 240 fits the window
    Size win = Director::instance().winSize();
    EXPECT_FLOAT_EQ(view->getViewSize().height, 320 * win.height / win.width);
    // Content shorter than the view is pushed to its top: for a view 480 high the offset would be
    // 480 - 240 = 240.
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->getViewSize().height - 240);

    // Points are the top centre of each cell: x is 40 + 80 * column and y is 160 - 80 * row. Index
    // 4 is row 1, column 1, hence (120, 80).
    const Vec2 expected[] = {{40, 160}, {120, 160}, {200, 160}, {40, 80}, {120, 80}};
    ASSERT_EQ(view->getCells().count(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        MenuItem* cell = view->getCells().at(i);
        EXPECT_EQ(cell->getPosition(), expected[i]) << i;
        EXPECT_EQ(cell->getAnchorPoint(), Vec2(0.5f, 1)) << i;
        EXPECT_FLOAT_EQ(cell->getScaleX(), 0.1f) << i;
        EXPECT_EQ(cell->getParent(), view->getCellMenu());
    }
    // The cancel button sits on the header strip at the container's top.
    ASSERT_NE(view->getCancelMenu(), nullptr);
    EXPECT_EQ(view->getCancelMenu()->getParent(), view->getContainer());
    EXPECT_EQ(view->getCancelMenu()->getPosition(),
              Vec2(320 - view->getCancelItem()->getContentSize().width, 240 - 25));
    Node* strip = harness->findByTexture("ui_slt.png");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getPosition(), Vec2(160, 215));
    EXPECT_NE(harness->findByTexture("ui_choose.png"), nullptr);

    harness->advanceSeconds(0.35);
    EXPECT_EQ(pop->getOpacity(), 150);
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(view->getCells().at(i)->getScaleX(), 1) << i;
}

TEST_F(ZRScrollViewTest, RowsOfZeroCellsAreTreatedAsOne) {
    // Zero would otherwise be a divisor when rows are worked out; counted as one, 3 cells make 3
    // rows.
    grid.perRow = 0;
    grid.count = 3;
    ZRScrollView* view = open(false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getRowCount(), 3);
    EXPECT_EQ(view->getCells().count(), 3u);
}

// A scrolling grid: a drag of at most 5 points still taps the cell under it, more does not;
// the first tap after opening reaches its cell.
TEST_F(ZRScrollViewTest, ATapSurvivesADragOfFourPointsButNotOfSix) {
    struct Case {
        int points;
        bool taps;
    };
    const Case cases[] = {{0, true}, {4, true}, {6, false}};
    for (const Case& c : cases) {
        // A new delegate state also empties the tapped list, which would otherwise carry over from
        // the previous case.
        grid = GridDelegate();
        // 40 cells at 4 a row make 10 rows, 800 points before the header, which is enough to
        // scroll.
        grid.count = 40;
        grid.perRow = 4;
        ZRScrollView* view = open();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->isScrollEnabled());
        MenuItem* cell = view->getCells().at(5);
        float before = view->getContentOffset().y;
        dragUp(cell, c.points);
        EXPECT_NEAR(view->getContentOffset().y - before, static_cast<float>(c.points), 1.5f)
            << c.points;
        EXPECT_EQ(grid.tapped, c.taps ? std::vector<int>{5} : std::vector<int>{}) << c.points;
        // The lift gives the cells back.
        EXPECT_TRUE(cell->isEnabled()) << c.points;
        EXPECT_TRUE(view->getCellMenu()->isEnabled()) << c.points;
    }
}

TEST_F(ZRScrollViewTest, CellsWorkAgainAfterADragAndAnOffsetSetInCodeLeavesThemAlone) {
    grid.count = 40;
    grid.perRow = 4;
    ZRScrollView* view = open();
    ASSERT_NE(view, nullptr);
    dragUp(view->getCells().at(2), 30);
    EXPECT_TRUE(grid.tapped.empty());
    harness->advanceSeconds(2);  // any glide is over
    // A jump of 40 is well past the 5-point drag limit, but no finger is down, so the cells must
    // stay enabled.
    view->setContentOffset({0, view->getContentOffset().y - 40});
    EXPECT_TRUE(view->getCells().at(2)->isEnabled());
    ASSERT_TRUE(harness->tapNode(view->getCells().at(2)));
    EXPECT_EQ(grid.tapped, std::vector<int>{2});
}

TEST_F(ZRScrollViewTest, CancelTellsTheDelegateFirstThenClosesIn0_3s) {
    ZRScrollView* view = open();
    ASSERT_NE(view, nullptr);
    // Both start at values the expectations reject, so a callback that never ran would fail the
    // test.
    bool closingWhenTold = true;
    int soundsWhenTold = -1;
    grid.onClose = [&] {
        closingWhenTold = view->isClosing();
        soundsWhenTold = audio().playCount("sub_button.wav");
    };
    // Something added to the scene after the picker is not what the picker removes.
    Node* later = Layer::create();
    harness->runningScene()->addChild(later, 20);

    ASSERT_TRUE(harness->tapNode(view->getCancelItem()));
    EXPECT_EQ(grid.closes, 1);
    EXPECT_FALSE(closingWhenTold);
    EXPECT_EQ(soundsWhenTold, 1);
    EXPECT_TRUE(view->isClosing());
    EXPECT_FALSE(view->getCells().at(0)->isEnabled());
    ASSERT_TRUE(harness->tapNode(view->getCancelItem()));  // a second tap meanwhile
    EXPECT_EQ(grid.closes, 1);
    EXPECT_EQ(audio().playCount("sub_button.wav"), 1);
    harness->advanceSeconds(0.1);
    EXPECT_NE(harness->findByClass("ZRScrollView"), nullptr);
    // About 0.4 s after the tap, past the 0.3 s close, while the check at 0.1 s still found the
    // view.
    harness->advanceSeconds(0.3);
    EXPECT_EQ(harness->findByClass("ZRScrollView"), nullptr);
    EXPECT_EQ(harness->findByClass("ZRPopLayer"), nullptr);
    EXPECT_EQ(later->getParent(), harness->runningScene());
}

TEST_F(ZRScrollViewTest, ACellChosenThenCancelDuringTheCloseClosesOnce) {
    ZRScrollView* view = open();
    ASSERT_NE(view, nullptr);
    // Closes the picker from inside the cell's own callback. This path doesn't go through the
    // cancel button, so closes stays 0 and no button sound plays.
    grid.onTap = [view](int) { view->removePopScrollView(); };
    Node* later = Layer::create();
    harness->runningScene()->addChild(later, 20);
    ASSERT_TRUE(harness->tapNode(view->getCells().at(1)));
    EXPECT_EQ(grid.tapped, std::vector<int>{1});
    harness->advanceSeconds(0.1);
    harness->tapNode(view->getCancelItem());
    harness->tapNode(view->getCells().at(2));
    // The view is still alive 0.1 s into the close, so the pointer is valid here; a repeated
    // request must not start a second removal.
    view->removePopScrollView();
    EXPECT_EQ(grid.closes, 0);
    EXPECT_EQ(audio().playCount("sub_button.wav"), 0);
    EXPECT_EQ(grid.tapped, std::vector<int>{1});
    harness->advanceSeconds(0.4);
    EXPECT_EQ(harness->findByClass("ZRPopLayer"), nullptr);
    EXPECT_EQ(later->getParent(), harness->runningScene());
    // The one child left is the layer added later; a second removal could have taken it too.
    EXPECT_EQ(harness->runningScene()->getChildrenCount(), 1u);
}

TEST_F(ZRScrollViewTest, TheCellMenuForgetsATrackedCellWhenItLeavesTheScreen) {
    ZRScrollView* view = open();
    ASSERT_NE(view, nullptr);
    Vec2 p = Harness::worldCenter(view->getCells().at(0));
    harness->touchDown(p);
    harness->advanceFrames(1);
    ZRMenu* menu = view->getCellMenu();
    ASSERT_EQ(menu->getState(), Menu::State::TrackingTouch);
    // Removing the popup drops the tree's hold on the menu, so this reference keeps it alive for
    // the state checks that follow.
    RefPtr<ZRMenu> keep(menu);
    pop->removeFromParent();
    EXPECT_EQ(menu->getState(), Menu::State::Waiting);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    // The finger lifts only after the menu has left the scene, and the cell it pressed must not
    // fire.
    harness->touchUp(p);
    harness->advanceFrames(1);
    EXPECT_TRUE(grid.tapped.empty());
}

}  // namespace
