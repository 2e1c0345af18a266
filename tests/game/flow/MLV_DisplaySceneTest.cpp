/*
 * Runs the display scene as a player would: openDisplay sets the finished scene and shows the
 * screen, buttons are found by their picture and tapped, and the outcome is read back from the
 * node tree, the writable directory, the stored picture number and the calls the recording host
 * kept. A save is the longest path: the picture is written under the current number, the host is
 * asked to copy it, and its answer decides the number, the file and the feedback. Tests that need
 * the moment between asking and answering set the album answer to None and deliver it themselves
 * with hostPictureDidSave, followed by a frame.
 */
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "engine/actions/Move.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "game/app/GameSharedService.h"
#include "game/app/HostServices.h"
#include "game/flow/MLV_DisplayScene.h"
#include "tests/game/flow/FlowFixture.h"

using engine::Vec2;

namespace {

class DisplayTest : public FlowTest {
protected:
    // The fixed seed makes the drand48 family give the same sequence in each test. It is set after
    // the base set-up, so random numbers drawn there cannot shift the sequence the scene sees.
    void SetUp() override {
        FlowTest::SetUp();
        srand48(7);
    }
    // Stores the finished scene before the scene is built, because the background is chosen from
    // it. The picture, texture and overlay stay null unless a test is about taking them over. A
    // failed ASSERT here returns from this helper alone, not from the calling test.
    void openDisplay(int finished, engine::Node* picture = nullptr,
                     engine::RenderTexture* texture = nullptr, engine::Node* overlay = nullptr) {
        GameSharedService::getGameInstance()->finishedScene = finished;
        show(MLV_DisplayScene::scene(picture, texture, overlay));
        ASSERT_NE(display(), nullptr);
    }
    // Looks the layer up anew on each call, so it follows scene changes but can be null once
    // another screen is showing. A test that must reach the layer from beneath another scene keeps
    // the pointer beforehand.
    MLV_DisplayScene* display() const {
        return dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
    }
    engine::Node* button(const char* picture) const {
        // The item holding the picture, not the picture itself.
        engine::Node* image = harness->findByTexture(picture);
        return image ? image->getParent() : nullptr;
    }
    // Returns after the extra frame, so with an immediate host answer the number, files, sounds
    // and feedback of a save can be checked right after the call. A missed tap is reported with
    // the picture's name and the test goes on.
    bool tapButton(const char* picture) {
        bool ok = harness->tapNode(button(picture));
        EXPECT_TRUE(ok) << picture;
        harness->advanceFrames(1);  // a host's answer reaches the main thread
        return ok;
    }
    // The name is appended as it is, so the writable directory has to end in a separator.
    std::string written(const std::string& name) const { return harness->writableDir() + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(written(name)); }
    // Red, green and blue of a saved picture at a design point.
    static uint32_t rgbAt(engine::Image* image, Vec2 design) {
        // Design points count y from the bottom and picture rows from the top, hence the
        // conversion. Both coordinates are cut to whole numbers before the offset is formed; a
        // fractional row times the width would land in the middle of a row. At width 480, the
        // point (10.6, 2.5) gives (2 * 480 + 10) * 4 = byte 3880.
        Vec2 v = engine::Director::instance().convertToUI(design);
        const uint8_t* p =
            image->data() +
            (static_cast<size_t>(v.y) * image->width() + static_cast<size_t>(v.x)) * 4;
        // Packs the channels as 0xRRGGBB and leaves out the fourth byte, so pure red reads
        // 0xff0000.
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

TEST_F(DisplayTest, BackgroundFollowsTheFinishedScene) {
    struct Case {
        int finished;
        const char* picture;
    };
    // The number in the picture's name does not follow the scene's: 4 shows ui_bg_6 and 6 shows
    // ui_bg_5. Scenes 3 and 0 have no picture and must give no layer at all. They come last, so a
    // background left over from an earlier case would be noticed.
    for (const Case& c :
         {Case{1, "ui_bg_2.jpg"}, Case{2, "ui_bgd.jpg"}, Case{4, "ui_bg_6.jpg"},
          Case{5, "ui_bg_7.jpg"}, Case{6, "ui_bg_5.jpg"}, Case{3, nullptr}, Case{0, nullptr}}) {
        openDisplay(c.finished);
        ZRBgLayer* bg = display()->getBackgroundLayer();
        if (!c.picture) {
            EXPECT_EQ(bg, nullptr) << c.finished;
            continue;
        }
        ASSERT_NE(bg, nullptr) << c.finished;
        // Comparing pointers works because the cache hands out the same texture for the same file
        // name.
        EXPECT_EQ(bg->getBackgroundTexture(), engine::TextureCache::instance().addImage(c.picture));
        // The background hangs on the scene itself rather than on the display layer, which matters
        // when it is lent to the studio and put back.
        EXPECT_EQ(bg->getParent(), engine::Director::instance().getRunningScene());
    }
}

TEST_F(DisplayTest, AdoptsThePictureOfTheLevelThatStillRuns) {
    // A level scene whose layer alone holds its picture, with an action still running on it.
    engine::Scene* level = engine::Scene::create();
    engine::Layer* levelLayer = engine::Layer::create();
    level->addChild(levelLayer);
    engine::Node* picture = engine::Sprite::create("ui_tsjm_1.png");
    engine::Node* overlay = engine::Node::create();
    levelLayer->addChild(picture);
    levelLayer->addChild(overlay);
    // Five seconds is far longer than the few frames this test runs, so finding no running action
    // later means that the move was stopped, not that it ended by itself.
    picture->runAction(engine::MoveTo::create(5, {0, 0}));
    show(level);
    engine::RenderTexture* texture = engine::RenderTexture::create(320, 480);
    ASSERT_NE(texture, nullptr);

    // The level scene goes away when the display scene replaces it. Picture and overlay survive
    // only if the new scene takes hold of them before that happens.
    openDisplay(1, picture, texture, overlay);
    harness->advanceFrames(3);  // the level scene is gone and its pool drained
    engine::Node* holder = display()->getPictureNode();
    EXPECT_EQ(holder->getParent(), display()->getContentLayer());
    EXPECT_EQ(holder->getZOrder(), 1);
    // The holder is as large as the 320 by 480 design area and sits at its middle. The texture
    // inside is placed at (160, 240) too, since its position counts from the holder's own corner.
    EXPECT_EQ(holder->getPosition(), Vec2(160, 240));
    EXPECT_EQ(holder->getContentSize(), engine::Size(320, 480));
    EXPECT_EQ(picture->getParent(), holder);
    EXPECT_EQ(picture->getZOrder(), 1);
    // An action aimed at the level's layout would otherwise go on moving the picture inside its
    // new holder.
    EXPECT_EQ(picture->numberOfRunningActions(), 0u);
    EXPECT_EQ(texture->getParent(), holder);
    EXPECT_EQ(texture->getZOrder(), 5);
    EXPECT_EQ(texture->getPosition(), Vec2(160, 240));
    EXPECT_EQ(overlay->getParent(), holder);
    EXPECT_EQ(overlay->getZOrder(), 5);
    EXPECT_EQ(display()->getDoodleNode()->getParent(), display()->getContentLayer());
    EXPECT_EQ(display()->getDoodleNode()->getZOrder(), 100);
}

TEST_F(DisplayTest, ButtonsAndLayersStandWhereTheScreenPutsThem) {
    openDisplay(2);
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    EXPECT_EQ(display()->getDoneLayer()->getParent(), scene);
    EXPECT_EQ(display()->getDoneLayer()->getZOrder(), 3);
    EXPECT_EQ(display()->getButtonLayer()->getZOrder(), 3);
    EXPECT_EQ(display()->getStarLayer()->getZOrder(), 11);
    engine::Node* save = button("ui_save_1.png");
    engine::Node* mail = button("ui_mail_1.png");
    engine::Node* done = button("ui_done_1.png");
    engine::Node* draw = button("ui_draw_button1.png");
    ASSERT_TRUE(save && mail && done && draw);
    // Sizes come from the nodes, so the expected places follow the art when it is replaced.
    engine::Size s = save->getContentSize(), m = mail->getContentSize();
    // Save fills the top right corner and mail stands directly to its left, both flush with the
    // top edge. With a save button 40 wide and a mail button 30 wide, the centres would be at x =
    // 300 and x = 320 - 40 - 15 = 265.
    EXPECT_EQ(save->getPosition(), Vec2(320 - s.width / 2, 480 - s.height / 2));
    EXPECT_EQ(mail->getPosition(), Vec2(320 - s.width - m.width / 2, 480 - m.height / 2));
    EXPECT_EQ(done->getPosition(), Vec2(160, done->getContentSize().height / 2));
    engine::Node* disc = harness->findByTexture("ui_draw_button_bg.png");
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->getPosition(), draw->getPosition());
    EXPECT_EQ(disc->getColor(), engine::Color3B(241, 158, 194));
    // The two angles are subtracted without wrapping, so the measured second must not cross a
    // point where the rotation starts again from 0. A quarter of a 4 s turn is 90 degrees.
    float angle = disc->getRotation();
    wait(1);
    EXPECT_NEAR(disc->getRotation() - angle, 90, 1.0) << "a turn every 4 s";
}

TEST_F(DisplayTest, PortalGrowsInAfterASecondAndOpensThePortal) {
    openDisplay(1);
    engine::Node* portal = harness->findByClass("ControlButton");
    ASSERT_NE(portal, nullptr);
    EXPECT_EQ(portal->getParent(), display()->getButtonLayer());
    float p = portal->getContentSize().width;
    EXPECT_EQ(portal->getPosition(), Vec2(320 - p / 2, 480 * 0.78f));
    // Still at scale 0 after 0.95 s and fully grown at 1.45 s: the two waits enclose both the one
    // second delay and the growth. The content size used above does not depend on the scale, so it
    // can be read while the portal is invisible.
    wait(0.95);
    EXPECT_FLOAT_EQ(portal->getScale(), 0);
    wait(0.5);
    EXPECT_FLOAT_EQ(portal->getScale(), 0.8f);
    ASSERT_NE(harness->findByClass("ZRKipzoSprite"), nullptr);
    harness->tapNode(portal);
    EXPECT_EQ(hostCalls("openKipzoUrl"), 1u);
}

TEST_F(DisplayTest, FiveStarsTwinkleAtAllTimes) {
    openDisplay(1);
    // The waits add up, so the stars are counted at about 0, 0.7, 2.2 and 5.2 seconds. A star that
    // ends its twinkle must already have been replaced whenever the count is taken.
    for (double t : {0.0, 0.7, 1.5, 3.0}) {
        wait(t);
        EXPECT_EQ(display()->getStarLayer()->getChildrenCount(), 5u) << t;
    }
}

TEST_F(DisplayTest, SavesNumberedPicturesAndOnlyASuccessMovesTheNumberOn) {
    openDisplay(1);
    EXPECT_EQ(display()->getPicturePath(), "0.png");
    // Without an answer the save stops halfway, which is the only way to see the file: a success
    // removes it again.
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);
    tapButton("ui_save_1.png");
    ASSERT_TRUE(exists("0.png")) << "written before the album is asked for it";
    // With the path included, only requests for this very file are counted; the bare call name
    // used elsewhere counts requests for any file.
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + written("0.png")), 1u);
    engine::RefPtr<engine::Image> image(engine::Image::createWithFile(written("0.png")));
    ASSERT_NE(image, nullptr);
    // The picture is 480 by 800 pixels, although the layout is expressed in 320 by 480 design
    // units.
    EXPECT_EQ(image->width(), 480);
    EXPECT_EQ(image->height(), 800);
    // The success moves the stored number from 0 to 1 and deletes 0.png. The frame is needed
    // because the answer is handled on the main thread, not inside this call.
    hostPictureDidSave(1);
    harness->advanceFrames(1);
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
    EXPECT_EQ(display()->getPicturePath(), "1.png");
    EXPECT_FALSE(exists("0.png")) << "the album has its copy: none is left behind here";

    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::Failure);
    tapButton("ui_save_1.png");
    EXPECT_TRUE(exists("1.png")) << "a failed save keeps the only copy";
    // This tap can follow at once, because the failure has already freed the button. It must ask
    // for 1.png again and not skip to 2.png.
    tapButton("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + written("1.png")), 2u)
        << "a failed save leaves the number, so the next one rewrites the same file";
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
    EXPECT_TRUE(exists("1.png"));
    EXPECT_FALSE(exists("2.png"));
    // One click for each of the three taps, whether the save succeeded or not.
    EXPECT_EQ(audio().countCalls("playEffect", "main_button.wav"), 3);
}

