/*
 * Plays through the screens around a mini-game: count-down, tap-to-start layer, game-over panel,
 * result, pause and reminder. Some tests lay one overlay over a scene with a full-window button
 * and count which touches reach the button and which callbacks reach a probe. Others stack a fake
 * game on the hub, let it run to its end by waiting and follow the buttons from screen to screen.
 * The chosen game id, the target score, the reward slot and the stored values are shared state, so
 * a test sets what it needs before it builds a screen. The waits are tied to the overlays' own
 * timings and must change with them.
 */
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "game/app/GameKeys.h"
#include "game/minigames/MiniGameMainPage.h"
#include "game/minigames/MiniGamePause.h"
#include "game/minigames/MiniGameReminder.h"
#include "game/minigames/MiniGameTapLayer.h"
#include "tests/game/minigames/MiniGameFixture.h"

namespace {

// A scene with a button beneath the overlays, to see whether a touch gets through.
class Probe : public MiniGameTapLayerFinishedDelegate,
              public MiniGameCountDownFinishedDelegate,
              public MiniGameGameOverDelegate {
public:
    // This one override serves both the tap layer's and the count-down's interface, so the count
    // covers whichever of the two the test has added.
    void goStart() override { ++starts; }
    void ToResult() override { ++results; }
    int starts = 0;
    int results = 0;
};

class OverlayTest : public MiniGameTest {
protected:
    // A scene holding one full-window button beneath whatever overlay the test adds.
    engine::Scene* sceneWithButton() {
        engine::Scene* scene = engine::Scene::create();
        auto* item = engine::ImageMenuItem::create("MiniGames/UICommon/gamebg.png", "",
                                                   [this](engine::Ref*) { ++buttonTaps; });
        item->setPosition(160, 240);
        scene->addChild(engine::Menu::createWithItem(item), 0);
        return scene;
    }
    // The hub, then the fake game over it, as a cell and the start button would leave them.
    FakeMiniGame* openGame() {
        show(MiniGameMainPage::scene(4, true));  // a record the test set is kept
        globle_GameId = FakeMiniGame::kId;
        targetScore = target[FakeMiniGame::kId - 1];
        push(FakeMiniGame::scene());
        return find<FakeMiniGame>("FakeMiniGame");
    }
    MiniGameResult* result() const { return find<MiniGameResult>("MiniGameResult"); }
    // Plays the fake game to its end with `score` and presses OK on the game-over panel.
    void playToResult(int score) {
        FakeMiniGame* game = openGame();
        ASSERT_NE(game, nullptr);
        wait(4.1);  // the count-down
        ASSERT_TRUE(game->playing);
        // Set after the start and before the clock runs out, so that the round ends with this
        // score.
        game->score = score;
        wait(FakeMiniGame::kSeconds + 0.1);
        ASSERT_FALSE(game->playing);
        wait(1.1);  // the panel has grown
        tapButton("ok1.png");
        ASSERT_EQ(game->results, 1);
        ASSERT_NE(result(), nullptr);
    }

