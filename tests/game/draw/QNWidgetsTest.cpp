/*
 * Builds the sticker, drop-down and plus-button widgets directly and checks their geometry,
 * pixels, timing and events. Tests that need a screen first swap the fixture's display scene for a
 * plain grey one and add the widget to it. Sticker pixels are then read from a captured frame at
 * design points, while the drop-down test advances a set number of frames and reads the panel
 * between them. Those frame counts tie its figures to the harness's frame length.
 */
#include <vector>

#include "engine/render/Texture.h"
#include "game/draw/QNDropDownPopLayer.h"
#include "game/draw/QNPlusControlButton.h"
#include "game/draw/QNSticker.h"
#include "tests/game/draw/StudioFixture.h"

using engine::Vec2;
using QuilloDraw::QNSticker;

namespace {

// An opaque white sprite of w x h points (one texture pixel a point).
engine::Sprite* whiteBox(int w, int h) {
    // The cast comes first so that the whole product is computed in size_t, not int; 100 x 30
    // points need 12000 bytes.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    engine::RefPtr<engine::Image> image(engine::Image::createWithRawData(rgba.data(), w, h, true));
    return engine::Sprite::createWithTexture(engine::Texture::createWithImage(image.get()));
}

constexpr engine::Color4F kBorder(0.42f, 0.15f, 0.04f, 1.0f);
constexpr engine::Color4F kShadow(0, 0, 0, 0.2f);

class HideRecorder : public engine::Ref {
public:
    // The cast is unchecked, so register this only with a QNDropDownPopLayer that passes itself as
    // the argument. The height is sampled inside the call, which is what shows whether the notice
    // comes before the panel moves.
    void willHide(engine::Ref* pop) {
        ++calls;
        auto* layer = static_cast<QuilloDraw::QNDropDownPopLayer*>(pop);
        panelYAtCall = layer->getSubNode()->getPosition().y;
    }
    int calls = 0;
    float panelYAtCall = 0;
};

}  // namespace

class QNWidgetsTest : public StudioTest {
protected:
    // A plain grey screen to put widgets on.
    engine::Scene* grey() {
        // Takes the place of the display scene that StudioTest::SetUp started. The frame lets the
        // replacement take effect before a test adds widgets or captures the screen.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::ColorLayer::create(engine::Color4B(128, 128, 128, 255)));
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
        return scene;
    }
};

TEST_F(QNWidgetsTest, StickerSizesFollowBorderAndShadow) {
    QNSticker* title = QNSticker::create(whiteBox(100, 30), 3, kBorder, {3, -3}, kShadow);
    ASSERT_NE(title, nullptr);
    // The border adds 3 on both sides and the shadow's offset adds its absolute value once per
    // axis: 100 + 2 * 3 + 3 = 109 and 30 + 2 * 3 + 3 = 39. The border and shadow pictures leave
    // out the offset, hence 106 x 36.
    EXPECT_EQ(title->getContentSize(), engine::Size(109, 39));
    EXPECT_EQ(title->getBorderTexture()->getContentSize(), engine::Size(106, 36));
    EXPECT_EQ(title->getShadowTexture()->getContentSize(), engine::Size(106, 36));

    // With no border width and no offset neither picture is made, even though both colours are
    // given, so the sprite is the only child.
    QNSticker* plain = QNSticker::create(whiteBox(100, 30), 0, kBorder, {0, 0}, kShadow);
    EXPECT_EQ(plain->getContentSize(), engine::Size(100, 30));
    EXPECT_EQ(plain->getBorderTexture(), nullptr);
    EXPECT_EQ(plain->getShadowTexture(), nullptr);
    EXPECT_EQ(plain->getChildren().size(), 1u);
}