TEST_F(DisplayTest, SaveWaitsForTheHostsAnswerAtMostThreeSeconds) {
    openDisplay(1);
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);
    tapButton("ui_save_1.png");
    EXPECT_TRUE(display()->isSaveAwaitingAnswer());
    EXPECT_EQ(display()->getSaveItem()->getOpacity(), MLV_DisplayScene::kSaveBusyOpacity)
        << "the button shows it is busy";
    // Removing the file turns it into a probe: if the tap on the busy button wrote a picture,
    // 0.png would be back.
    std::filesystem::remove(written("0.png"));
    tapButton("ui_save_1.png");
    EXPECT_FALSE(exists("0.png")) << "the file the host may be copying is left alone";
    EXPECT_EQ(hostCalls("saveToAlbumWithFile"), 1u);
    wait(3);
    EXPECT_EQ(display()->getSaveItem()->getOpacity(), 255) << "free again after the wait";
    // The number is still 0, so this asks for 0.png a second time and leaves two requests open for
    // one file.
    tapButton("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile"), 2u);
    // The first answer comes late and still counts; it frees the button.
    hostPictureDidSave(1);
    // One success answers one of the two requests: the number goes from 0 to 1 and the button is
    // freed. The file has to stay, as the host may still be copying it for the other request.
    harness->advanceFrames(1);
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
    EXPECT_FALSE(display()->isSaveAwaitingAnswer());
    EXPECT_EQ(display()->getSaveItem()->getOpacity(), 255);
    EXPECT_TRUE(exists("0.png")) << "the second ask for the same file is still unanswered";
    tapButton("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + written("1.png")), 1u);
}

