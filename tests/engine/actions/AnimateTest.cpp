/*
 * Checks that an Animate action shows the right frame at each step, alone or nested in repeats and
 * sequences. The fixture puts a scene on the harness and holds three frames; the tests run actions
 * on sprites in that scene, advance the harness and ask shown() which frame is up. Expected values
 * are step arithmetic: 0.1 s a frame is 6 steps, so one pass of three frames takes 18.
 */
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Animation.h"
#include "tests/engine/scene/RtexFixture.h"

using namespace engine;

namespace {

class AnimateTest : public RtexTest {
protected:
    void SetUp() override {
        RtexTest::SetUp();
        scene = Scene::create();
        harness->runScene(scene);
        const uint32_t colours[] = {0xff0000ff, 0x00ff00ff, 0x0000ffff};
        for (int i = 0; i < 3; ++i) {
            Texture* t = solidTexture("frame" + std::to_string(i), 8, 8, colours[i]);
            frames.push_back(SpriteFrame::create(t, Rect(0, 0, 8, 8)));
        }
    }

    // Three frames, 0.1 s each.
    Animation* threeFrames(unsigned loops = 1, bool restore = false) {
        Animation* a = Animation::create();
        for (SpriteFrame* f : frames) a->addSpriteFrame(f);
        a->setDelayPerUnit(0.1f);
        a->setLoops(loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }
    Sprite* addSprite() {
        // None of the three frames uses this texture, so shown() gives -1 until an animation sets
        // one; the restore cases look it up again by its key.
        Sprite* s = Sprite::createWithTexture(solidTexture("start", 8, 8, 0xffffffff));
        scene->addChild(s);
        return s;
    }
    // Which of the three frames the sprite shows; -1 for none of them.
    int shown(Sprite* s) const {
        for (size_t i = 0; i < frames.size(); ++i)
            if (s->isFrameDisplayed(frames[i])) return static_cast<int>(i);
        return -1;
    }

    Scene* scene = nullptr;
    std::vector<RefPtr<SpriteFrame>> frames;
};

}  // namespace

TEST_F(AnimateTest, FrameKShowsFromKTimesTheDelayAndTheEndStaysOrRestores) {
    struct Case {
        unsigned loops;
        bool restore;
        int atEnd;  // -1: the sprite's own picture again
    } cases[] = {{1, false, 2}, {2, false, 2}, {1, true, -1}, {3, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, restore " << c.restore);
        Sprite* sprite = addSprite();
        Animate* animate = Animate::create(threeFrames(c.loops, c.restore));
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f * c.loops);
        sprite->runAction(animate);
        const int last = 18 * static_cast<int>(c.loops);
        for (int step = 1; step <= last + 3; ++step) {
            harness->advanceFrames(1);
            // Before the end the frames wrap: step 20 of two loops gives 20 / 6 = 3 and 3 % 3 = 0,
            // the first frame again. On the last step itself the end picture is already up, and
            // the three steps after it check that it stays.
            int want = step < last ? (step / 6) % 3 : c.atEnd;
            ASSERT_EQ(shown(sprite), want) << "step " << step;
        }
        EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
        if (c.restore) {
            EXPECT_EQ(sprite->getTexture(), TextureCache::instance().textureForKey("start"));
        }
        sprite->removeFromParent();
    }
}

// a repeats without end, b runs a clone started later, and c plays the animation and a call twice
// over. The clone must count from its own start, hence step - 3 for b.
TEST_F(AnimateTest, RunsInRepeatForeverSequencesAndAsAClone) {
    Sprite* a = addSprite();
    Sprite* b = addSprite();
    Sprite* c = addSprite();
    RepeatForever* forever = RepeatForever::create(Animate::create(threeFrames()));
    a->runAction(forever);
    int ended = 0;
    Sequence* once =
        Sequence::create({Animate::create(threeFrames()), CallFunc::create([&ended] { ++ended; })});
    c->runAction(Repeat::create(once, 2));
    harness->advanceFrames(3);
    b->runAction(forever->clone());  // three steps behind a

    for (int step = 4; step <= 200; ++step) {
        harness->advanceFrames(1);
        ASSERT_EQ(shown(a), (step / 6) % 3) << "step " << step;
        ASSERT_EQ(shown(b), ((step - 3) / 6) % 3) << "step " << step;
        // At step 18 c shows frame 0 while ended is already 1: the call and the start of the
        // second pass share a step. From step 36 c is finished, so it is checked after the loop,
        // with its last frame still up.
        if (step < 36) {
            ASSERT_EQ(shown(c), (step / 6) % 3) << "step " << step;
            ASSERT_EQ(ended, step / 18) << "step " << step;  // each pass ends on its 18th step
        }
    }
    EXPECT_EQ(shown(c), 2);
    EXPECT_EQ(ended, 2);
}

TEST_F(AnimateTest, FramesFromPictureFilesSkipMissingOnesWithOneLogLineEach) {
    std::string red = writePicture("red.png", solid(4, 4, 0xff0000ff), 4, 4);
    std::string blue = writePicture("blue.png", solid(4, 4, 0x0000ffff), 4, 4);
    Animation* animation = Animation::create();
    {
        // The block ends this capture before the one further down begins, so each counts its own
        // lines.
        LogCapture log;
        EXPECT_TRUE(animation->addSpriteFrameWithFileName(red));
        EXPECT_FALSE(animation->addSpriteFrameWithFileName("missing_1.png"));
        EXPECT_TRUE(animation->addSpriteFrameWithFileName(blue));
        EXPECT_FALSE(animation->addSpriteFrameWithFileName("missing_2.png"));
        EXPECT_EQ(log.count(), 2u) << log.all();
    }
    // A missing file adds no frame and takes no time: blue comes second, due at step 6 and looked
    // for at step 7.
    ASSERT_EQ(animation->frameCount(), 2u);
    animation->setDelayPerUnit(0.1f);
    Sprite* sprite = addSprite();
    sprite->setPosition(100, 100);
    sprite->runAction(Animate::create(animation));
    harness->advanceFrames(1);
    EXPECT_EQ(sprite->getTexture()->sourcePath(), red);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));  // the whole picture
    harness->advanceFrames(6);
    EXPECT_EQ(sprite->getTexture()->sourcePath(), blue);
    EXPECT_TRUE(near(Rgba(harness->pixelAt(sprite->getPosition())), {0, 0, 255, 255}));

    LogCapture log;
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    Node* plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(threeFrames()));  // not a sprite: logs, shows nothing
    // 20 steps outlast the 18 of the animation. The two lines are one for the null animation and
    // one for the plain node, not one a step.
    harness->advanceFrames(20);
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
    EXPECT_EQ(log.count(), 2u) << log.all();
}