    Probe probe;
    // The scene factory is a plain function pointer and cannot carry the fixture, so the builder
    // and its counter are static. The counter outlives a single test, and a test that uses it must
    // set it to 0 first.
    static inline int failedBuilds = 0;
    static engine::Scene* failingBuild() {
        ++failedBuilds;
        return nullptr;
    }
    int buttonTaps = 0;
};

TEST_F(OverlayTest, CountDownSwallowsTouchesForFourSecondsThenStartsOnce) {
    engine::Scene* scene = sceneWithButton();
    scene->addChild(MiniGameCountDownLayer::scene(&probe), 10);
    show(scene);
    auto* countDown = find<MiniGameCountDownLayer>("MiniGameCountDownLayer");
    ASSERT_NE(countDown, nullptr);
    look("minigames_countdown");
    EXPECT_FLOAT_EQ(countDown->getNumberSprite()->getScale(), 0.5f);
    // The size of the first picture, taken as the measure for the three that follow.
    engine::Size size = countDown->getNumberSprite()->getContentSize();

    // Half-way through each second: the picture of that step, the same size throughout.
    const char* pictures[] = {"daojishi_3.png", "daojishi_2.png", "daojishi_1.png", "GO.png"};
    wait(0.5);
    for (int step = 0; step < 4; ++step) {
        EXPECT_EQ(countDown->getStep(), step);
        EXPECT_EQ(picture(countDown->getNumberSprite()), pictures[step]);
        EXPECT_EQ(countDown->getNumberSprite()->getContentSize(), size);
        harness->tap({160, 100});  // two frames
        // The tap's two frames and this wait make exactly one second, which keeps every check at
        // the half-second mark. The last round stops short: 3.5 s plus two frames plus 0.4 s is
        // about 3.93 s, just before the start is due.
        wait(step < 3 ? 1.0 - 2 / 60.0 : 0.4);
    }
    EXPECT_EQ(effects("Common_countdown.mp3"), 3);
    EXPECT_EQ(effects("Common_countdown_go.mp3"), 1);
    EXPECT_EQ(buttonTaps, 0);
    EXPECT_EQ(probe.starts, 0);
    wait(0.1);  // 4 s in all
    EXPECT_EQ(probe.starts, 1);
    // The layer takes itself off the scene once it has reported the start, so the next tap falls
    // through to the button.
    EXPECT_EQ(harness->findByClass("MiniGameCountDownLayer"), nullptr);
    harness->tap({160, 100});
    EXPECT_EQ(buttonTaps, 1);
    wait(1);
    EXPECT_EQ(probe.starts, 1);
}

TEST_F(OverlayTest, TapLayerStartsOnTheFirstTouchOnly) {
    engine::Scene* scene = sceneWithButton();
    scene->addChild(MiniGameTapLayer::scene(&probe), 10);
    show(scene);
    // Time alone must not start the game here, unlike with the count-down.
    wait(1);
    EXPECT_EQ(probe.starts, 0);
    harness->tap({160, 100});
    harness->advanceFrames(1);
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(buttonTaps, 0);  // that touch was the tap layer's
    EXPECT_EQ(harness->findByClass("MiniGameTapLayer"), nullptr);
    harness->tap({160, 100});
    EXPECT_EQ(probe.starts, 1);
    EXPECT_EQ(buttonTaps, 1);
}

TEST_F(OverlayTest, GameOverAsksForTheInterstitialAndOkLeadsToTheResultOnce) {
    engine::Scene* scene = sceneWithButton();
    scene->addChild(MiniGameGameOver::scene(&probe), 10);
    show(scene);
    auto* over = find<MiniGameGameOver>("MiniGameGameOver");
    ASSERT_NE(over, nullptr);
    // The request for the interstitial goes out between 0.4 and 0.6 s after the panel is shown,
    // while the panel is still waiting to grow.
    wait(0.4);
    EXPECT_EQ(hostCalls("showADInterstritial"), 0u);
    wait(0.2);
    EXPECT_EQ(hostCalls("showADInterstritial"), 1u);
    wait(0.5);  // 0.7 s delay and 0.3 s growth
    EXPECT_FLOAT_EQ(over->getPanel()->getScale(), 1);
    harness->tap({20, 20});  // beside the panel: swallowed by the dimmer
    EXPECT_EQ(buttonTaps, 0);
    tapButton("ok1.png");
    EXPECT_EQ(probe.results, 1);
    EXPECT_EQ(harness->findByClass("MiniGameGameOver"), nullptr);
    // The panel is gone by now; this second shows that nothing it scheduled asks for another
    // interstitial.
    wait(1);
    EXPECT_EQ(hostCalls("showADInterstritial"), 1u);
}

// On a tablet's window the overlays' frame leaves room beside it; their dimming still covers
// the whole window, corners included.
TEST_F(OverlayTest, DimmingCoversTheWholeWindowOfATablet) {
    stop();
    start(768, 1024);
    engine::Scene* scene = sceneWithButton();
    show(scene);
    // Adds up red, green and blue one pixel in from each corner of the captured frame, at four
    // bytes a pixel. The corners come in the same order on each call, so the two lists can be
    // compared index by index.
    auto corners = [this] {
        engine::RefPtr<engine::Image> frame(harness->capture());
        std::vector<int> sums;
        for (int y : {1, frame->height() - 2})
            for (int x : {1, frame->width() - 2}) {
                const uint8_t* p =
                    frame->data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
                sums.push_back(p[0] + p[1] + p[2]);
            }
        return sums;
    };
    std::vector<int> before = corners();
    // Added only after the first capture, so that the same scene can be measured with and without
    // the dimming.
    scene->addChild(MiniGameGameOver::scene(&probe), 10);
    wait(0.4);  // the dimming has faded in
    std::vector<int> after = corners();
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        // A corner that was black to begin with could not get darker and would prove nothing.
        EXPECT_GT(before[i], 0);
        // Each corner must lose more than a third of its brightness: a sum of 300 has to fall
        // below 200.
        EXPECT_LT(after[i], before[i] * 2 / 3);
    }
}

