#include <gtest/gtest.h>

#include "engine/actions/Fade.h"
#include "tests/engine/scene/SceneFixture.h"

using namespace engine;

// A colour layer made without a colour is window-sized and fully transparent until the caller
// sets colour and opacity; a fade then darkens what lies below it, and its opacity stays its
// own (the pop-up over it is not faded with the dimmer).
TEST_F(SceneTest, DefaultColourLayerIsTransparentUntilFadedAndKeepsItsOpacityToItself) {
    Scene* scene = Scene::create();
    ColorLayer* white = ColorLayer::create({255, 255, 255, 255});
    scene->addChild(white);
    ColorLayer* dimmer = ColorLayer::create();
    ASSERT_TRUE(dimmer);
    scene->addChild(dimmer, 1);
    Sprite* panel = Sprite::createWithTexture(solidTexture("panel", 20, 20, 0, 0, 255));
    panel->setPosition(200, 200);
    dimmer->addChild(panel);
    harness->runScene(scene);

    EXPECT_EQ(dimmer->getOpacity(), 0);
    EXPECT_EQ(dimmer->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(dimmer->getContentSize(), Director::instance().winSize());
    EXPECT_EQ(Rgba(harness->pixelAt({50, 50})).r, 255);

    dimmer->runAction(FadeTo::create(0.3f, 150));
    harness->advanceFrames(18);
    EXPECT_EQ(dimmer->getOpacity(), 150);
    Rgba dimmed(harness->pixelAt({50, 50}));
    EXPECT_TRUE(near(dimmed.r, 105)) << dimmed.r;  // white under black at 150 / 255
    Rgba shown(harness->pixelAt({200, 200}));
    EXPECT_EQ(shown.b, 255);  // the panel on the dimmer is not dimmed
    EXPECT_EQ(panel->getDisplayedOpacity(), 255);
}
