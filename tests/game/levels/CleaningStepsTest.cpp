/*
 * Runs the cleaning steps that two levels share once with each level's numbers, so a change that
 * suits one level but breaks the other shows up. SetUp builds a small scene with stains and tools,
 * attaches the steps to it and passes in three callbacks, whose answers and records live in
 * fixture members. The tests then call the steps directly instead of sending touches, and advance
 * frames or seconds to let fades, pulses and balloons play. Progress runs in one direction:
 * foaming the stains finishes tool 0, wiping finishes tool 1, and the last tool's step passes the
 * level and leads to the next scene.
 */
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/GameSharedService.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/CleaningSteps.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"
#include "game/levels/MLV_HandWashPoolSceneData.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
struct LevelCase {
    const char* name;
    const CleaningSteps::Numbers* numbers;
};
const LevelCase kLevels[] = {{"sink", &handwash::kSteps}, {"bathtub", &bathroom::kSteps}};
// GoogleTest finds this overload through the argument's namespace; without it a failing case would
// be printed as raw bytes instead of the level's name.
void PrintTo(const LevelCase& level, std::ostream* os) {
    *os << level.name;
}
}  // namespace

// The shared steps on a bare level built from each level's numbers: three stains on a picture
// at the origin (so tool-layer and picture points are the same), and a row of tools.
class CleaningStepsTest : public GameTest, public ::testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The spray test seeds with 5 again and replays the draws, so nothing between here and its
        // sprays may take a random number of its own.
        srand48(5);
        const CleaningSteps::Numbers& n = numbers();
        scene = Scene::create();
        level = Layer::create();
        Layer* toolLayer = Layer::create();
        celebration = Layer::create();
        picture = Sprite::create();
        picture->setContentSize({320, 480});
        picture->setAnchorPoint({0, 0});
        level->addChild(picture);
        for (Node* node : {static_cast<Node*>(level), static_cast<Node*>(toolLayer),
                           static_cast<Node*>(celebration)})
            scene->addChild(node);
        for (int i = 0; i < CleaningSteps::kStainCount; ++i) {
            MLV_Element* stain = MLV_Element::spriteWithFileName("xyg_wt_wz_1.png");
            ASSERT_NE(stain, nullptr);
            // The anchor is the top left corner, so the stains hang down from y 400 with their
            // left edges at x 20, 120 and 220.
            stain->setAnchorPoint({0, 1});
            stain->setPosition(20 + 100 * i, 400);
            picture->addChild(stain, 3, n.firstStainTag + i);
        }
        // The vector gets its final size before attach receives tools.data(), so that address
        // stays valid for the whole test.
        tools.assign(n.toolCount, nullptr);
        for (int i = 0; i < n.toolCount; ++i) {
            tools[i] = KVTouchableSprite::spriteWithFileName("xmt_tool_mb.png");
            // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with
            // steps still null.
            ASSERT_NE(tools[i], nullptr);
            tools[i]->setScale(0.6f);
            // Only the first tool can be touched and all are dark, so a later tool that is enabled
            // and bright must have been handed over.
            tools[i]->setTouchEnabled(i == 0);
            tools[i]->setColor(Color3B(50, 50, 50));
            toolLayer->addChild(tools[i]);
        }
        steps = std::make_unique<CleaningSteps>(n);
        // The callbacks read the members when they are called, so a test can still change
        // ownStepDone or nextScene after SetUp. The first one ignores its tool index and gives the
        // same answer for whichever tool is asked about.
        steps->attach(
            {level, picture, toolLayer, celebration, tools.data()},
            {[this](int) { return ownStepDone; }, [this](int tool) { handedOver.push_back(tool); },
             [this] { return next = nextScene ? Scene::create() : nullptr; }});
        Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
    }
    void TearDown() override {
        // The steps hold callbacks into this fixture and were attached to its nodes, so they go
        // before the base class takes its part down.
        steps.reset();
        GameTest::TearDown();
    }
    const CleaningSteps::Numbers& numbers() const { return *GetParam().numbers; }

    // Puts the spray on the centre of the stain's box and reports the move as a drag would. The
    // box is in picture coordinates and the tool in tool-layer coordinates, which works only while
    // the two match.
    void sprayOver(int stain) {
        Rect box = steps->getStain(stain)->boundingBox();
        tools[0]->setPosition(box.midX(), box.midY());
        steps->moveDetergent(tools[0]);
    }
    // The level's foamPicture is a printf format that takes a long, hence the type of k. The
    // lookup yields one node per picture name, so call this while a single foam exists.
    bool hasFoamPicture(const Node* foam) const {
        for (long k = 1; k <= 3; ++k) {
            char name[64];
            std::snprintf(name, sizeof name, numbers().foamPicture, k);
            if (harness->findByTexture(name) == foam) return true;
        }
        return false;
    }

    Scene* scene = nullptr;
    Layer* level = nullptr;
    Layer* celebration = nullptr;
    Sprite* picture = nullptr;
    std::vector<KVTouchableSprite*> tools;
    std::unique_ptr<CleaningSteps> steps;
    bool ownStepDone = false;
    bool nextScene = true;
    // Stays null until the steps ask for the next scene, which lets a test see when the level is
    // left.
    Scene* next = nullptr;
    // Holds the index of the tool whose step has just finished, not of the one lit next: finishing
    // the spray adds 0 and lights tools[1].
    std::vector<int> handedOver;
};

