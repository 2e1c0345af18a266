#include <gtest/gtest.h>

#include "engine/text/TextLabel.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ControlSlider.h"
#include "engine/ui/Menu.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

// A whole test screen of widgets, drawn headless: probed here, and written out as a picture
// (SCREENSHOT_DIR) to be looked at.
TEST_F(UiTest, TestScreenOfEveryWidget) {
    framed("item.png", 100, 36, 4, {255, 255, 255}, {200, 120, 40});
    framed("item_sel.png", 100, 36, 4, {255, 255, 255}, {255, 60, 60});
    framed("item_off.png", 100, 36, 4, {120, 120, 120}, {70, 70, 70});
    framed("bg_n.png", 30, 30, 6, {255, 255, 255}, {60, 120, 220});
    framed("bg_h.png", 30, 30, 6, {255, 255, 255}, {250, 220, 40});
    framed("bg_d.png", 30, 30, 6, {110, 110, 110}, {50, 50, 50});
    framed("bg_s.png", 30, 30, 6, {255, 255, 255}, {40, 200, 90});
    solid("stripe_a.png", 300, 40, 220, 80, 160);
    solid("stripe_b.png", 300, 40, 80, 200, 220);
    solid("bar.png", 200, 16, 255, 140, 0);
    solid("thumb.png", 16, 30, 255, 255, 255);

    Scene* scene = runEmptyScene();
    scene->addChild(ColorLayer::create({30, 30, 40, 255}));

    // A menu: normal, selected and disabled items stacked with padding 1.
    ImageMenuItem* items[3];
    for (ImageMenuItem*& item : items)
        item = ImageMenuItem::create("item.png", "item_sel.png", "item_off.png", nullptr);
    Menu* menu = Menu::create({items[0], items[1], items[2]});
    ASSERT_NE(menu, nullptr);
    menu->alignItemsVerticallyWithPadding(1);
    menu->setPosition(80, 460);
    items[1]->selected();
    items[2]->setEnabled(false);
    scene->addChild(menu);

    // A button in each state, the first with a title.
    ControlButton* buttons[4];
    for (int i = 0; i < 4; ++i) {
        ControlButton* b = ControlButton::create(NineSliceSprite::create("bg_n.png"));
        b->setBackgroundSpriteForState(NineSliceSprite::create("bg_h.png"),
                                       ControlState::Highlighted);
        b->setBackgroundSpriteForState(NineSliceSprite::create("bg_d.png"), ControlState::Disabled);
        b->setBackgroundSpriteForState(NineSliceSprite::create("bg_s.png"), ControlState::Selected);
        b->setPreferredSize({70, 44});
        b->setPosition(42.5f + 78.3f * i, 360);
        scene->addChild(b);
        buttons[i] = b;
    }
    if (TextLabel* title = TextLabel::create("OK", "Marker Felt", 20))
        buttons[0]->setTitleLabel(title);
    buttons[1]->setHighlighted(true);
    buttons[2]->setEnabled(false);
    buttons[3]->setSelected(true);

    ProgressBar* progress = ProgressBar::create(Sprite::create("bar.png"));
    progress->setMidpoint({0, 0});
    progress->setBarChangeRate({1, 0});
    progress->setPercentage(60);
    progress->setPosition(160, 310);
    scene->addChild(progress);

    Sprite* track = Sprite::create("bar.png");
    track->setOpacity(80);
    ControlSlider* slider =
        ControlSlider::create(track, Sprite::create("bar.png"), Sprite::create("thumb.png"));
    slider->setPosition(160, 280);
    slider->setValue(0.3f);
    scene->addChild(slider);

    // A scroll view of stripes, scrolled part-way and clipped to 300 x 200.
    Layer* stripes = Layer::create();
    stripes->setContentSize({300, 1000});
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::create(i % 2 ? "stripe_b.png" : "stripe_a.png");
        s->setAnchorPoint({0, 0});
        s->setPosition(0, i * 50.0f);
        stripes->addChild(s);
    }
    ScrollView* view = ScrollView::create({300, 200}, stripes);
    view->setDirection(ScrollDirection::Vertical);
    view->setPosition(10, 30);
    view->setContentOffset({0, -365});
    scene->addChild(view);

    harness->advanceFrames(1);
    saveScreenshot("ui_widgets.png");

    auto colour = [&](Vec2 p) { return Rgba(harness->pixelAt(p)); };
    auto is = [](Rgba c, int r, int g, int b) {
        return near(c.r, r, 4) && near(c.g, g, 4) && near(c.b, b, 4);
    };
    // Menu items, top to bottom: normal, selected, disabled.
    EXPECT_TRUE(is(colour({80 - 30, 460 + 37}), 200, 120, 40));
    EXPECT_TRUE(is(colour({80 - 30, 460}), 255, 60, 60));
    EXPECT_TRUE(is(colour({80 - 30, 460 - 37}), 70, 70, 70));
    // Buttons: normal, highlighted, disabled, selected centres; corners keep their border.
    EXPECT_TRUE(is(colour({42.5f + 20, 360}), 60, 120, 220));
    EXPECT_TRUE(is(colour({42.5f + 78.3f, 360}), 250, 220, 40));
    EXPECT_TRUE(is(colour({42.5f + 2 * 78.3f, 360}), 50, 50, 50));
    EXPECT_TRUE(is(colour({42.5f + 3 * 78.3f, 360}), 40, 200, 90));
    EXPECT_TRUE(is(colour({42.5f - 33, 360 - 20}), 255, 255, 255));
    // Progress 60 %: orange to x 180, background past it.
    EXPECT_TRUE(is(colour({175, 310}), 255, 140, 0));
    EXPECT_TRUE(is(colour({190, 310}), 30, 30, 40));
    // Offset -365: stripe 7 (cyan) spans 15-55 on screen and shows from the view's bottom at 30,
    // the gap, then stripe 8 (pink); stripe 11 (cyan, 215-255) is cut at the view's top, 230.
    EXPECT_TRUE(is(colour({100, 28}), 30, 30, 40));
    EXPECT_TRUE(is(colour({100, 32}), 80, 200, 220));
    EXPECT_TRUE(is(colour({100, 60}), 30, 30, 40));
    EXPECT_TRUE(is(colour({100, 80}), 220, 80, 160));
    EXPECT_TRUE(is(colour({100, 228}), 80, 200, 220));
    EXPECT_TRUE(is(colour({100, 235}), 30, 30, 40));
}

}  // namespace
