/*
 * Checks the picture-backed spot and bug sprites on three points: their show flag, the spot's
 * separate overlay flag, and how their factories fail. The pictures come by name from the folder
 * the fixture writes, so the sizes expected here must match the ones written there. The show flag
 * is set by hand and must stay independent of what a running action does to the sprite's opacity.
 */
#include <string>

#include "engine/actions/Fade.h"
#include "game/kit/MLV_Element.h"
#include "game/kit/MLV_SpriteBugs.h"
#include "tests/game/kit/KitFixture.h"

namespace {

// The state a level keeps on its spots and bugs. Each kind starts dirty or alive, before it is
// placed anywhere, and keeps what the level sets while it fades out on screen.
TEST_F(KitTest, SpotsAndBugsCarryTheirLevelState) {
    // One row per class, so both go through the same checks. The accessors are captureless
    // lambdas, which convert to plain function pointers, and each casts back to the class its own
    // make built; pairing a row with another class's cast would be undefined behaviour.
    struct Kind {
        const char* name;
        engine::Sprite* (*make)();
        void (*setShow)(engine::Sprite*, bool);
        bool (*getShow)(engine::Sprite*);
        engine::Size size;
    };
    const Kind kinds[] = {
        {"MLV_Element",
         [] { return static_cast<engine::Sprite*>(MLV_Element::spriteWithFileName("spot.png")); },
         [](engine::Sprite* s, bool v) { static_cast<MLV_Element*>(s)->setShow(v); },
         [](engine::Sprite* s) { return static_cast<MLV_Element*>(s)->getShow(); },
         {20, 14}},
        {"MLV_SpriteBugs",
         [] { return static_cast<engine::Sprite*>(MLV_SpriteBugs::create("bug.png")); },
         [](engine::Sprite* s, bool v) { static_cast<MLV_SpriteBugs*>(s)->setShow(v); },
         [](engine::Sprite* s) { return static_cast<MLV_SpriteBugs*>(s)->getShow(); },
         {16, 24}},
    };
    for (const Kind& k : kinds) {
        engine::Sprite* s = k.make();
        ASSERT_NE(s, nullptr) << k.name;
        EXPECT_STREQ(s->className(), k.name);
        EXPECT_EQ(s->getContentSize(), k.size) << k.name << " shows its picture";
        EXPECT_TRUE(k.getShow(s)) << k.name << " starts counted";

        gameLayer->addChild(s, 3);
        k.setShow(s, false);
        s->runAction(engine::FadeOut::create(1.0f));
        // Half of the one-second fade: opacity is still above zero while the flag, cleared before
        // the fade began, already reads false.
        harness->advanceSeconds(0.5);
        EXPECT_TRUE(s->isVisible() && s->getOpacity() > 0) << k.name << " still fading";
        EXPECT_FALSE(k.getShow(s)) << k.name << " no longer counted during its fade";
        k.setShow(s, true);
        EXPECT_TRUE(k.getShow(s)) << k.name;
    }
}

TEST_F(KitTest, SpotOverlayFlagIsAFlagNotACount) {
    MLV_Element* spot = MLV_Element::spriteWithFileName("spot.png");
    ASSERT_NE(spot, nullptr);
    EXPECT_FALSE(spot->getHaveChild());
    // A counter would go 1, 2, then 1 after the clear, and still read as true at the last check.
    spot->setHaveChild(true);
    spot->setHaveChild(true);
    EXPECT_TRUE(spot->getHaveChild());
    spot->setHaveChild(false);
    EXPECT_FALSE(spot->getHaveChild()) << "one clear undoes two sets";
}

TEST_F(KitTest, SpotAndBugFactoriesReturnNullAndLogForBadPictures) {
    for (const char* name : {"missing.png", "corrupt.png"}) {
        // Made afresh for each name, so the count starts at zero and the expected 2 is one line
        // from each factory.
        LogLines log;
        EXPECT_EQ(MLV_Element::spriteWithFileName(name), nullptr) << name;
        EXPECT_EQ(MLV_SpriteBugs::create(name), nullptr) << name;
        EXPECT_EQ(log.lines.size(), 2u) << name << ": one line each";
    }
}

}  // namespace