TEST_F(QNWidgetsTest, StickerDrawsOutlineAndShadowAroundItsSprite) {
    engine::Scene* scene = grey();
    QNSticker* sticker = QNSticker::create(whiteBox(40, 20), 3, kBorder, {3, -3}, kShadow);
    ASSERT_NE(sticker, nullptr);
    sticker->setPosition(160, 240);
    scene->addChild(sticker, 1);
    harness->advanceFrames(1);
    engine::RefPtr<engine::Image> frame(harness->capture());
    // The sticker is 49 x 29: the sprite's centre lies at (158.5, 241.5), the shadow's 3 to
    // the right and 3 lower.
    EXPECT_TRUE(close(at(frame.get(), {158.5f, 241.5f}), {255, 255, 255}, 8));
    // kBorder in bytes: 0.42, 0.15 and 0.04 times 255 give about 107, 38 and 10.
    const engine::Color3B brown{107, 38, 10};
    // One point in the middle of each 3-point border strip, or close to it: the border spans x
    // 135.5 to 181.5 and the sprite 138.5 to 178.5, so 137 and 180 fall between them.
    for (Vec2 p : {Vec2(137, 241.5f), Vec2(158.5f, 253.5f), Vec2(180, 241.5f), Vec2(158.5f, 230)})
        EXPECT_TRUE(close(at(frame.get(), p), brown, 16))
            << p.x << "," << p.y << at(frame.get(), p);
    // Shadow alone (beyond the border, right and below): the grey darkened by a fifth.
    for (Vec2 p : {Vec2(183.5f, 238), Vec2(165, 226.5f)})
        EXPECT_TRUE(close(at(frame.get(), p), {102, 102, 102}, 8))
            << p.x << "," << p.y << at(frame.get(), p);
    EXPECT_TRUE(close(at(frame.get(), {200, 240}), {128, 128, 128}, 2));
    EXPECT_TRUE(close(at(frame.get(), {133, 245}), {128, 128, 128}, 2));  // no shadow up-left

    // The colour reaches the sprite and both pictures.
    sticker->setColor({255, 0, 0});
    EXPECT_EQ(sticker->getSprite()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(sticker->getBorderTexture()->getSprite()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(sticker->getShadowTexture()->getSprite()->getColor(), engine::Color3B(255, 0, 0));
}

TEST_F(QNWidgetsTest, DropDownBouncesToItsPlaceInPointFourSeconds) {
    engine::Scene* scene = grey();
    engine::Size win = engine::Director::instance().winSize();
    auto* pop = QuilloDraw::QNDropDownPopLayer::create(win.width, win.height);
    engine::RefPtr<QuilloDraw::QNDropDownPopLayer> hold(pop);  // read after its removal
    engine::Node* panel = engine::Node::create();
    panel->setContentSize({200, 100});
    pop->setSubNode(panel);
    EXPECT_FLOAT_EQ(panel->getPosition().y, win.height) << "waits above the top edge";
    scene->addChild(pop, 10);
    // The panel is placed by its lower left corner, so centring it subtracts its height before
    // halving. The x of 60 expected below is likewise (320 - 200) / 2 for a window 320 points
    // wide.
    float rest = (win.height - 100) / 2;
    pop->show(true);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 0.9f);
    // Three equal steps in 0.4 s take 8 frames each at 60 frames a second.
    harness->advanceFrames(8);  // one step: 60 below its place
    EXPECT_NEAR(panel->getPosition().y, rest - 60, 1.0f);
    harness->advanceFrames(8);  // two: 40 above
    EXPECT_NEAR(panel->getPosition().y, rest + 40, 1.0f);
    harness->advanceFrames(8);  // 0.4 s: at rest, unsquashed
    EXPECT_FLOAT_EQ(panel->getPosition().y, rest);
    EXPECT_FLOAT_EQ(panel->getPosition().x, 60);
    EXPECT_FLOAT_EQ(panel->getScaleY(), 1.0f);
    EXPECT_EQ(pop->getMaskLayer()->getOpacity(), 90);

    engine::RefPtr<HideRecorder> recorder(new HideRecorder());
    // The RefPtr holds its own reference, so giving up the one from new leaves it the sole owner.
    recorder->release();
    pop->setWillHideTarget(recorder.get(), QuilloDraw::qnSelector(&HideRecorder::willHide));
    pop->hide(true, true);
    // No frame has run since hide, so the notice must have been sent from within that call.
    EXPECT_EQ(recorder->calls, 1);
    EXPECT_FLOAT_EQ(recorder->panelYAtCall, rest) << "called before the panel leaves";
    // Halfway through the hide the layer must still be attached; the second wait brings the total
    // to 25 frames, one more than the 24 of a 0.4 s animation.
    harness->advanceFrames(12);
    EXPECT_NE(pop->getParent(), nullptr);
    harness->advanceFrames(13);
    EXPECT_EQ(pop->getParent(), nullptr) << "removed once hidden";
}

TEST_F(QNWidgetsTest, PlusButtonDisabledByItsTouchDownStaysDisabled) {
    engine::Scene* scene = grey();
    // The frames must be in the cache before the sprites below are created from their names.
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("DrawResources/ui/draw.plist");
    auto* cell = QuilloDraw::QNPlusControlButton::create();
    cell->setBackgroundSpriteForState(
        engine::NineSliceSprite::createWithSpriteFrameName("draw_xkd.png"),
        engine::ControlState::Normal);
    cell->setBackgroundSpriteForState(
        engine::NineSliceSprite::createWithSpriteFrameName("draw_xjd.png"),
        engine::ControlState::Disabled);
    cell->setPreferredSize({60, 44});
    EXPECT_EQ(cell->getDefaultTouchPriority(), -128);
    cell->setPosition(160, 240);
    int downs = 0, ups = 0;
    cell->addHandler(engine::kControlEventTouchDown, [&](engine::Ref*, engine::ControlEvent) {
        ++downs;
        // Disabling the button inside its own touch-down handler is the case under test: the
        // finger is still down, and its release must neither send an up event nor set the button
        // back to normal.
        cell->setEnabled(false);  // the owner makes it the selected cell
    });
    cell->addHandler(engine::kControlEventTouchUpInside | engine::kControlEventTouchUpOutside,
                     [&](engine::Ref*, engine::ControlEvent) { ++ups; });
    scene->addChild(cell, 1);
    harness->advanceFrames(1);
    harness->tap({160, 240});
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(cell->getState(), engine::ControlState::Disabled);
    EXPECT_FALSE(cell->isPushed());
    harness->tap({160, 240});
    EXPECT_EQ(downs, 1) << "the selected cell cannot be pressed again";
}
