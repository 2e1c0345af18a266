#include <gtest/gtest.h>

#include "engine/input/TouchDispatcher.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

struct Recorder : ScrollViewDelegate {
    void scrollViewDidScroll(ScrollView* v) override { offsets.push_back(v->getContentOffset().y); }
    void scrollViewDidZoom(ScrollView*) override { ++zooms; }
    std::vector<float> offsets;
    int zooms = 0;
};

// The game's kind of grid: asked before the menus in it, never swallowing.
class GridScrollView : public ScrollView {
public:
    static GridScrollView* create(Size view, Node* container) {
        auto* v = new GridScrollView();
        if (!v->initWithViewSize(view, container)) {
            delete v;
            return nullptr;
        }
        v->autorelease();
        return v;
    }
    void registerWithTouchDispatcher() override {
        TouchDispatcher::instance().addTargetedDelegate(this, -129, false);
    }
    bool touchBegan(Touch* t, Event* e) override {
        ++began;
        return ScrollView::touchBegan(t, e);
    }
    int began = 0;
};

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scene = runEmptyScene();
    }
    // A 320 x 400 view at the origin over a 1000-high container: offsets run from -600 to 0.
    ScrollView* makeView(float start) {
        ScrollView* v = ScrollView::create({320, 400});
        EXPECT_NE(v, nullptr);
        v->getContainer()->setContentSize({320, 1000});
        v->setDirection(ScrollDirection::Vertical);
        v->setDelegate(&rec);
        v->setContentOffset({0, start});
        scene->addChild(v);
        return v;
    }
    // Frames until the view comes to rest; the offsets told meanwhile.
    std::vector<float> settle(ScrollView* v) {
        size_t from = rec.offsets.size();
        for (int i = 0; i < 600 && v->isScrolling(); ++i) harness->advanceFrames(1);
        EXPECT_FALSE(v->isScrolling());
        return std::vector<float>(rec.offsets.begin() + static_cast<long>(from), rec.offsets.end());
    }
    // A fast upward swipe: 20 points a frame.
    static std::vector<Vec2> flick(float fromY, int steps) {
        std::vector<Vec2> path;
        for (int i = 0; i <= steps; ++i) path.push_back({160, fromY + 20.0f * i});
        return path;
    }
    Scene* scene = nullptr;
    Recorder rec;
};

TEST_F(ScrollViewTest, DragMovesTheContentWithTheFingerAndTellsTheDelegate) {
    ScrollView* v = makeView(-300);
    EXPECT_EQ(rec.offsets, (std::vector<float>{-300}));  // a set offset is told too
    EXPECT_EQ(v->minContainerOffset(), Vec2(0, -600));
    EXPECT_EQ(v->maxContainerOffset(), Vec2(0, 0));

    rec.offsets.clear();
    // Slow steps (10 frames apart), sideways wobble ignored by a vertical view.
    harness->drag({{160, 200}, {170, 210}, {150, 230}, {160, 260}}, 10);
    EXPECT_EQ(rec.offsets, (std::vector<float>{-290, -270, -240}));
    EXPECT_FALSE(v->isDragging());
    EXPECT_TRUE(v->isTouchMoved());
    EXPECT_FALSE(v->isScrolling());  // the finger had stopped: no glide
    EXPECT_EQ(v->getContentOffset(), Vec2(0, -240));

    // Sideways: only x follows the finger.
    v->setDirection(ScrollDirection::Horizontal);
    v->getContainer()->setContentSize({1000, 1000});
    harness->drag({{160, 200}, {130, 260}}, 10);
    EXPECT_EQ(v->getContentOffset(), Vec2(-30, -240));
}