TEST_F(DisplayTest, PictureSavedPopsATickWithSparklesAndAChimeThatGo) {
    openDisplay(1);
    engine::Node* save = display()->getSaveItem();
    engine::Node* feedback = display()->getSaveFeedbackNode();
    ASSERT_TRUE(save && feedback);
    Vec2 saveAt = harness->worldCenter(save);
    // Taken before the tap, so the same pixel can show first that the tick covers the button and
    // later that nothing of it is left.
    uint32_t before = harness->pixelAt(saveAt);
    // No album answer is set in this test, so it relies on the recording host reporting success by
    // default.
    tapButton("ui_save_1.png");
    EXPECT_EQ(effects(MLV_DisplayScene::kSavedSound), 1);
    EXPECT_EQ(effects(MLV_DisplayScene::kNotSavedSound), 0);
    engine::Node* tick = harness->findByTexture(MLV_DisplayScene::kSavedBadge);
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(tick->getParent(), feedback);
    // Sparkles use the same picture as the twinkling stars, so a search by texture finds both
    // kinds and the expected count is their sum.
    EXPECT_EQ(harness->findAllByTexture("ui_gy.png").size(),
              MLV_DisplayScene::kStarCount + MLV_DisplayScene::kSparkleCount);
    // By now the tick must rest on the button's centre while the sparkles have flown clear of it
    // by more than 20 units.
    wait(0.3);
    look("display_picture_saved");
    EXPECT_NEAR(harness->worldCenter(tick).x, saveAt.x, 0.5f);
    EXPECT_NEAR(harness->worldCenter(tick).y, saveAt.y, 0.5f);
    EXPECT_NE(harness->pixelAt(saveAt), before) << "the tick shows over the button";
    for (engine::Node* sparkle : feedback->getChildren())
        if (sparkle != tick) {
            EXPECT_GT(harness->worldCenter(sparkle).distance(saveAt), 20);
        }
    EXPECT_EQ(save->getPosition(),
              Vec2(320 - save->getContentSize().width / 2, 480 - save->getContentSize().height / 2))
        << "a saved picture does not shake the button";
    // Added to the 0.3 s already passed, this runs beyond the end of the feedback. The last pixel
    // check also needs the button back at full opacity.
    wait(MLV_DisplayScene::kSavedFeedbackSeconds);
    EXPECT_EQ(feedback->getChildrenCount(), 0u);
    EXPECT_EQ(harness->pixelAt(saveAt), before);
}

