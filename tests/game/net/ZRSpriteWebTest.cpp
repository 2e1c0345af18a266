#include <memory>

#include "engine/harness/Harness.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "game/net/ZRSpriteWeb.h"
#include "tests/game/net/NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRCacheManager;
using ZRSupports::ZRDownloadManager;
using ZRUI::ZRSpriteWeb;

namespace {

struct RecordingSpriteDelegate : ZRUI::ZRSpriteWebDelegate {
    int finished = 0, failed = 0;
    void spriteWebDidFailLoad(ZRSpriteWeb*) override { ++failed; }
    void spriteWebDidFinishLoad(ZRSpriteWeb*) override { ++finished; }
};

// A headless engine over the test's package folder, a running scene to put sprites in, and
// a 20 x 10 picture on the server at /pic.png.
class ZRSpriteWebTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        writeFile(package_ / "placeholder.png", pictureBytes(root_, 8, 8));
        writeFile(package_ / "fail.png", pictureBytes(root_, 8, 8, ".png", 20));
        writeFile(package_ / "bundled.png", pictureBytes(root_, 16, 12));
        writeFile(root_ / "outside.png", pictureBytes(root_, 16, 12));
        server_.setBody("/pic.png", pictureBytes(root_, 20, 10));
        engine::Harness::Options options;
        options.resourcePaths = {package_.string()};
        harness_ = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness_->ok());
        scene_ = engine::Scene::create();
        harness_->runScene(scene_);
        ZRCacheManager::shareManager()->setCachePath(writable_.string() + "/");
    }
    void TearDown() override {
        harness_.reset();
        NetTest::TearDown();
    }

    ZRSpriteWeb* make(const std::string& url, RecordingSpriteDelegate* d, bool autoResize = true) {
        return ZRSpriteWeb::create(url, "placeholder.png", "fail.png", d, autoResize);
    }
    // Frames at 1/60 s; the frame loop delivers the workers' results.
    bool framesUntil(const std::function<bool()>& done) {
        return pumpUntil([&] {
            harness_->advanceFrames(1);
            return done();
        });
    }
    static engine::Texture* texture(const std::string& file) {
        return engine::TextureCache::instance().addImage(file);
    }

    std::unique_ptr<engine::Harness> harness_;
    engine::Scene* scene_ = nullptr;
};

TEST_F(ZRSpriteWebTest, TwoSpritesShareOneDownloadAndBothShowThePicture) {
    RecordingSpriteDelegate d;
    ZRSpriteWeb* a = make(server_.url("/pic.png"), &d);
    ZRSpriteWeb* b = make(server_.url("/pic.png"), &d);
    ASSERT_TRUE(a && b);
    scene_->addChild(a);
    scene_->addChild(b);
    EXPECT_EQ(a->getState(), ZRSpriteWeb::kStateLoading);
    EXPECT_EQ(a->getTexture(), texture("placeholder.png"));
    ASSERT_TRUE(framesUntil([&] { return d.finished == 2; }));
    EXPECT_EQ(server_.hits("/pic.png"), 1);
    for (ZRSpriteWeb* s : {a, b}) {
        EXPECT_EQ(s->getState(), ZRSpriteWeb::kStateLoaded);
        EXPECT_EQ(s->getTexture(), a->getTexture());
        EXPECT_EQ(s->getContentSize().width, 20);  // auto-resize takes the whole picture
        EXPECT_EQ(s->getContentSize().height, 10);
    }
}

