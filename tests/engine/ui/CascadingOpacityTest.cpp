#include <gtest/gtest.h>

#include "engine/actions/Fade.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

// Fading a scroll view or a menu fades everything in it: the container, the menu, the items'
// pictures and what the items carry. A colour layer's fade stays its own.
TEST_F(UiTest, FadingAScrollViewOrAMenuFadesTheItemsInIt) {
    solid("cell", 40, 40, 255, 255, 255);
    solid("badge", 10, 10, 255, 0, 0);
    Scene* scene = runEmptyScene();
    ColorLayer* dimmer = ColorLayer::create({0, 0, 0, 150});
    scene->addChild(dimmer);
    Size win = Director::instance().winSize();
    ScrollView* view = ScrollView::create(win);
    ASSERT_TRUE(view);
    dimmer->addChild(view);
    ImageMenuItem* cell = ImageMenuItem::create("cell", "", [](Ref*) {});
    ASSERT_TRUE(cell);
    Sprite* badge = Sprite::create("badge");
    cell->addChild(badge);
    Menu* menu = Menu::create({cell});
    cell->setPosition(100, 100);
    view->getContainer()->addChild(menu);
    harness->advanceFrames(1);
    Node* picture = cell->getChildren().front();
    EXPECT_EQ(picture->getDisplayedOpacity(), 255);  // not dimmed by the colour layer

    view->runAction(FadeTo::create(0.3f, 0));
    harness->advanceFrames(9);  // half-way
    EXPECT_TRUE(near(picture->getDisplayedOpacity(), 128)) << int(picture->getDisplayedOpacity());
    EXPECT_TRUE(near(badge->getDisplayedOpacity(), 128)) << int(badge->getDisplayedOpacity());
    harness->advanceFrames(9);
    EXPECT_EQ(picture->getDisplayedOpacity(), 0);
    EXPECT_EQ(badge->getDisplayedOpacity(), 0);
    EXPECT_EQ(Rgba(harness->pixelAt({100, 100})).r, 0);  // nothing of the cell is drawn

    view->setOpacity(255);
    menu->setOpacity(64);
    harness->advanceFrames(1);
    EXPECT_EQ(picture->getDisplayedOpacity(), 64);
    EXPECT_EQ(badge->getDisplayedOpacity(), 64);
    EXPECT_EQ(dimmer->getDisplayedOpacity(), 150);
}