TEST_F(DisplayTest, PictureNotSavedShakesTheButtonUnderASadFaceThatGoes) {
    openDisplay(1);
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::Failure);
    engine::Node* save = display()->getSaveItem();
    engine::Node* feedback = display()->getSaveFeedbackNode();
    ASSERT_TRUE(save && feedback);
    Vec2 home = save->getPosition();
    tapButton("ui_save_1.png");
    EXPECT_EQ(effects(MLV_DisplayScene::kNotSavedSound), 1);
    EXPECT_EQ(effects(MLV_DisplayScene::kSavedSound), 0);
    engine::Node* face = harness->findByTexture(MLV_DisplayScene::kNotSavedBadge);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->getParent(), feedback);
    EXPECT_EQ(feedback->getChildrenCount(), 1u) << "no sparkles";
    float farthest = 0;
    // The shake begins and ends at home, so it is visible only in between. Sampling each frame
    // finds the largest sideways distance and also proves that the height never changes.
    for (int frame = 0; frame < 30; ++frame) {
        harness->advanceFrames(1);
        farthest = std::max(farthest, std::fabs(save->getPosition().x - home.x));
        if (frame == 12) look("display_picture_not_saved");
        EXPECT_EQ(save->getPosition().y, home.y);
    }
    EXPECT_GT(farthest, 4) << "the button shook";
    // Compared exactly: the button has to be set back to its place, not merely end near it, or
    // repeated failures would let it drift.
    EXPECT_EQ(save->getPosition(), home) << "and came to rest where it was";
    // A second failure while the first shake runs still ends at home.
    tapButton("ui_save_1.png");
    // A few frames in, the button is in the middle of its shake. A new shake that took the current
    // place as its home would leave the button displaced for good.
    harness->advanceFrames(3);
    tapButton("ui_save_1.png");
    wait(MLV_DisplayScene::kNotSavedFeedbackSeconds);
    EXPECT_EQ(save->getPosition(), home);
    EXPECT_EQ(feedback->getChildrenCount(), 0u);
    // One failure from the first part and two from the overlapping pair.
    EXPECT_EQ(effects(MLV_DisplayScene::kNotSavedSound), 3);
}