TEST_F(OverlayTest, ResultDoneAnswersFromThe32ndFrameAndLeadsBackToTheHub) {
    ASSERT_NO_FATAL_FAILURE(playToResult(30));
    MiniGameResult* r = result();
    look("minigames_result_free");
    EXPECT_FALSE(r->isSuccess());
    EXPECT_EQ(r->getScore(), 30);
    EXPECT_EQ(r->getGameId(), FakeMiniGame::kId);
    ASSERT_EQ(stackDepth(), 2u);
    // The panel appeared on the frame of the tap; tapping takes two frames, the first of which
    // is the touch going down.
    for (int frame = 0; frame < 29; frame += 2) {
        EXPECT_FALSE(r->isReady() && r->getFrameCounter() >= 31) << frame;
        tapButton("done1.png");
        ASSERT_EQ(stackDepth(), 2u) << "answered early, frame " << frame;
    }
    harness->advanceFrames(2);
    EXPECT_TRUE(r->isReady());
    tapButton("done1.png");
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(screen(), "MiniGameMainPage");
}

// On the 30th frame the counter steps back to 29 and the panel becomes ready. From there it counts
// on without another drop, so 32 frames give 31 and 42 frames give 41. This is why Done answers on
// the 32nd frame and not the 31st.
TEST_F(OverlayTest, ResultFrameCounterSettlesAt29AndReadiesOnce) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(MiniGameResult::scene(1, 0, 1), 10);
    show(scene);
    MiniGameResult* r = result();
    ASSERT_NE(r, nullptr);
    // It counts from the frame after the one that showed it.
    harness->advanceFrames(29);
    EXPECT_FALSE(r->isReady());
    EXPECT_EQ(r->getFrameCounter(), 29);
    harness->advanceFrames(1);
    EXPECT_TRUE(r->isReady());
    EXPECT_EQ(r->getFrameCounter(), 29);
    harness->advanceFrames(2);
    EXPECT_EQ(r->getFrameCounter(), 31);
    harness->advanceFrames(10);
    EXPECT_EQ(r->getFrameCounter(), 41);  // it drops only the first time
}

TEST_F(OverlayTest, ResultPanelShowsTargetInAKeyRunAndBestInFreePlay) {
    struct Case {
        bool keyRun;
        int score;
        bool success;
        const char* banner;  // null: none
        const char* scoreGlyph;
        const char* secondTitle;
        const char* secondText;
    };
    // The target is 72, and a score equal to it already counts as success while 71 fails. Free
    // play has neither success nor banner and shows the best score, 90, where a key run shows the
    // target.
    const Case cases[] = {
        {false, 30, false, nullptr, "whiteNumber_3.png", "hs.png", "90"},
        {true, 72, true, "success.png", "greenNumber_7.png", "targetscore.png", "72"},
        {true, 71, false, "failed.png", "redNumber_7.png", "targetscore.png", "72"},
    };
    for (const Case& c : cases) {
        // The slot outlives a scene, so a record from the case before would turn a free-play case
        // into a key run.
        MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
        if (c.keyRun) keyRun();
        globle_GameId = 1;
        targetScore = 72;
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(MiniGameResult::scene(c.score, 0, 90), 10);
        show(scene);
        MiniGameResult* r = result();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->isSuccess(), c.success) << c.score;
        // Both banners are checked in each case, so the wrong one showing fails as well as the
        // right one missing. The null test comes first because a std::string cannot be made from a
        // null pointer.
        EXPECT_EQ(button("success.png") != nullptr,
                  c.banner && std::string(c.banner) == "success.png");
        EXPECT_EQ(button("failed.png") != nullptr,
                  c.banner && std::string(c.banner) == "failed.png");
        // Only the first digit of the score is looked for; its colour tells the outcome: white in
        // free play, green for success, red for failure.
        EXPECT_NE(button(c.scoreGlyph), nullptr) << c.scoreGlyph;
        EXPECT_NE(button(c.secondTitle), nullptr) << c.secondTitle;
        // The second label: its glyphs spell the target or the best. The third is the coins.
        auto labels = harness->findAllByClass("MiniGameImageLabelSprite");
        ASSERT_EQ(labels.size(), 3u);
        EXPECT_EQ(static_cast<MiniGameImageLabelSprite*>(labels[1])->getText(), c.secondText);
        EXPECT_EQ(labels[2], r->getCoinCounter()->getLabel());
        if (c.keyRun && c.success) {
            wait(0.35);  // grown to full size
            look("minigames_result_key");
        }
    }
}

