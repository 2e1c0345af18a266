/*
 * Runs the launched game through a harness and checks its start scene, layer fitting, music,
 * screenshots, picture saving and shared state. The tests act by taps, back key, background
 * switches or direct calls, then let frames pass, because scene changes, animations and host
 * answers take effect only as frames run. Results are read from the recorded audio calls, the
 * recorded host calls, the store and the nodes of the running scene. Node pointers belong to the
 * running scene, so they are looked up again after a scene is replaced. The last fixture starts
 * the same game in a 768 x 1024 window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/render/Image.h"
#include "engine/stage/Director.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/ZRUtilities.h"
#include "game/flow/MLV_StartScene.h"
#include "game/flow/ZRKipzoSprite.h"
#include "game/main/GameApplication.h"
#include "tests/game/support/GameFixture.h"

using namespace engine;

namespace {
// One window size, the fit function to apply there, and the scale and position the layer must end
// with, in design points rather than window pixels.
struct FitCase {
    int width, height;  // window pixels
    void (*fit)(Node*, const Size&);
    float scale;
    Vec2 position;
};

// Looks the scene layer up by class name and gives null when it is absent or of another type, so
// callers assert on the result before using it.
MLV_StartScene* startLayer(Harness& h) {
    return dynamic_cast<MLV_StartScene*>(h.findByClass("MLV_StartScene"));
}
}  // namespace

TEST_F(GameTest, LaunchPlaysTheMusicPreloadsTheEffectsAndShowsTheStartScene) {
    RecordingAudioBackend& a = audio();
    EXPECT_EQ(a.musicFile(), "game.mp3");
    EXPECT_EQ(a.musicState(), RecordingAudioBackend::MusicState::Playing);
    EXPECT_FLOAT_EQ(a.musicVolume(), 0.8f);
    const char* effects[] = {"sub_button.wav", "main_button.wav", "penwu.mp3",    "drill.mp3",
                             "flush.wav",      "shuaya.mp3",      "chuifeng.mp3", "jianzi.mp3",
                             "cheer.mp3",      "shower.mp3",      "tuizi.mp3"};
    // Only the preload calls are kept, so other audio calls may come between them, but the order
    // of the effects themselves is checked.
    std::vector<std::string> preloaded;
    for (const auto& call : a.calls())
        if (call.op == "preloadEffect") preloaded.push_back(call.file);
    // Stops here on a wrong count, because the loop below indexes the list up to 10.
    ASSERT_EQ(preloaded.size(), 11u);
    for (size_t i = 0; i < 11; ++i) EXPECT_EQ(preloaded[i], effects[i]);
    // The design width is 320 and the height follows the window's shape: 800 * 320 / 480 = 533.33.
    EXPECT_NEAR(Director::instance().winSize().height, 533.333f, 0.01f);
    ASSERT_NE(startLayer(*harness), nullptr);
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_StartScene"), 1u);
    EXPECT_EQ(harness->missingResources(), 0);
    // The portal reaches its full size within 1.5 seconds of the launch, so a picture at 1.7
    // seconds shows it.
    harness->advanceSeconds(1.7);
    look("start-480x800");
}

TEST_F(GameTest, FittingPinsLayersAsTheTableSays) {
    // 480 x 800 gives 320 x 533.33; 768 x 1024 gives 320 x 426.67.
    FitCase cases[] = {
        {480, 800, ZRUtilities::scaleLayerToLeftTop, 1.0f, {0, 53.333f}},
        {480, 800, ZRUtilities::scaleLayerToRightbottom, 1.0f, {0, 0}},
        {768, 1024, ZRUtilities::scaleLayerToMiddleBottom, 0.8889f, {17.78f, 0}},
        {768, 1024, ZRUtilities::scaleLayerToRightTop, 0.8889f, {35.56f, 0}},
        {768, 1024, ZRUtilities::scaleLayerToMiddleTop, 0.8889f, {17.78f, 0}},
    };
    // The numbers are those of a 320 x 480 layer. At 480 x 800 the spare height is 533.33 - 480 =
    // 53.33, which pinning to the top puts below the layer. At 768 x 1024 the scale is 426.67 /
    // 480 = 0.8889, so the layer is 284.44 wide: 35.56 is left over when it is pinned to the
    // right, half of that, 17.78, when it is centred.
    for (const FitCase& c : cases) {
        Director::instance().setFrameSize(static_cast<float>(c.width),
                                          static_cast<float>(c.height));
        // Set after the frame size, since a design height of 0 is worked out from the shape of the
        // window.
        Director::instance().setDesignResolutionSize(320, 0);
        // A fresh layer for each case, so no scale or position is carried over from the case
        // before.
        Layer* layer = Layer::create();
        c.fit(layer, kMiniGameSizeDevice);
        EXPECT_NEAR(layer->getScale(), c.scale, 1e-3) << c.width;
        EXPECT_NEAR(layer->getPositionX(), c.position.x, 0.01f) << c.width;
        EXPECT_NEAR(layer->getPositionY(), c.position.y, 0.01f) << c.width;
        // The expected positions are those of the lower left corner, which holds only with the
        // anchor there.
        EXPECT_EQ(layer->getAnchorPoint(), Vec2(0, 0));
    }
    // Back to the tall window, for which the fill scale is 533.33 / 480 = 1.1111.
    Director::instance().setFrameSize(480, 800);
    Director::instance().setDesignResolutionSize(320, 0);
    EXPECT_NEAR(ZRUtilities::calculateFillScaleTimes(kMiniGameSizeDevice), 1.1111f, 1e-4);
    EXPECT_EQ(ZRUtilities::convertIntToString(-5), "-5");
    EXPECT_EQ(MiniGameUtil::getUICommonPath("bg.png"), "MiniGames/UICommon/bg.png");
}

TEST_F(GameTest, MusicSwitchStaysOffAcrossScenesAndTheBackground) {
    MLV_StartScene* start = startLayer(*harness);
    ASSERT_TRUE(start && start->musicItem());
    harness->advanceSeconds(0.5);  // the switch has slid in
    harness->tapNode(start->musicItem());
    EXPECT_FALSE(GameSharedService::getGameInstance()->musicOn);
    EXPECT_EQ(audio().musicState(), RecordingAudioBackend::MusicState::Stopped);
    // Returning to the foreground resumes music that was paused, as the next test shows; music the
    // player switched off must stay stopped.
    harness->toBackground();
    harness->toForeground();
    EXPECT_EQ(audio().musicState(), RecordingAudioBackend::MusicState::Stopped);
    // A new start scene shows the switch as off.
    Director::instance().replaceScene(MLV_StartScene::scene());
    harness->advanceFrames(2);
    // The earlier pointer belonged to the scene just replaced, so the layer is looked up again.
    start = startLayer(*harness);
    ASSERT_TRUE(start && start->musicItem());
    // The switch shows its state by the picture of its normal image; ui_music_3.png is the one for
    // off.
    auto* normal = dynamic_cast<Sprite*>(start->musicItem()->getNormalImage());
    ASSERT_NE(normal, nullptr);
    EXPECT_NE(normal->textureFile().find("ui_music_3.png"), std::string::npos);
    harness->tapNode(start->musicItem());
    EXPECT_TRUE(GameSharedService::getGameInstance()->musicOn);
    EXPECT_EQ(audio().musicState(), RecordingAudioBackend::MusicState::Playing);
}

TEST_F(GameTest, BackgroundStopsTheFrameLoopAndASecondNativeInitKeepsTheScene) {
    // Kept only to compare addresses later: the same address means the scene was not built anew.
    Node* scene = harness->runningScene();
    harness->toBackground();
    EXPECT_FALSE(Director::instance().isAnimating());
    EXPECT_EQ(audio().musicState(), RecordingAudioBackend::MusicState::Paused);
    harness->toForeground();
    EXPECT_TRUE(Director::instance().isAnimating());
    EXPECT_EQ(audio().musicState(), RecordingAudioBackend::MusicState::Playing);
    ASSERT_TRUE(harness->loseContext());
    harness->advanceFrames(2);
    EXPECT_EQ(harness->runningScene(), scene);
    // The launch logged this event once; a second start scene would have raised the count.
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_StartScene"), 1u);
}

TEST_F(GameTest, PortalGrowsAfterASecondAndItsLettersDanceOnAnArc) {
    auto* letters = dynamic_cast<ZRKipzoSprite*>(harness->findByClass("ZRKipzoSprite"));
    ASSERT_NE(letters, nullptr);
    // The portal is the parent of the letters, so its scale is read through them.
    Node* portal = letters->getParent();
    EXPECT_EQ(portal->getScale(), 0.0f);
    // At 0.9 seconds the portal is still waiting at scale 0; 0.6 seconds later, 1.5 in total, it
    // has finished growing to 0.8.
    harness->advanceSeconds(0.9);
    EXPECT_EQ(portal->getScale(), 0.0f);
    harness->advanceSeconds(0.6);
    EXPECT_NEAR(portal->getScale(), 0.8f, 1e-4);
    ASSERT_EQ(letters->letters().count(), 9u);
    // Left to right over the top of the arc, each turned to it; the middle letter upright.
    float r = letters->getRadius();
    for (size_t k = 0; k < 9; ++k) {
        Sprite* s = letters->letters().at(k);
        // Positions are relative to the parent, so the distance from the origin is the radius of
        // the arc.
        EXPECT_NEAR(s->getPosition().length(), r, 1e-3);
        if (k > 0) {
            EXPECT_GT(s->getPositionX(), letters->letters().at(k - 1)->getPositionX());
        }
    }
    // The tolerance of 6 degrees leaves room for the letters' movement. Letters left of the top
    // lean left, a negative rotation, and those on the right lean right, a positive one.
    EXPECT_NEAR(letters->letters().at(4)->getRotation(), 0, 6);  // near the top
    EXPECT_LT(letters->letters().at(0)->getRotation(), 0);
    EXPECT_GT(letters->letters().at(8)->getRotation(), 0);
    // Tapped only now that the portal has grown: at scale 0 it has no area to hit.
    harness->tapNode(portal);
    EXPECT_EQ(hostCalls("openKipzoUrl"), 1u);
}

TEST_F(GameTest, BackKeyAsksForTheExitDialogAndGiftPushesTheHub) {
    // The back key only asks the host for the dialog; the start scene goes on running.
    harness->pressBack();
    EXPECT_EQ(hostCalls("showExitConfirmDlg"), 1u);
    Node* start = harness->runningScene();
    harness->advanceSeconds(0.2);
    Node* gift = harness->findByTexture("ui_gift.png");
    ASSERT_NE(gift, nullptr);
    harness->advanceSeconds(0.5);  // it has popped up
    harness->tapNode(gift);
    // The pushed scene becomes the running one on the next frame.
    harness->advanceFrames(1);
    EXPECT_NE(harness->runningScene(), start);
    EXPECT_EQ(hostCalls("logFlurryEvent MiniGamesFromGame"), 1u);
    EXPECT_EQ(hostCalls("logFlurryTimedEvent MiniGames"), 1u);
    EXPECT_NE(harness->findByClass("MiniGameMainPage"), nullptr);
    Director::instance().popScene();  // the hub closed: the start scene is back as it was
    harness->advanceFrames(1);
    // The same address as before shows that the start scene waited under the hub and was not
    // created again.
    EXPECT_EQ(harness->runningScene(), start);
}

TEST_F(GameTest, SavedScreenshotIsAnOpaquePngOfTheWindowSize) {
    harness->advanceSeconds(2);
    std::vector<Node*> nodes = {harness->runningScene()};
    ASSERT_TRUE(ZRUtilities::saveScreenToFile("shot.png", &nodes));
    std::string path = harness->writableDir() + "shot.png";
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    // A PNG begins with an 8-byte signature and a 25-byte header chunk, 33 bytes together. The
    // colour type sits at offset 25: 8 for the signature, 8 for chunk length and name, then 9 for
    // width, height and bit depth.
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[25], 2);  // PNG colour type 2: RGB, no alpha
    Image* image = Image::createWithFile(path);
    ASSERT_NE(image, nullptr);
    // The size is in window pixels, 480 x 800, not in design points, 320 x 533.
    EXPECT_EQ(image->width(), 480);
    EXPECT_EQ(image->height(), 800);
    // A leftover .tmp file would mean that the picture was written under a temporary name and
    // never moved to its own.
    for (const auto& entry : std::filesystem::directory_iterator(harness->writableDir()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(GameTest, PictureSavedAnswerAdvancesTheCounterOnTheMainThread) {
    // The counter gives the picture its file name, so 0 leads to 0.png.
    store().setIntegerForKey(GameKeys::kCakePicture, 0);
    ZRUtilities::save(nullptr);
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + harness->writableDir() + "0.png"), 1u);
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kCakePicture), 0);  // not before a frame
    harness->advanceFrames(1);
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kCakePicture), 1);
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::Failure);
    ZRUtilities::save(nullptr);
    harness->advanceFrames(1);
    // A failed save leaves the counter at 1, so the next picture gets the same number.
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kCakePicture), 1);
    EXPECT_FALSE(lastPictureSaveSucceeded());
}

TEST_F(GameTest, AlbumAnswerRemovesThePictureOnlyOnceTheHostHasIt) {
    std::string zero = harness->writableDir() + "0.png", one = harness->writableDir() + "1.png";
    auto writePicture = [](const std::string& path) { std::ofstream(path) << "picture"; };
    // Gives the host's answer by hand and runs one frame, since the answer is handled on the main
    // thread during a frame.
    auto answer = [&](int success) {
        hostPictureDidSave(success);
        harness->advanceFrames(1);
    };
    store().setIntegerForKey(GameKeys::kCakePicture, 0);
    // The host stays silent by itself, which lets the test choose when an answer comes and what it
    // says.
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);
    writePicture(zero);
    answer(1);  // an answer to nothing asked here removes nothing
    EXPECT_TRUE(std::filesystem::exists(zero));
    // Set again so that the saves below ask for 0.png whatever the stray answer did to the
    // counter.
    store().setIntegerForKey(GameKeys::kCakePicture, 0);

    ZRUtilities::save(nullptr);
    answer(0);
    EXPECT_TRUE(std::filesystem::exists(zero)) << "a failed save keeps the only copy";
    // Asked twice for the same file (the first answer came after the wait): the first success
    // leaves it for the second ask, the second removes it.
    ZRUtilities::save(nullptr);
    // No success has come in between, so the counter is still 0 and both asks name 0.png.
    ZRUtilities::save(nullptr);
    answer(1);
    EXPECT_TRUE(std::filesystem::exists(zero));
    answer(1);
    EXPECT_FALSE(std::filesystem::exists(zero));
    // The two successes moved the counter from 0 to 2; the failure before them added nothing.
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kCakePicture), 2);

    // A host that answers at once, as the album of a phone or the desktop does.
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::Success);
    store().setIntegerForKey(GameKeys::kCakePicture, 1);
    writePicture(one);
    ZRUtilities::save(nullptr);
    EXPECT_TRUE(std::filesystem::exists(one)) << "not before the answer reaches the main thread";
    harness->advanceFrames(1);
    EXPECT_FALSE(std::filesystem::exists(one));
}

TEST_F(GameTest, SharedStateSettersKeepWhatTheyHold) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    RefPtr<Node> node = Node::create();
    // Read while the test's own reference is held, so a difference later is what the shared
    // service added or dropped.
    int before = node->refCount();
    // An index outside the range is ignored: the node is neither stored nor retained.
    shared->setFirgerWithinDex(5, node);
    EXPECT_EQ(node->refCount(), before);
    EXPECT_EQ(shared->getFigerWithIndex(5), nullptr);
    shared->setFirgerWithinDex(2, node);
    shared->setFirgerWithinDex(2, node);  // the same node again stays alive and held once
    EXPECT_EQ(node->refCount(), before + 1);
    // Choosing a character also lets go of the stored nodes, so slot 2 is empty afterwards.
    shared->setCharactor(3);
    EXPECT_EQ(shared->getFigerWithIndex(2), nullptr);
    EXPECT_EQ(shared->getCharactor(), 3);

    MiniGameSharedService* mini = MiniGameSharedService::getGameInstance();
    MiniGamePropInfo* info = MiniGamePropInfo::create();
    ASSERT_NE(info, nullptr);
    // Taken before the setter runs, so the one extra reference at the end is the service's own.
    int held = info->refCount();
    mini->setCurrentPropInfo(info);
    mini->setCurrentPropInfo(info);  // the record already held stays, held once
    EXPECT_EQ(mini->getCurrentPropInfo(), info);
    EXPECT_EQ(info->refCount(), held + 1);
}

TEST_F(GameTest, FreshInstallReadsDefaults) {
    // Nothing has been won yet: the flags read as false and the car's stop as 0, the values a new
    // player starts from.
    for (const char* key : GameKeys::kLevelPassed) EXPECT_FALSE(store().getBoolForKey(key));
    for (const char* key : GameKeys::kLevelMini) EXPECT_FALSE(store().getBoolForKey(key));
    EXPECT_EQ(store().getIntegerForKey(GameKeys::kLevelIndexCarIn), 0);
}

class GameTest43 : public GameTest {
protected:
    // Starts the game itself in place of the base SetUp, so the window has this shape from the
    // launch on.
    void SetUp() override { start(768, 1024); }
};

TEST_F(GameTest43, StartSceneOnAFourByThreeScreen) {
    harness->advanceSeconds(2);
    MLV_StartScene* start = startLayer(*harness);
    ASSERT_NE(start, nullptr);
    // The design is 320 x 426.67 here, giving 426.67 / 480 = 0.8889; the centred layer then starts
    // at (320 - 284.44) / 2 = 17.78.
    EXPECT_NEAR(start->leftBottomLayer()->getScale(), 0.8889f, 1e-3);
    EXPECT_NEAR(start->middleBottomLayer()->getPositionX(), 17.78f, 0.01f);
    look("start-768x1024");
}