TEST_F(DisplayTest, APictureThatCannotBeWrittenIsNotSavedAndSaysSo) {
    openDisplay(1);
    // A directory of that name makes writing the file fail, which exercises the failure that
    // happens before the host is involved.
    std::filesystem::create_directory(written("0.png"));  // in the way of the picture
    tapButton("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile"), 0u);
    EXPECT_NE(harness->findByTexture(MLV_DisplayScene::kNotSavedBadge), nullptr);
    EXPECT_EQ(effects(MLV_DisplayScene::kNotSavedSound), 1);
    // Nobody will answer a request that was not made, so the button must not be left waiting.
    EXPECT_FALSE(display()->isSaveAwaitingAnswer());
    // Clearing up after the failed write must not remove what was there before.
    EXPECT_TRUE(std::filesystem::is_directory(written("0.png")));
}

TEST_F(DisplayTest, OnlyAnAnswerToItsOwnSaveShowsFeedback) {
    openDisplay(1);
    // No save is open on this screen, so the success gives neither tick nor chime. It still counts
    // for the number, which goes from 0 to 1; this is why the save below writes 1.png.
    hostPictureDidSave(1);  // a late answer to an earlier screen's save
    harness->advanceFrames(1);
    EXPECT_EQ(display()->getSaveFeedbackNode()->getChildrenCount(), 0u);
    EXPECT_EQ(effects(MLV_DisplayScene::kSavedSound), 0);
    // An answer that comes after the wait still shows.
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);
    tapButton("ui_save_1.png");
    // Four seconds is past the three second limit, so the button is already free when the failure
    // arrives. The request is still this screen's own, and so the sad face appears.
    wait(4);
    hostPictureDidSave(0);
    harness->advanceFrames(1);
    EXPECT_NE(harness->findByTexture(MLV_DisplayScene::kNotSavedBadge), nullptr);
    EXPECT_TRUE(exists("1.png")) << "kept after the failure";
}