TEST_F(OverlayTest, KeyRunReachingTheTargetOpensTheBoxesInTheGameScene) {
    struct Case {
        int score;
        bool boxes;
    };
    for (Case c : {Case{72, true}, Case{71, false}}) {  // the target is 72
        keyRun(2);
        ASSERT_NO_FATAL_FAILURE(playToResult(c.score));
        // Remembered before Done is pressed, to show that the boxes open inside this same scene
        // and not in a new one.
        engine::Scene* game = engine::Director::instance().getRunningScene();
        // Sixty frames, well past the 32 the panel needs before Done answers.
        wait(1);
        tapButton("done1.png");
        harness->advanceFrames(1);
        if (c.boxes) {
            EXPECT_EQ(stackDepth(), 2u);
            EXPECT_EQ(engine::Director::instance().getRunningScene(), game);
            EXPECT_EQ(result(), nullptr);
            engine::Node* boxes = harness->findByClass("MiniGameBoxScene");
            ASSERT_NE(boxes, nullptr);
            EXPECT_EQ(boxes->getParent(), game);
            EXPECT_EQ(boxes->getZOrder(), 10);
            look("minigames_boxes");
            engine::Director::instance().popScene();  // leave the boxes for the next case
            harness->advanceFrames(1);
        } else {
            // A key run that misses its target opens no boxes; Done takes the game off the stack
            // and shows the hub.
            EXPECT_EQ(stackDepth(), 1u) << c.score;
            EXPECT_EQ(screen(), "MiniGameMainPage");
        }
        // The record stays for the next run.
        EXPECT_NE(MiniGameSharedService::getGameInstance()->getCurrentPropInfo(), nullptr);
    }
}

TEST_F(OverlayTest, ResultCountsTheRoundsCoinsUpAndCreditsThemOnce) {
    store().setIntegerForKey(GameKeys::kGameCoin, 5);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(playToResult(30));  // sorting: 30 x 0.4 = 12 coins
    MiniGameResult* r = result();
    EXPECT_EQ(r->getCoins(), 12);
    // The store already holds 5 + 12 = 17 while the counter still reads +0. The counting is only a
    // display, and the credit does not depend on its finishing.
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), 17);  // credited and flushed as the panel appears
    MiniGameCoinCounter* coins = r->getCoinCounter();
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(coins->getText(), "+0");
    // Stops half-way through the counting, where the number must lie strictly between 0 and 12.
    wait(MiniGameResult::kCoinCountDelay + MiniGameResult::kCoinCountTime / 2);
    EXPECT_GT(coins->getCoins(), 0);
    EXPECT_LT(coins->getCoins(), 12);
    look("minigames_result_coins_counting");
    // Sent to the background and back mid-panel: nothing more is added, nothing lost.
    harness->toBackground();
    harness->toForeground();
    r->upLoadData();  // a second call adds nothing
    wait(MiniGameResult::kCoinCountTime);
    EXPECT_EQ(coins->getText(), "+12");
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), 17);
    look("minigames_result_coins");
    tapButton("done1.png");
    ASSERT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), 17);
    EXPECT_EQ(find<MiniGameMainPage>("MiniGameMainPage")->getCoinCounter()->getText(), "17");
}