INSTANTIATE_TEST_SUITE_P(BothLevels, CleaningStepsTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(CleaningStepsTest, SprayFoamsEachStainOnceInTheLevelsOwnWayThenLightsTheTowel) {
    const CleaningSteps::Numbers& n = numbers();
    steps->showStainPrompts();
    // Prompt slots count from 1 and stains from 0, so slot 1 belongs to stain 0 and goes when that
    // stain is sprayed.
    for (int slot = 1; slot <= 3; ++slot) {
        Sprite* arrow = steps->getPrompt(slot);
        ASSERT_NE(arrow, nullptr) << slot;
        EXPECT_EQ(arrow->getParent(), picture);
        EXPECT_FLOAT_EQ(arrow->getRotation(), n.stainArrowRotation[slot - 1]);
        // A negative first tag means the level leaves its arrows untagged, which reads back as -1.
        EXPECT_EQ(arrow->getTag(), n.firstStainArrowTag < 0 ? -1 : n.firstStainArrowTag + slot - 1);
    }

    sprayOver(0);
    sprayOver(0);  // the stain has its foam already
    EXPECT_EQ(steps->getPrompt(1), nullptr);
    MLV_Element* foam = steps->getFoam(0);
    ASSERT_NE(foam, nullptr);
    EXPECT_EQ(foam->getTag(), n.firstStainTag + n.foamTagOffset);
    EXPECT_EQ(foam->getZOrder(), n.foamZ);
    EXPECT_TRUE(hasFoamPicture(foam));
    EXPECT_FLOAT_EQ(foam->getScale(), n.foamGrows ? 0 : 1);
    EXPECT_FALSE(steps->isToolUsed(0));

    sprayOver(1);
    sprayOver(2);
    EXPECT_EQ(picture->getChildrenCount(), 6u);  // three stains, three foams, no arrow left
    // A growing foam draws its size after its picture; the screens depend on that order.
    const long drawn = lrand48();
    // Restarts the sequence and skips the draws the three foams should have taken, six when they
    // grow and three when not. The next number matches only if the steps drew exactly that many.
    srand48(5);
    for (int i = 0; i < 3 * (n.foamGrows ? 2 : 1); ++i) lrand48();
    EXPECT_EQ(drawn, lrand48());

    EXPECT_TRUE(steps->isToolUsed(0));
    EXPECT_EQ(handedOver, std::vector<int>{0});
    EXPECT_TRUE(tools[1]->isTouchEnabled());
    EXPECT_EQ(tools[1]->getColor().r, 255);
    harness->advanceFrames(18);  // the foam is in, the towel at the top of its pulse
    EXPECT_EQ(foam->getOpacity(), 255);
    if (n.foamGrows) {
        // The final size is random, so only its range can be checked.
        EXPECT_GE(foam->getScale(), 0.6f - 1e-3f);
        EXPECT_LE(foam->getScale(), 0.84f + 1e-3f);
    }
    EXPECT_NEAR(tools[1]->getScale(), n.pulse.up, 1e-3);
}

TEST_P(CleaningStepsTest, TowelStepWaitsForEveryStainAndFoamToFade) {
    for (int i = 0; i < 3; ++i) sprayOver(i);
    harness->advanceFrames(18);
    for (int i = 0; i < 3; ++i) {
        // A stain and its foam are separate elements, and each needs its own wipe.
        steps->wipe(steps->getStain(i));
        if (i < 2) steps->wipe(steps->getFoam(i));
    }
    // A second outlasts any fade already started, so only the unwiped foam can be holding the step
    // back.
    harness->advanceSeconds(1);
    EXPECT_FALSE(steps->isToolUsed(1));  // the third foam is still shown
    steps->wipe(steps->getFoam(2));
    // The two waits bracket the fade: unfinished after 0.4 s, done by 0.6 s.
    harness->advanceSeconds(0.4);
    EXPECT_FALSE(steps->isToolUsed(1));  // still fading
    harness->advanceSeconds(0.2);
    EXPECT_TRUE(steps->isToolUsed(1));
    EXPECT_EQ(handedOver, (std::vector<int>{0, 1}));
    EXPECT_TRUE(tools[2]->isTouchEnabled());
}

TEST_P(CleaningStepsTest, LastStepPassesOnceThenTheLevelIsLeftWithItsKeyAndScene) {
    const CleaningSteps::Numbers& n = numbers();
    const int last = n.toolCount - 1;
    picture->removeAllChildren();  // no stains: the spray's and the towel's steps are done
    steps->afterMovetooTarget(nullptr, last);
    EXPECT_FALSE(steps->isToolUsed(last));  // its own check says no
    ownStepDone = true;
    // The earlier tools finish in order, each adding one entry to handedOver, and the level must
    // not pass until the last tool's own step is done.
    for (int tool = 0; tool < last; ++tool) steps->afterMovetooTarget(nullptr, tool);
    EXPECT_FALSE(steps->isPassed());
    EXPECT_EQ(handedOver.size(), static_cast<size_t>(last));
    EXPECT_TRUE(tools[last]->isTouchEnabled());

    steps->afterMovetooTarget(nullptr, last);
    EXPECT_TRUE(steps->isPassed());
    EXPECT_FALSE(level->isTouchEnabled());
    EXPECT_EQ(celebration->getChildrenCount(), 4u);
    // A repeated call must not start a second celebration, which a second cheer would reveal.
    steps->afterMovetooTarget(nullptr, last);  // every entry is set: nothing more
    EXPECT_EQ(audio().playCount("cheer.mp3"), 1);

    harness->advanceSeconds(2.0);
    EXPECT_EQ(next, nullptr);  // the fourth balloon is still rising
    harness->advanceSeconds(0.2);
    ASSERT_NE(next, nullptr);
    // The new scene takes over on the next frame, not inside the callback.
    harness->advanceFrames(1);
    EXPECT_EQ(Director::instance().getRunningScene(), next);
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, n.finishedScene);
    // A level may have no key of its own, in which case there is nothing stored to check.
    if (n.passedKey) {
        EXPECT_TRUE(store().getBoolForKey(n.passedKey));
    }
    EXPECT_FALSE(store().getBoolForKey("LEVEL_3_PASSED"));  // the shower stores level 3's
}

// When the callback returns null the level still counts as passed and records its finished scene,
// but the running scene is not replaced.
TEST_P(CleaningStepsTest, WithoutANextSceneTheLevelStays) {
    nextScene = false;
    picture->removeAllChildren();
    ownStepDone = true;
    for (int tool = 0; tool < numbers().toolCount; ++tool) steps->afterMovetooTarget(nullptr, tool);
    harness->advanceSeconds(2.2);
    EXPECT_TRUE(steps->isPassed());
    EXPECT_EQ(Director::instance().getRunningScene(), scene);
    EXPECT_EQ(GameSharedService::getGameInstance()->finishedScene, numbers().finishedScene);
}