TEST_F(DisplayTest, SavedPictureHoldsTheDoodleButNoButtonsOrStars) {
    openDisplay(1);
    host->setAlbumAnswer(RecordingHostServices::AlbumAnswer::None);  // the file as handed over
    engine::Node* doodle = display()->coverDoodleNode(nullptr);
    // An opaque red square gives a colour that can be recognised in the saved file. It is probed
    // at (20, 20), its middle, away from its edges.
    doodle->addChild(engine::ColorLayer::create(engine::Color4B(255, 0, 0, 255), 40, 40));
    harness->advanceFrames(1);
    engine::Node* save = button("ui_save_1.png");
    Vec2 saveAt = harness->worldCenter(save);
    // The shift drops the lowest byte of the screen pixel, leaving 0xRRGGBB in the same order as
    // rgbAt: 0xff0000ff becomes 0xff0000.
    uint32_t onScreen = harness->pixelAt(saveAt) >> 8;
    tapButton("ui_save_1.png");
    engine::RefPtr<engine::Image> image(engine::Image::createWithFile(written("0.png")));
    ASSERT_NE(image, nullptr);
    Vec2 doodleAt = doodle->convertToWorldSpace({20, 20});
    EXPECT_EQ(rgbAt(image, doodleAt), 0xff0000u);
    EXPECT_NE(rgbAt(image, saveAt), onScreen) << "the save button is not in the picture";
    // White at a star's centre is taken as the sign that the star got into the picture.
    for (engine::Node* star : display()->getStarLayer()->getChildren())
        EXPECT_NE(rgbAt(image, harness->worldCenter(star)), 0xffffffu);
}

TEST_F(DisplayTest, MailWritesScreenPngAndAsksTheHost) {
    openDisplay(4);
    tapButton("ui_mail_1.png");
    // Mail uses one fixed file name, so it neither reads nor advances the number that album saves
    // use.
    EXPECT_TRUE(exists("screen.png"));
    EXPECT_EQ(hostCalls("shareByEmailWithFile " + written("screen.png")), 1u);
    EXPECT_EQ(audio().countCalls("playEffect", "main_button.wav"), 1);
}

TEST_F(DisplayTest, DoneTappedTwiceReturnsToTheMapOnce) {
    openDisplay(1);
    engine::Node* done = button("ui_done_1.png");
    // Two fingers, ids 0 and 1, press one after the other with no frame advanced here in between,
    // so the second tap arrives before the scene change has had time to remove the button.
    harness->touchDown(harness->worldCenter(done));
    harness->touchUp(harness->worldCenter(done));
    harness->touchDown(harness->worldCenter(done), 1);
    harness->touchUp(harness->worldCenter(done), 1);
    harness->advanceFrames(2);
    EXPECT_EQ(screen(), "MLV_SelectLevelScene");
    // The log event is recorded when the map is entered, so a single one proves that the second
    // tap did not open it again.
    EXPECT_EQ(hostCalls("logFlurryEvent MLV_SelectLevelScene"), 1u);
}

TEST_F(DisplayTest, DrawButtonPushesTheStudioOverTheScene) {
    openDisplay(1);
    tapButton("ui_draw_button1.png");
    EXPECT_EQ(audio().countCalls("playEffect", "main_button.wav"), 1);
    // Two scenes on the stack: the display scene waits beneath the studio instead of being
    // replaced, so it is there to take its nodes back.
    EXPECT_EQ(engine::Director::instance().sceneCount(), 2u);
    EXPECT_EQ(screen(), "DrawScene");
}