TEST_F(OverlayTest, EachRoundIsCreditedOnceEvenWhenItsPanelIsClosedAtOnce) {
    store().setIntegerForKey(GameKeys::kGameCoin, 5);
    store().flush();
    ASSERT_NO_FATAL_FAILURE(playToResult(30));
    // Done as soon as it answers, before the coins have counted up.
    engine::RefPtr<MiniGameCoinCounter> counting(result()->getCoinCounter());
    // Taps until the panel answers and the stack shrinks, with 40 tries as a limit so that a dead
    // button fails the test and does not hang it.
    for (int i = 0; i < 40 && stackDepth() == 2; ++i) {
        EXPECT_LT(counting->getCoins(), 12);
        tapButton("done1.png");
    }
    ASSERT_EQ(stackDepth(), 1u);
    MiniGameMainPage* hub = find<MiniGameMainPage>("MiniGameMainPage");
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getCoinCounter()->getText(), "17");

    // The game again, its round restarted from the pause screen before it ended: the round
    // left unfinished earns nothing.
    globle_GameId = FakeMiniGame::kId;
    push(FakeMiniGame::scene());
    wait(4.1);
    ASSERT_NE(find<FakeMiniGame>("FakeMiniGame"), nullptr);
    find<FakeMiniGame>("FakeMiniGame")->score = 50;
    tapButton("pause1.png");
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGamePause");
    tapButton("re1.png");
    harness->advanceFrames(2);
    // Restarting builds a new game scene, so the game has to be looked up again; the score of 50
    // went with the old one.
    FakeMiniGame* game = find<FakeMiniGame>("FakeMiniGame");
    ASSERT_NE(game, nullptr);
    wait(4.1);
    game->score = 30;
    // The round's length, a tenth of a second to spare and the 1.1 s in which the game-over panel
    // grows.
    wait(FakeMiniGame::kSeconds + 1.2);
    tapButton("ok1.png");
    ASSERT_NE(result(), nullptr);
    // 17 + 12 = 29. Had the abandoned round been credited too, its 50 x 0.4 = 20 coins would have
    // made it 49.
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), 29);
    wait(1);
    tapButton("done1.png");
    ASSERT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), 29);
    EXPECT_EQ(hub->getCoinCounter()->getText(), "29");
}

TEST_F(OverlayTest, ACreditThatWouldPassTheLargestTotalStopsThere) {
    // Five below the limit with 12 coins to add: a plain sum would overflow an int, so the total
    // has to stop at INT_MAX.
    store().setIntegerForKey(GameKeys::kGameCoin, INT_MAX - 5);
    store().flush();
    engine::Scene* scene = engine::Scene::create();
    globle_GameId = 1;
    scene->addChild(MiniGameResult::scene(30, 12, 30), 10);
    show(scene);
    EXPECT_EQ(onDisk(GameKeys::kGameCoin), INT_MAX);
}

TEST_F(OverlayTest, BestScoreIsKeptAcrossRoundsAndShownInFreePlay) {
    ASSERT_NO_FATAL_FAILURE(playToResult(30));
    EXPECT_EQ(result()->getBest(), 30);
    EXPECT_EQ(onDisk(GameKeys::kSortHighScore), 30);
    wait(1);
    tapButton("done1.png");
    harness->advanceFrames(1);
    globle_GameId = FakeMiniGame::kId;
    push(FakeMiniGame::scene());
    FakeMiniGame* game = find<FakeMiniGame>("FakeMiniGame");
    wait(4.1);
    game->score = 20;
    wait(FakeMiniGame::kSeconds + 1.2);
    tapButton("ok1.png");
    // The lower score of 20 must replace the best neither on the panel nor in the store.
    EXPECT_EQ(result()->getBest(), 30);
    EXPECT_EQ(onDisk(GameKeys::kSortHighScore), 30);
}