TEST_F(ScrollViewTest, FlickGlidesSlowingDownAndStopsWithinTheLimitsTheSameEveryRun) {
    std::vector<float> runs[2];
    for (auto& run : runs) {
        scene->removeAllChildren();
        rec.offsets.clear();
        ScrollView* v = makeView(-600);
        harness->drag(flick(50, 5));  // +100 with the finger
        // Told once a move; the frame of the release already glides one step.
        ASSERT_EQ(rec.offsets.size(), 7u);
        EXPECT_EQ(rec.offsets[5], -500);
        float released = rec.offsets[5];
        EXPECT_TRUE(v->isScrolling());
        EXPECT_GT(v->getScrollVelocity().y, 600);
        run = settle(v);
        run.insert(run.begin(), rec.offsets[6]);
        ASSERT_GT(run.size(), 10u);
        float last = released, lastStep = 1e9f;
        for (float y : run) {
            float step = y - last;
            EXPECT_GT(step, 0);
            EXPECT_LE(step, lastStep + 1e-3f);  // never speeds up
            last = y;
            lastStep = step;
        }
        EXPECT_GT(last, released + 100);  // it did carry on
        EXPECT_LE(last, 0);
        EXPECT_GE(last, -600);
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(ScrollViewTest, PulledOrFlungPastTheEndItSpringsBack) {
    ScrollView* v = makeView(0);
    rec.offsets.clear();
    // Past the end the content moves at half the finger's speed.
    harness->drag({{160, 100}, {160, 140}, {160, 200}}, 10);
    ASSERT_GE(rec.offsets.size(), 2u);
    EXPECT_EQ(rec.offsets[0], 20);
    EXPECT_EQ(rec.offsets[1], 50);
    EXPECT_TRUE(v->isScrolling());
    std::vector<float> back = settle(v);
    back.insert(back.begin(), rec.offsets.begin() + 1,
                rec.offsets.end() - static_cast<long>(back.size()));
    ASSERT_GT(back.size(), 2u);
    for (size_t i = 1; i < back.size(); ++i) EXPECT_LT(back[i], back[i - 1]);
    EXPECT_EQ(back.back(), 0);

    // A flick towards the end overshoots a little, then comes back and rests on it.
    v->setContentOffset({0, -200});
    harness->drag(flick(50, 5));
    std::vector<float> flung = settle(v);
    float peak = *std::max_element(flung.begin(), flung.end());
    EXPECT_GT(peak, 0);
    EXPECT_LE(peak, 100);  // a quarter of the view at most
    EXPECT_EQ(flung.back(), 0);

    // Taken off the screen while past the end, it springs back once it returns.
    harness->drag({{160, 100}, {160, 200}}, 10);
    RefPtr<ScrollView> keep(v);
    v->removeFromParentAndCleanup(false);
    EXPECT_GT(v->getContentOffset().y, 0);
    scene->addChild(v);
    EXPECT_EQ(settle(v).back(), 0);

    // Not bounceable: the content stops at the end.
    v->setBounceable(false);
    v->setContentOffset({0, -50});
    harness->drag({{160, 100}, {160, 200}}, 10);
    EXPECT_EQ(v->getContentOffset().y, 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetsZoomAndLimitsThatFollowTheContainer) {
    ScrollView* v = makeView(-600);
    rec.offsets.clear();
    v->setContentOffset({0, -100}, true);
    harness->advanceSeconds(ScrollView::kAnimatedDuration + 0.05);
    EXPECT_EQ(rec.offsets.size(), 9u);  // one a frame over 0.15 s
    EXPECT_EQ(rec.offsets.back(), -100);
    EXPECT_FALSE(v->isScrolling());

    v->getContainer()->setContentSize({320, 300});  // now lower than the view: top-aligned
    EXPECT_EQ(v->minContainerOffset(), Vec2(0, 100));
    EXPECT_EQ(v->maxContainerOffset(), Vec2(0, 100));
    v->relocateContainer(false);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 100));

    v->setZoomScale(2);  // 600 high on screen
    EXPECT_EQ(rec.zooms, 1);
    EXPECT_EQ(v->minContainerOffset(), Vec2(-320, -200));

    // A null container is refused; a new one starts at offset 0.
    Node* old = v->getContainer();
    v->setContainer(nullptr);
    EXPECT_EQ(v->getContainer(), old);
    Layer* fresh = Layer::create();
    v->setContainer(fresh);
    EXPECT_EQ(v->getContainer(), fresh);
    EXPECT_EQ(v->getContentOffset(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideOrHiddenAreDeclinedAndSubclassesShareWithTheirMenus) {
    ScrollView* v = makeView(-300);
    rec.offsets.clear();
    harness->drag({{160, 450}, {160, 500}}, 10);  // above the 400-high view
    v->setVisible(false);
    harness->drag({{160, 200}, {160, 250}}, 10);
    EXPECT_TRUE(rec.offsets.empty());

    scene->removeAllChildren();
    Layer* cells = Layer::create();
    cells->setContentSize({320, 1000});
    std::vector<std::string> fired;
    MenuItem* cell = MenuItem::create([&](Ref*) { fired.push_back("cell"); });
    cell->setContentSize({100, 100});
    cell->setPosition(160, 700);
    Menu* menu = Menu::create({cell});
    cells->addChild(menu);
    GridScrollView* grid = GridScrollView::create({320, 400}, cells);
    ASSERT_NE(grid, nullptr);
    grid->setContentOffset({0, -500});  // the cell is at 200 on screen
    scene->addChild(grid);
    harness->tap({160, 200});
    EXPECT_EQ(grid->began, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"cell"}));

    // A view removed mid-drag forgets the finger and takes the next one.
    harness->touchDown({160, 200});
    harness->advanceFrames(1);
    RefPtr<GridScrollView> keep(grid);
    grid->removeFromParentAndCleanup(false);
    EXPECT_FALSE(grid->isDragging());
    harness->touchUp({160, 200});
    harness->advanceFrames(1);
    scene->addChild(grid);
    harness->drag({{160, 200}, {160, 230}}, 10);
    EXPECT_EQ(grid->getContentOffset().y, -470);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheView) {
    solid("panel.png", 280, 400, 0, 0, 255);
    ScrollView* v = ScrollView::create({200, 200});
    v->setPosition(20, 100);
    Sprite* panel = Sprite::create("panel.png");
    panel->setAnchorPoint({0, 0});
    v->getContainer()->addChild(panel);
    scene->addChild(v);
    harness->advanceFrames(1);
    EXPECT_EQ(Rgba(harness->pixelAt({100, 150})).b, 255);
    EXPECT_EQ(Rgba(harness->pixelAt({218, 298})).b, 255);
    EXPECT_EQ(Rgba(harness->pixelAt({250, 150})).b, 0);  // right of the view
    EXPECT_EQ(Rgba(harness->pixelAt({100, 320})).b, 0);  // above it
    v->setClippingToBounds(false);
    harness->advanceFrames(1);
    EXPECT_EQ(Rgba(harness->pixelAt({250, 150})).b, 255);
}

}  // namespace
