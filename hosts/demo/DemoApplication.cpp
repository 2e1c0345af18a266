/*
 * Starts the demo scene at 60 frames a second and links the application's background and
 * foreground events to the animation and the music.
 */
#include "hosts/demo/DemoApplication.h"

#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"
#include "hosts/demo/DemoScene.h"

namespace demo {

bool DemoApplication::applicationDidFinishLaunching() {
    engine::FileUtils::instance().setPopupNotify(false);
    engine::Director& director = engine::Director::instance();
    // 320 points wide, as high as the window's shape gives.
    director.setDesignResolutionSize(320, 0);
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);
    engine::Scene* scene = DemoScene::scene();
    // Launch fails here before the director has been given anything to run.
    if (!scene) return false;
    director.runWithScene(scene);
    return true;
}

// Whatever is stopped here must be started again in applicationWillEnterForeground, or the demo
// would come back frozen or silent.
void DemoApplication::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    engine::AudioEngine::instance().pauseBackgroundMusic();
}

void DemoApplication::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    engine::AudioEngine::instance().resumeBackgroundMusic();
}

}  // namespace demo