TEST_F(OverlayTest, PauseFreezesTheGameAndResumeReturnsToIt) {
    FakeMiniGame* game = openGame();
    ASSERT_NE(game, nullptr);
    wait(4.1);
    int frames = game->frames;
    tapButton("pause1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGamePause");
    EXPECT_EQ(stackDepth(), 3u);
    look("minigames_pause");
    wait(1);
    // A second is about 60 frames; the two allowed are those that may pass while the pause button
    // is being tapped.
    EXPECT_LE(game->frames, frames + 2);  // frozen while paused
    tapButton("pausets3.png");
    tapButton("pausets3.png");  // disabled by the first tap
    wait(0.6);
    // Had the second tap worked as well, the game would have been popped along with the pause
    // screen.
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(screen(), "FakeMiniGame");
    wait(0.5);
    // Half a second gives about 30 frames, so more than 20 shows that the game is really running
    // again.
    EXPECT_GT(game->frames, frames + 20);
    auto* display = find<MiniGameCommomBgLayer>("MiniGameCommomBgLayer");
    ASSERT_NE(display, nullptr);
    // Reads true here although the game has been resumed, so do not take the getter's name as a
    // sign that play is halted.
    EXPECT_TRUE(display->getIsPause());
}

TEST_F(OverlayTest, PauseRestartStartsAFreshRoundOfTheSameGame) {
    FakeMiniGame* game = openGame();
    ASSERT_NE(game, nullptr);
    wait(4.1);
    game->score = 40;
    wait(1.5);
    tapButton("pause1.png");
    harness->advanceFrames(1);
    ASSERT_EQ(screen(), "MiniGamePause");
    // Restarting by this global would ask for game 9; the checks below find the fake game again.
    globle_GameId = 9;  // the pause screen keeps the id it was opened with
    tapButton("re1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(stackDepth(), 2u);
    // One build by openGame and one by the restart. From here on use the new pointer, as the old
    // scene has left the stack.
    EXPECT_EQ(FakeMiniGame::builtCount, 2);
    FakeMiniGame* fresh = find<FakeMiniGame>("FakeMiniGame");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, game);
    EXPECT_EQ(fresh->score, 0);
    EXPECT_EQ(fresh->time, FakeMiniGame::kSeconds);
    EXPECT_NE(harness->findByClass("MiniGameCountDownLayer"), nullptr);
    // The hub is still at the bottom of the stack: the new round took the place of the pause
    // screen and the old game only.
    EXPECT_EQ(std::string(engine::Director::instance().sceneAt(0)->getChildren()[1]->className()),
              "MiniGameMainPage");
    wait(4.1);
    EXPECT_EQ(fresh->starts, 1);
}