TEST_F(ZRSpriteWebTest, CachedPictureIsShownAtOnceWithoutARequest) {
    const std::string url = server_.url("/pic.png?cached");
    ASSERT_TRUE(ZRCacheManager::shareManager()->writeDataForKey(url, pictureBytes(root_, 20, 10)));
    RecordingSpriteDelegate d;
    ZRSpriteWeb* s = make(url, &d, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(s->getState(), ZRSpriteWeb::kStateLoaded);
    EXPECT_EQ(s->getContentSize().width, 8);  // without auto-resize the rectangle stays
    harness_->advanceFrames(3);
    EXPECT_EQ(server_.hits("/pic.png?cached"), 0);
    EXPECT_EQ(ZRSupports::ZRHttpRequest::liveWorkerCount(), 0);
}

TEST_F(ZRSpriteWebTest, FailuresShowTheFailPicture) {
    writeFile(package_ / "notapicture.png", "text");
    const std::string urls[] = {"", server_.url("/error"), "bundle://../outside.png",
                                "bundle://missing.png", "bundle://notapicture.png"};
    for (const std::string& url : urls) {
        RecordingSpriteDelegate d;
        ZRSpriteWeb* s = make(url, &d);
        ASSERT_NE(s, nullptr) << url;
        scene_->addChild(s);
        ASSERT_TRUE(framesUntil([&] { return d.failed == 1; })) << url;
        EXPECT_EQ(d.finished, 0) << url;
        EXPECT_EQ(s->getState(), ZRSpriteWeb::kStateFailed) << url;
        EXPECT_EQ(s->getTexture(), texture("fail.png")) << url;
    }
    EXPECT_EQ(ZRSpriteWeb::create("", "no-such-placeholder.png", "", nullptr, false), nullptr);
}

TEST_F(ZRSpriteWebTest, BundleUrlLoadsFromThePackageWithoutARequest) {
    RecordingSpriteDelegate d;
    ZRSpriteWeb* s = make("bundle://bundled.png", &d);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(s->getTexture(), texture("bundled.png"));
    EXPECT_EQ(s->getContentSize().width, 16);
    EXPECT_EQ(ZRSupports::ZRHttpRequest::liveWorkerCount(), 0);
}

TEST_F(ZRSpriteWebTest, LeavingTheScreenWhileLoadingCancelsAndEnteringAsksAgain) {
    const std::string url = server_.url("/slow");
    RecordingSpriteDelegate d;
    engine::RefPtr<ZRSpriteWeb> s = make(url, &d);
    scene_->addChild(s);
    // The server has read the request (a connection alone may be cancelled before it counts).
    ASSERT_TRUE(framesUntil([&] { return server_.hits("/slow") == 1; }));
    s->removeFromParentAndCleanup(true);
    EXPECT_EQ(s->getState(), ZRSpriteWeb::kStateCancelled);
    EXPECT_FALSE(ZRDownloadManager::shareManager()->isDownloading(url));

    server_.setBody("/slow", pictureBytes(root_, 20, 10));  // answers at once from now on
    scene_->addChild(s);
    EXPECT_EQ(s->getState(), ZRSpriteWeb::kStateLoading);
    ASSERT_TRUE(framesUntil([&] { return d.finished == 1; }));
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(server_.hits("/slow"), 2);
}

// A sprite destroyed while its finished download waits in the main-thread queue gets no
// call: it stopped waiting when it went, and the queued result does not point at it.
TEST_F(ZRSpriteWebTest, DestroyedSpriteGetsNoLateResult) {
    const std::string url = server_.url("/pic.png?late");
    RecordingSpriteDelegate d, other;
    {
        engine::RefPtr<ZRSpriteWeb> gone = make(url, &d);  // loading, never on screen
        ASSERT_TRUE(waitUntil([] { return ZRSupports::ZRHttpRequest::liveWorkerCount() == 0; }));
        ASSERT_GT(engine::MainThreadQueue::instance().pending(), 0u);  // the result is queued
    }
    engine::AutoreleasePool::instance().drain();  // the sprite is destroyed here
    EXPECT_FALSE(ZRDownloadManager::shareManager()->isDownloading(url));
    ZRSpriteWeb* waiting = make(url, &other);  // the same URL, from the cache or the net
    scene_->addChild(waiting);
    ASSERT_TRUE(framesUntil([&] { return other.finished == 1; }));
    harness_->advanceFrames(3);
    EXPECT_EQ(d.finished + d.failed, 0);
}

TEST_F(ZRSpriteWebTest, SetImageChangesThePlaceholderAndTheUrl) {
    RecordingSpriteDelegate d;
    ZRSpriteWeb* s = make("bundle://bundled.png", &d, false);
    ASSERT_NE(s, nullptr);
    s->setImage(nullptr, "fail.png");  // only the placeholder
    EXPECT_EQ(s->getTexture(), texture("fail.png"));
    EXPECT_EQ(d.finished, 1);
    s->setImage("bundle://placeholder.png", nullptr);
    EXPECT_EQ(s->getTexture(), texture("placeholder.png"));
    EXPECT_EQ(s->getRequestUrl(), "bundle://placeholder.png");
    EXPECT_EQ(d.finished, 2);
}

}  // namespace

// A 200 answer that is no picture is not kept: the next request for the URL downloads again
// instead of reading and refusing the cached body for good.
TEST_F(ZRSpriteWebTest, AnAnswerThatIsNoPictureLeavesNothingInTheCache) {
    server_.setBody("/notpic", std::string("\x1f\x8b\x08\x00", 4) + std::string(5000, 'z'));
    const std::string url = server_.url("/notpic");
    const std::string cached = ZRCacheManager::shareManager()->fullFilePathForURL(url);
    RecordingSpriteDelegate d;
    ZRSpriteWeb* first = make(url, &d);
    ASSERT_NE(first, nullptr);
    scene_->addChild(first);
    int missingBefore = harness_->missingResources();
    ASSERT_TRUE(framesUntil([&] { return d.failed == 1; }));
    EXPECT_EQ(first->getTexture(), texture("fail.png"));
    EXPECT_FALSE(std::filesystem::exists(cached)) << "the refused body stays in the cache";
    EXPECT_EQ(harness_->missingResources(), missingBefore + 1) << "named once, counted once";

    // Once the server has the picture, a later sprite shows it.
    server_.setBody("/notpic", pictureBytes(root_, 20, 10));
    ZRSpriteWeb* second = make(url, &d);
    scene_->addChild(second);
    ASSERT_TRUE(framesUntil([&] { return d.finished == 1; }));
    EXPECT_EQ(server_.hits("/notpic"), 2);
    EXPECT_EQ(second->getContentSize().width, 20);
}
