#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/RefPtr.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/TestPictures.h"

using namespace engine;

namespace {

// A screen that uses every way the renderer is driven: many moving sprites over three
// pictures, a clipped scroll view, a picture painted into every few frames, pictures made
// and dropped while frames run, and a lost context in the middle.
struct Frames {
    std::vector<std::vector<uint8_t>> pictures;
    uint32_t insideClip = 0, outsideClip = 0;
};

Scene* busyScene() {
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create(Color4B(20, 40, 90, 255)));
    Texture* pictures[3] = {solidTexture("st-red", 8, 8, 0xe04040ff),
                            solidTexture("st-green", 6, 6, 0x40c040ff),
                            solidTexture("st-clear", 8, 8, 0xffffff80)};
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithTexture(pictures[(i / 7) % 3]);
        s->setPosition(10 + (i * 37) % 300, 10 + (i * 53) % 460);
        s->runAction(RepeatForever::create(RotateBy::create(1.0f + i % 3, 360)));
        s->runAction(RepeatForever::create(Sequence::create(
            {MoveBy::create(0.5f, Vec2(12, 0)), MoveBy::create(0.5f, Vec2(-12, 0))})));
        s->runAction(RepeatForever::create(Sequence::create(
            {TintTo::create(0.4f, Color3B(255, 200, 0)), TintTo::create(0.4f, Color3B::white())})));
        scene->addChild(s);
    }

    // Clipped: only the part of the big sprite inside (200, 300)-(300, 400) shows.
    ScrollView* view = ScrollView::create({100, 100});
    view->setPosition(200, 300);
    Sprite* big = Sprite::createWithTexture(solidTexture("st-big", 64, 64, 0xffffffff));
    big->setScale(4);
    big->setPosition(50, 50);
    view->getContainer()->addChild(big);
    scene->addChild(view, 5);

    // Painted: a dot stamped into the picture every few frames, as a drawing is.
    RenderTexture* canvas = RenderTexture::create(80, 80);
    canvas->setPosition(60, 420);
    canvas->clear(1, 1, 1, 1);
    scene->addChild(canvas, 4);
    RefPtr<Sprite> dot = Sprite::createWithTexture(pictures[0]);
    auto step = std::make_shared<int>(0);
    canvas->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(3 / 60.0f), CallFunc::create([canvas, dot, step] {
                              ++*step;
                              dot->setPosition(static_cast<float>(8 + (*step * 11) % 64),
                                               static_cast<float>(8 + (*step * 7) % 64));
                              canvas->begin();
                              dot->visit(Renderer::instance());
                              canvas->end();
                          })})));

    // A picture made and a sprite dropped every ten frames, while the frame before still
    // draws.
    auto made = std::make_shared<int>(0);
    scene->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(10 / 60.0f), CallFunc::create([scene, made] {
                              ++*made;
                              uint8_t shade = static_cast<uint8_t>(40 * *made);
                              Texture* t = solidTexture("st-made" + std::to_string(*made), 12, 12,
                                                        shade, 255, 255 - shade);
                              Sprite* s = Sprite::createWithTexture(t);
                              s->setPosition(static_cast<float>(20 + 25 * *made), 200);
                              scene->addChild(s, 3);
                              if (Node* old = scene->getChildren()[1]) old->removeFromParent();
                          })})));
    return scene;
}

Frames play(bool submitThread) {
    Harness::Options options;
    options.submitThread = submitThread;
    Harness h(options);
    EXPECT_TRUE(h.ok());
    EXPECT_EQ(Renderer::instance().submitsOnThread(), submitThread);
    h.runScene(busyScene());
    Frames out;
    auto keep = [&] {
        Image* image = h.capture();
        EXPECT_NE(image, nullptr);
        if (!image) return;
        out.pictures.emplace_back(image->data(),
                                  image->data() + image->width() * image->height() * 4);
    };
    h.advanceFrames(15);
    keep();
    out.insideClip = h.pixelAt({250, 350});
    out.outsideClip = h.pixelAt({250, 410});
    h.advanceFrames(20);
    keep();
    EXPECT_TRUE(h.loseContext());
    EXPECT_EQ(Renderer::instance().submitsOnThread(), submitThread);
    h.advanceFrames(25);
    keep();
    return out;
}

TEST(SubmitThreadTest, FramesDrawnOnTheSubmitThreadAreTheSamePixelsAsOnOne) {
    Frames one = play(false);
    Frames two = play(true);
    ASSERT_EQ(one.pictures.size(), 3u);
    ASSERT_EQ(two.pictures.size(), 3u);
    for (size_t i = 0; i < one.pictures.size(); ++i)
        EXPECT_TRUE(one.pictures[i] == two.pictures[i]) << "picture " << i << " differs";
    // Not two equal blanks: the clip shows the big sprite inside and not past its edge.
    EXPECT_EQ(one.insideClip, 0xffffffffu);
    EXPECT_NE(one.outsideClip, 0xffffffffu);
    EXPECT_EQ(two.insideClip, one.insideClip);
    EXPECT_EQ(two.outsideClip, one.outsideClip);
}

}  // namespace