TEST_F(OverlayTest, PauseQuitReturnsToTheHubAndTheGameStopsForGood) {
    FakeMiniGame* game = openGame();
    ASSERT_NE(game, nullptr);
    wait(4.1);
    tapButton("pause1.png");
    harness->advanceFrames(1);
    tapButton("quit1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(stackDepth(), 1u);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    // One sound for the pause button and one for quit.
    EXPECT_EQ(effects("button.wav"), 2);
    wait(0.1);
    harness->tap({160, 240});  // nothing of the quit game hears it
    // Long enough for a timer left over from the game to fire and change the screen, if one were
    // still running.
    wait(5);
    EXPECT_EQ(screen(), "MiniGameMainPage");
}

TEST_F(OverlayTest, ReminderShowsTheGameAndStartReplacesItAfterHalfASecond) {
    show(MiniGameMainPage::scene(4, false));
    push(MiniGameReminder::scene(FakeMiniGame::kId));
    look("minigames_reminder");
    EXPECT_NE(button("name1.png"), nullptr);
    EXPECT_NE(button("remind1.png"), nullptr);
    tapButton("start.png");
    // The reminder stays up for the half second, so a second tap can land on the button; the count
    // at the end shows that it built no second game.
    tapButton("start.png");
    wait(0.4);
    EXPECT_EQ(screen(), "MiniGameReminder");
    wait(0.2);
    EXPECT_EQ(screen(), "FakeMiniGame");
    // The hub and the game: the reminder was replaced, so leaving the game leads to the hub and
    // not back to the instructions.
    EXPECT_EQ(stackDepth(), 2u);
    EXPECT_EQ(FakeMiniGame::builtCount, 1);
}

TEST_F(OverlayTest, ReminderOfAGameNotBuiltKeepsItsStartInertAndCloseGoesBack) {
    show(MiniGameMainPage::scene(4, false));
    // Looks for the first id that has no scene factory, as the set of built games can grow. With
    // none left the test has nothing to check and is skipped.
    int notBuilt = 0;
    for (int id = 1; id <= 9 && !notBuilt; ++id)
        if (!miniGameSceneFactory(id)) notBuilt = id;
    if (!notBuilt) GTEST_SKIP() << "every game is built";
    push(MiniGameReminder::scene(notBuilt));
    tapButton("start.png");
    wait(1);
    EXPECT_EQ(screen(), "MiniGameReminder");
    tapButton("x1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    EXPECT_EQ(stackDepth(), 1u);
}

// A game whose scene fails to build: the failure is logged by name, start greys out and stays
// off (the same art would fail again), close pulses and still leads back; the hub's next
// instruction screen tries again, and a build that works then starts the game.
TEST_F(OverlayTest, ReminderOfAGameThatFailsToBuildGreysStartAndPulsesClose) {
    failedBuilds = 0;
    // Swaps the game's builder for one that returns null; it is put back below before the second
    // reminder opens.
    setMiniGameSceneFactory(FakeMiniGame::kId, &OverlayTest::failingBuild);
    show(MiniGameMainPage::scene(4, false));
    push(MiniGameReminder::scene(FakeMiniGame::kId));
    auto* reminder = find<MiniGameReminder>("MiniGameReminder");
    ASSERT_NE(reminder, nullptr);
    engine::MenuItem* start = reminder->getStartItem();
    engine::MenuItem* close = reminder->getCloseItem();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(close, nullptr);
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is removed before anything here can leave the
    // test early. Keep fatal assertions out of the lines between the two calls.
    engine::setLogSink([&lines](engine::LogLevel, const std::string& l) { lines.push_back(l); });
    tapButton("start.png");
    wait(0.6);
    engine::setLogSink({});
    EXPECT_EQ(failedBuilds, 1);
    EXPECT_EQ(screen(), "MiniGameReminder");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("sorting game (id 1) could not be built"), std::string::npos)
        << lines[0];
    EXPECT_TRUE(reminder->isStartUnavailable());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_EQ(start->getColor().r, 128);
    look("minigames_reminder_unavailable");
    // Close pulses, over and over.
    EXPECT_TRUE(close->isEnabled());
    for (int pulse = 0; pulse < 2; ++pulse) {
        // The starting values lie outside any scale the pulse reaches, so the first frame replaces
        // both.
        float least = 2, most = 0;
        // Each round watches 48 frames, 0.8 s, and must see both the large and the small end of
        // the pulse. A pulse that ran only once would fail the second round.
        for (int frame = 0; frame < 48; ++frame) {
            harness->advanceFrames(1);
            least = std::min(least, close->getScale());
            most = std::max(most, close->getScale());
        }
        EXPECT_GT(most, 1.18f) << pulse;
        EXPECT_LT(least, 1.02f) << pulse;
    }
    tapButton("start.png");
    wait(1);
    EXPECT_EQ(failedBuilds, 1) << "a greyed start does not try again";
    // Only the first press of start made a sound; the tap on the greyed button is silent.
    EXPECT_EQ(effects("button.wav"), 1);

    tapButton("x1.png");
    harness->advanceFrames(1);
    EXPECT_EQ(screen(), "MiniGameMainPage");
    setMiniGameSceneFactory(FakeMiniGame::kId, &FakeMiniGame::scene);
    push(MiniGameReminder::scene(FakeMiniGame::kId));
    // The first reminder was popped by its close button, so the pointer is looked up afresh. The
    // unavailable state belonged to that one screen and does not carry over.
    reminder = find<MiniGameReminder>("MiniGameReminder");
    ASSERT_NE(reminder, nullptr);
    EXPECT_FALSE(reminder->isStartUnavailable());
    EXPECT_TRUE(reminder->getStartItem()->isEnabled());
    tapButton("start.png");
    wait(0.6);
    EXPECT_EQ(screen(), "FakeMiniGame");
    EXPECT_EQ(FakeMiniGame::builtCount, 1);
}

}  // namespace
