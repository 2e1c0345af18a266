#include "game/main/GameApplication.h"

#include <memory>

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"
#include "game/app/GameConstants.h"
#include "game/app/GameSharedService.h"
#include "game/app/MiniGameSharedService.h"
#include "game/app/SceneRoutes.h"

namespace {
// The effects preloaded at launch, in this order.
constexpr const char* kEffects[] = {
    "sub_button.wav", "main_button.wav", "penwu.mp3", "drill.mp3",  "flush.wav", "shuaya.mp3",
    "chuifeng.mp3",   "jianzi.mp3",      "cheer.mp3", "shower.mp3", "tuizi.mp3",
};
constexpr const char* kMusic = "game.mp3";
constexpr float kMusicVolume = 0.8f;

std::unique_ptr<GameApplication> g_app;
}  // namespace

bool GameApplication::applicationDidFinishLaunching() {
    engine::FileUtils::instance().setPopupNotify(false);
    engine::Director& director = engine::Director::instance();
    director.setViewReady(true);
    kMiniGameSizeDevice = engine::Size(320, 480);
    // 320 points wide and as high as the screen's shape gives. Every screen is composed for a
    // phone held upright: a landscape window shows it in an upright frame of the reference
    // shape with bars beside it, so tools parked beside the frame stay out of sight and reach.
    director.setDesignResolutionSize(320, 0,
                                     kMiniGameSizeDevice.width / kMiniGameSizeDevice.height);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.preloadBackgroundMusic(kMusic);
    for (const char* effect : kEffects) audio.preloadEffect(effect);
    audio.playBackgroundMusic(kMusic, true);
    GameSharedService::getGameInstance()->musicOn = true;
    audio.setBackgroundMusicVolume(kMusicVolume);

    engine::Scene* start = routes::startScene();
    if (!start) {
        ENGINE_ERROR("the start scene could not be built");
        return false;
    }
    director.runWithScene(start);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::AudioEngine::instance().resumeBackgroundMusic();
}

void gameNativeInit(int width, int height) {
    engine::Director& director = engine::Director::instance();
    if (!g_app) {
        director.setFrameSize(static_cast<float>(width), static_cast<float>(height));
        g_app = std::make_unique<GameApplication>();
        g_app->run();
        return;
    }
    engine::reloadGraphicsAfterContextLoss();
}

bool gameStarted() {
    return g_app != nullptr;
}

void gameResetForNewProcess() {
    g_app.reset();
    GameSharedService* shared = GameSharedService::getGameInstance();
    shared->musicOn = true;
    shared->finishedScene = 0;
    shared->setCharactor(0);
    MiniGameSharedService::getGameInstance()->setCurrentPropInfo(nullptr);
}