TEST_F(DisplayTest, LendsPictureAndDoodleToTheStudioAndTakesThemBack) {
    openDisplay(5);
    // Kept before the push, because didDoodleFinish is called while the studio is the running
    // scene.
    MLV_DisplayScene* lender = display();
    engine::Scene* displayScene = engine::Director::instance().getRunningScene();
    ZRBgLayer* bg = display()->getBackgroundLayer();
    engine::Layer* content = display()->getContentLayer();

    // The studio, pushed over the display scene, takes the picture and the doodle.
    engine::Scene* studio = engine::Scene::create();
    engine::Node* canvas = engine::Node::create();
    studio->addChild(canvas);
    // Asking for the picture also moves the background from the scene into the holder, at order
    // -500, so that one node carries everything behind the doodle.
    engine::Node* picture = display()->backgroundNode(canvas);
    EXPECT_EQ(picture, display()->getPictureNode());
    EXPECT_EQ(bg->getParent(), picture);
    EXPECT_EQ(bg->getZOrder(), -500);
    engine::Node* doodle = display()->coverDoodleNode(canvas);
    ASSERT_NE(doodle, nullptr) << "an empty doodle on the first visit";
    EXPECT_EQ(doodle->getChildrenCount(), 0u);
    picture->removeFromParent();
    canvas->addChild(picture);
    doodle->removeFromParent();
    canvas->addChild(doodle);
    engine::Director::instance().pushScene(studio);
    harness->advanceFrames(3);

    // Stands for what the player drew: a different node from the one lent, to show that the
    // display adopts whichever doodle comes back.
    engine::Node* drawn = engine::Node::create();
    drawn->addChild(engine::Sprite::create("ui_gy.png"));
    canvas->addChild(drawn);
    // The nodes are returned before the pop, while the studio still holds them. Whatever is still
    // in its tree when it is destroyed would go with it.
    lender->didDoodleFinish(picture, drawn);
    engine::Director::instance().popScene();
    harness->advanceFrames(3);

    // The reverse of the loan: the background leaves the holder for the scene, and being first
    // among the children it is drawn before everything else.
    EXPECT_EQ(bg->getParent(), displayScene);
    EXPECT_EQ(bg->getZOrder(), -500);
    EXPECT_EQ(displayScene->getChildren().front(), bg) << "behind everything";
    EXPECT_EQ(picture->getParent(), content);
    EXPECT_EQ(picture->getZOrder(), 1);
    EXPECT_EQ(picture->getPosition(), Vec2(160, 240));
    EXPECT_EQ(display()->getDoodleNode(), drawn);
    EXPECT_EQ(drawn->getParent(), content);
    EXPECT_EQ(drawn->getZOrder(), 100);
    EXPECT_EQ(drawn->getPosition(), Vec2(160, 240));
    // The next visit continues the returned doodle.
    EXPECT_EQ(display()->coverDoodleNode(canvas), drawn);
}

TEST_F(DisplayTest, TakingBackNothingOrNoDoodle) {
    openDisplay(0);  // no background at all
    // Without a background there is nothing to move into the holder, yet the holder itself is
    // still lent.
    engine::Node* picture = display()->backgroundNode(nullptr);
    ASSERT_EQ(picture, display()->getPictureNode());
    engine::Node* doodle = display()->getDoodleNode();
    display()->didDoodleFinish(nullptr, nullptr);
    EXPECT_EQ(display()->getDoodleNode(), doodle) << "a null picture changes nothing";

    // Once removed from its parent the picture has no owner in the tree; this reference keeps it
    // alive until it is handed back.
    engine::RefPtr<engine::Node> hold(picture);
    picture->removeFromParent();
    // A valid picture with a null doodle is not ignored as the null picture was: the picture goes
    // back in place and the old doodle is dropped.
    display()->didDoodleFinish(picture, nullptr);
    EXPECT_EQ(picture->getParent(), display()->getContentLayer());
    EXPECT_EQ(display()->getDoodleNode(), nullptr);
    EXPECT_EQ(display()->coverDoodleNode(nullptr), nullptr);
    for (engine::Node* child : display()->getContentLayer()->getChildren())
        EXPECT_NE(child->getZOrder(), 100) << "no doodle until the next visit";
    // Saving still works without background or doodle.
    tapButton("ui_save_1.png");
    EXPECT_EQ(hostCalls("saveToAlbumWithFile " + written("0.png")), 1u);
    EXPECT_EQ(store().getIntegerForKey("CAKE_PICTURE"), 1);
}

TEST_F(DisplayTest, OfferIsAskedOnceAfterOnePointTwoSeconds) {
    openDisplay(1);
    // The checks fall at about 1.1, 1.3 and 3.3 seconds: not yet, asked, and not asked again.
    wait(1.1);
    EXPECT_EQ(hostCalls("loadChartBoost"), 0u);
    wait(0.2);
    EXPECT_EQ(hostCalls("loadChartBoost"), 1u);
    wait(2);
    EXPECT_EQ(hostCalls("loadChartBoost"), 1u);
}

}  // namespace
