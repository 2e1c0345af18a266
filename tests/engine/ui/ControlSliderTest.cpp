/*
 * Drives a slider with simulated touches and direct calls, and checks that its value, thumb
 * position and progress width stay in step. Each test gets its slider from the fixture, whose
 * handler counts value-changed events in a shared counter. Direct value setting counts as well as
 * touching, so tests zero the counter after their setup. After each raw touch a frame is advanced
 * before the result is read.
 */
#include <gtest/gtest.h>

#include "engine/ui/ControlSlider.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {

class ControlSliderTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        solid("thumb.png", 20, 40, 255, 255, 255);
        solid("bar.png", 170, 37, 0, 255, 0);
        scene = runEmptyScene();
    }
    // A sprite with a size but no picture is enough where only the mapping from x to value
    // matters.
    static Sprite* empty(Size s) {
        Sprite* sprite = Sprite::create();
        sprite->setContentSize(s);
        return sprite;
    }
    // A 170 x 37 slider centred at (160, 200): its track runs from x 75 to 245 on screen.
    ControlSlider* slider(Sprite* progress = nullptr) {
        ControlSlider* s = ControlSlider::create(
            empty({170, 37}), progress ? progress : empty({170, 37}), Sprite::create("thumb.png"));
        EXPECT_NE(s, nullptr);
        s->setPosition(160, 200);
        s->addHandler(kControlEventValueChanged, [this](Ref*, ControlEvent) { ++changes; });
        scene->addChild(s);
        return s;
    }
    static constexpr float kLeft = 75;
    Scene* scene = nullptr;
    int changes = 0;
};

TEST_F(ControlSliderTest, MapsTheFingerToTheValueThumbAndProgress) {
    struct Case {
        float x;  // in the slider's space
        float min, max;
        float value;
    };
    const Case cases[] = {
        {0, 0, 1, 0},   {85, 0, 1, 0.5f}, {170, 0, 1, 1},      {42.5f, 0, 1, 0.25f},
        {-30, 0, 1, 0}, {200, 0, 1, 1},   {42.5f, 2, 4, 2.5f}, {127.5f, -1, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        scene->removeAllChildren();
        ControlSlider* s = slider();
        s->setMinimumValue(c.min);
        s->setMaximumValue(c.max);
        // Zeroed after the range is set, so that nothing the setters send is counted.
        changes = 0;
        // Began at the centre, then moved to the point: both send value-changed.
        harness->touchDown({160, 200});
        harness->advanceFrames(1);
        EXPECT_NEAR(s->getValue(), (c.min + c.max) / 2, 1e-4);
        // An x of -30 lands at 45 on screen, left of the track: the drag goes on and the value
        // clamps to the minimum.
        harness->touchMove({kLeft + c.x, 205});
        harness->advanceFrames(1);
        harness->touchUp({kLeft + c.x, 205});
        harness->advanceFrames(1);
        EXPECT_NEAR(s->getValue(), c.value, 1e-4);
        // The case at x 85 moves to the value it already has and still expects two events, so a
        // move reports even without a change. Lifting adds none.
        EXPECT_EQ(changes, 2);
        // With x 42.5 and a range of 2 to 4 the value is 2.5, so f = 0.5 / 2 = 0.25 and the thumb
        // sits at 42.5.
        float f = (c.value - c.min) / (c.max - c.min);
        EXPECT_NEAR(s->getThumbSprite()->getPositionX(), 170 * f, 1e-3);
        EXPECT_NEAR(s->getProgressSprite()->getContentSize().width, 170 * f, 1e-3);
    }
}

TEST_F(ControlSliderTest, BeganOnTheThumbOutsideTheTrackCountsAndElsewhereNot) {
    ControlSlider* s = slider();
    s->setValue(0.5f);
    changes = 0;
    // The thumb is 40 high on a 37-high track: it stands 1.5 out above it.
    harness->tap({kLeft + 150, 219.4f});
    EXPECT_EQ(changes, 0);
    // At half the range the thumb covers x 75 to 95 of the track, so 85 hits it and 150 does not.
    // The height 219.4 lies between the track's top at 218.5 and the thumb's at 220.
    harness->tap({kLeft + 85, 219.4f});
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(s->getValue(), 0.5f, 1e-4);

    s->setEnabled(false);
    harness->tap({kLeft + 20, 200});
    EXPECT_EQ(changes, 1);
    // Enabled again, so that only being hidden can explain the next declined tap.
    s->setEnabled(true);
    s->setVisible(false);
    harness->tap({kLeft + 20, 200});
    EXPECT_EQ(changes, 1);
}

TEST_F(ControlSliderTest, SettingTheValueClampsAndAPictureProgressShowsItsLeftPart) {
    ControlSlider* s = slider(Sprite::create("bar.png"));
    s->setValue(0.25f);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(s->getProgressSprite()->getTextureRect().size.width, 42.5f);
    harness->advanceFrames(1);
    // Green up to the thumb's left edge, black past its right edge.
    EXPECT_EQ(Rgba(harness->pixelAt({kLeft + 20, 200})).g, 255);
    EXPECT_EQ(Rgba(harness->pixelAt({kLeft + 80, 200})).g, 0);
    s->setValue(7);
    EXPECT_FLOAT_EQ(s->getValue(), 1);
    s->setValue(-7);
    EXPECT_FLOAT_EQ(s->getValue(), 0);
    EXPECT_EQ(ControlSlider::create(nullptr, empty({1, 1}), empty({1, 1})), nullptr);
    EXPECT_EQ(ControlSlider::create("bar.png", "bar.png", "nope.png"), nullptr);
}

}  // namespace
