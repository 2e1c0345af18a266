// Test-only natives that drive the game's side of the host bridge from a JVM; linked against
// libgame.so so the game is the one the JVM loaded.
#include <jni.h>

#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/PNJni.h"
#include "game/app/PNServices.h"
#include "tests/jni/ProbeText.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_callAll(JNIEnv* env, jclass,
                                                                           jstring path) {
    const char* p = env->GetStringUTFChars(path, nullptr);
    PNAD::logFlurryEvent("MLV_StartScene");
    PNAD::logFlurryTimedEvent("MiniGames");
    PNAD::endFlurryTimedEvent("MiniGames");
    PNSharers::saveToAlbumWithFile(p);
    PNSharers::shareByEmailWithFile(p);
    PNSpread::openKipzoUrl();
    PNSpread::loadChartBoost();
    showExitConfirmDlgJNI();
    PNAD::showInterstritial();
    PNLoadingIndicator::showLoadingIndicator();
    PNLoadingIndicator::hideLoadingIndicator();
    env->ReleaseStringUTFChars(path, p);
}

JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_BridgeProbe_cakePicture(JNIEnv*, jclass) {
    return engine::UserDefaults::instance().getIntegerForKey(GameKeys::kCakePicture);
}

}  // extern "C"

// What the lifecycle test reads back from the game, always on the render thread.
#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/TouchDelegate.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Director.h"

namespace {
// Sees every touch first without taking it, and notes the thread it runs on.
class TouchCounter : public engine::TargetedTouchDelegate {
public:
    bool touchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        if (std::this_thread::get_id() != renderThread) ++wrongThread;
        return false;
    }
    std::thread::id renderThread;
    long began = 0;
    long wrongThread = 0;
};
TouchCounter counter;

// The JVM host has no sound device: a silent output that keeps the music's state, so a test
// can hear whether the game plays, pauses and resumes it.
class SilentAudio : public engine::AudioBackend {
public:
    bool open() override { return true; }
    void close() override { music_ = paused_ = false; }
    bool preloadEffect(const engine::SoundFile&) override { return true; }
    void unloadEffect(const engine::SoundFile&) override {}
    unsigned playEffect(const engine::SoundFile&, bool) override { return ++lastEffect_; }
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    bool isEffectPlaying(unsigned) const override { return false; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    bool preloadMusic(const engine::SoundFile&) override { return true; }
    bool playMusic(const engine::SoundFile&, bool) override {
        music_ = true;
        paused_ = false;
        return true;
    }
    void stopMusic() override { music_ = paused_ = false; }
    void pauseMusic() override { paused_ = music_; }
    void resumeMusic() override { paused_ = false; }
    void setMusicVolume(float) override {}
    bool isMusicPlaying() const override { return music_ && !paused_; }

private:
    bool music_ = false;
    bool paused_ = false;
    unsigned lastEffect_ = 0;
};
bool counterInstalled = false;
}  // namespace

extern "C" {

// The class names of the running scene's children, comma-separated.
JNIEXPORT jstring JNICALL Java_com_vastra_tovanu_template_BridgeProbe_sceneLayers(JNIEnv* env,
                                                                                  jclass) {
    std::string names;
    if (engine::Scene* scene = engine::Director::instance().getRunningScene()) {
        for (engine::Node* child : scene->getChildren()) {
            if (!names.empty()) names += ",";
            names += child->className();
        }
    }
    return env->NewStringUTF(names.c_str());
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_frameCount(JNIEnv*, jclass) {
    return static_cast<jlong>(engine::Director::instance().frameCount());
}

JNIEXPORT jboolean JNICALL Java_com_vastra_tovanu_template_BridgeProbe_musicPlaying(JNIEnv*,
                                                                                    jclass) {
    return engine::AudioEngine::instance().isBackgroundMusicPlaying() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_useSilentAudio(JNIEnv*, jclass) {
    engine::AudioEngine::instance().setBackend(std::make_unique<SilentAudio>());
}

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_installTouchCounter(JNIEnv*,
                                                                                       jclass) {
    counter.renderThread = std::this_thread::get_id();
    counter.began = counter.wrongThread = 0;
    if (!counterInstalled)
        engine::TouchDispatcher::instance().addTargetedDelegate(&counter, INT_MIN, false);
    counterInstalled = true;
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_touchesBegan(JNIEnv*, jclass) {
    return counter.began;
}

JNIEXPORT jlong JNICALL Java_com_vastra_tovanu_template_BridgeProbe_touchesOnWrongThread(JNIEnv*,
                                                                                         jclass) {
    return counter.wrongThread;
}

}  // extern "C"

// Where a child's finger goes, read from the running scene's node tree: points in design
// units (x right, y up from the bottom left), as x,y pairs; empty when the thing is not there.
#include <functional>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/levels/MLV_StoolCleanScene.h"

namespace {
using engine::Vec2;

void walk(engine::Node* node, const std::function<void(engine::Node*)>& fn) {
    if (!node) return;
    fn(node);
    for (engine::Node* child : node->getChildren()) walk(child, fn);
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Vec2 centreOf(const engine::Node* node) {
    engine::Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

// A tool's reference point: the finger grabs it there and the point follows the finger.
Vec2 anchorOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

MLV_StoolCleanScene* runningToilet() {
    MLV_StoolCleanScene* found = nullptr;
    walk(engine::Director::instance().getRunningScene(), [&](engine::Node* n) {
        if (!found) found = dynamic_cast<MLV_StoolCleanScene*>(n);
    });
    return found;
}

// The centre of a child's box in the toilet picture, in the scene.
Vec2 boxCentreOnToilet(const MLV_StoolCleanScene* level, const engine::Node* child) {
    engine::Rect box = child->boundingBox();
    return level->getToilet()->convertToWorldSpace({box.midX(), box.midY()});
}

// The toilet level's targets by name; a tool by its number in MLV_StoolCleanScene::Tool.
std::vector<Vec2> toiletPoints(const std::string& what, int index) {
    std::vector<Vec2> out;
    MLV_StoolCleanScene* level = runningToilet();
    if (!level) return out;
    if (what == "tool") {
        if (engine::Node* t = level->getTool(index)) out.push_back(anchorOf(t));
    } else if (what == "toolCentre") {
        if (engine::Node* t = level->getTool(index)) out.push_back(centreOf(t));
    } else if (what == "stains") {
        for (int i = 0; i < 5; ++i)
            if (MLV_Element* s = level->getStain(i)) out.push_back(centreOf(s));
    } else if (what == "dirtyStains") {
        for (int i = 0; i < 5; ++i) {
            MLV_Element* s = level->getStain(i);
            if (s && s->getShow()) out.push_back(centreOf(s));
        }
    } else if (what == "bubbles") {
        for (const auto& b : level->getBubbles()) out.push_back(centreOf(b.get()));
    } else if (what == "drops") {
        for (const auto& d : level->getCurrentDrops())
            out.push_back(boxCentreOnToilet(level, d.get()));
    } else if (what == "closedSeat") {
        if (level->getClosedSeat()) out.push_back(centreOf(level->getClosedSeat()));
    } else if (what == "bowl") {
        engine::Size t = level->getToilet()->getContentSize();
        out.push_back(level->getToilet()->convertToWorldSpace(
            {(0.4824f + 0.2165f / 2) * t.width, (0.284f + 0.1188f / 2) * t.height}));
    } else if (what == "cleanerArrow") {
        for (int slot = 7; slot <= 9 && out.empty(); ++slot)
            if (engine::Sprite* arrow = level->getPrompt(slot))
                out.push_back(boxCentreOnToilet(level, arrow));
    } else if (what == "patches") {
        for (int tag : {2051, 2052, 2053})
            if (engine::Node* patch = level->getToilet()->getChildByTag(tag))
                out.push_back(boxCentreOnToilet(level, patch));
    } else if (what == "limescale") {
        if (level->getLimescale()) out.push_back(boxCentreOnToilet(level, level->getLimescale()));
    } else if (what == "handle") {
        if (level->getFlushHandle()) out.push_back(centreOf(level->getFlushHandle()));
    } else if (what == "used") {
        if (level->isToolUsed(index)) out.push_back(Vec2());
    } else if (what == "passed") {
        if (level->isPassed()) out.push_back(Vec2());
    }
    return out;
}

jfloatArray pairs(JNIEnv* env, const std::vector<Vec2>& points) {
    std::vector<jfloat> xy;
    for (Vec2 p : points) {
        xy.push_back(p.x);
        xy.push_back(p.y);
    }
    jfloatArray out = env->NewFloatArray(static_cast<jsize>(xy.size()));
    if (out && !xy.empty())
        env->SetFloatArrayRegion(out, 0, static_cast<jsize>(xy.size()), xy.data());
    return out;
}

}  // namespace

extern "C" {

// The centre of the button (the sprite's parent, the menu item) showing a picture, or of the
// picture itself when it hangs in no item.
JNIEXPORT jfloatArray JNICALL
Java_com_vastra_tovanu_template_BridgeProbe_buttonOf(JNIEnv* env, jclass, jstring picture) {
    std::string want = baseName(probeText(env, picture));
    engine::Node* found = nullptr;
    walk(engine::Director::instance().getRunningScene(), [&](engine::Node* n) {
        auto* s = dynamic_cast<engine::Sprite*>(n);
        if (!found && s && s->getTexture() && baseName(s->textureFile()) == want) found = n;
    });
    std::vector<Vec2> out;
    if (found) {
        engine::Node* item = dynamic_cast<engine::MenuItem*>(found->getParent());
        out.push_back(centreOf(item ? item : found));
    }
    return pairs(env, out);
}

JNIEXPORT jfloatArray JNICALL Java_com_vastra_tovanu_template_BridgeProbe_toiletPoints(JNIEnv* env,
                                                                                       jclass,
                                                                                       jstring what,
                                                                                       jint index) {
    return pairs(env, toiletPoints(probeText(env, what), index));
}

}  // extern "C"

extern "C" JNIEXPORT jboolean JNICALL
Java_com_vastra_tovanu_template_BridgeProbe_storedBool(JNIEnv* env, jclass, jstring key) {
    return engine::UserDefaults::instance().getBoolForKey(probeText(env, key)) ? JNI_TRUE
                                                                               : JNI_FALSE;
}

// The studio, the display scene's picture, the hub and the catch game, read the same way.
#include "engine/input/Accelerometer.h"
#include "game/draw/DrawScene.h"
#include "game/flow/MLV_DisplayScene.h"
#include "game/minigames/MiniGameCommomBgLayer.h"
#include "game/minigames/MiniGameResult.h"
#include "game/minigames/MiniGameScrollView.h"
#include "game/minigames/getthing/MiniGameGetThingScene.h"
#include "game/minigames/jump/GameElement.h"
#include "game/minigames/jump/JumpGameLayer.h"
#include "game/minigames/jump/Jumper.h"
#include "game/minigames/jump/MiniGameJumpScene.h"

namespace {
template <typename T>
T* runningOf() {
    T* found = nullptr;
    walk(engine::Director::instance().getRunningScene(), [&](engine::Node* n) {
        if (!found) found = dynamic_cast<T*>(n);
    });
    return found;
}

// Counts the readings that reach the accelerometer's delegates, and the thread they run on.
class AccelerationCounter : public engine::AccelerometerDelegate {
public:
    void didAccelerate(const engine::Acceleration& a) override {
        ++readings;
        last = a;
        if (std::this_thread::get_id() != renderThread) ++wrongThread;
    }
    std::thread::id renderThread;
    long readings = 0;
    long wrongThread = 0;
    engine::Acceleration last;
};
AccelerationCounter accelerations;

// "studioPicture": the centre of the picture the studio draws over (x, y) and 1;
// "displayPicture": the display scene's picture centre and its scale on screen;
// "doodle": one point when the display scene holds a doodle from the studio;
// "hubCell": the centre of the hub's cell of a game (index from 0);
// "catchBox": the catch game's box; "lastReading": the last accelerometer reading (x, y) and
// its z with the count of readings; "readingsOffThread": one point per reading seen off the
// render thread, none when all ran on it.
// The jump game, in its world's points: "jumper": x, y, vertical and horizontal speed, state,
// and half the width across which it touches a piece; "jumpPieces": the pieces, as x,y pairs;
// "jumpGame": the score, the display's score, the paused state and the best stored.
// "result": the result panel's score, coins and best.
std::vector<float> scenePoints(const std::string& what, int index) {
    std::vector<float> out;
    auto* jump = runningOf<MiniGameJumpScene>();
    JumpGameLayer* world = jump ? jump->getGameLayer() : nullptr;
    if (what == "jumper") {
        Jumper* j = world ? world->getJumper() : nullptr;
        if (j && j->getPicture()) {
            float reach =
                (world->getPieceSize().width + j->getPicture()->getContentSize().width) / 2;
            out = {j->getPositionX(),
                   j->getPositionY(),
                   j->getVerticalSpeed(),
                   j->getHorizontalSpeed(),
                   static_cast<float>(j->getState()),
                   reach};
        }
        return out;
    }
    if (what == "jumpPieces") {
        if (world)
            for (engine::Node* n : world->getChildren())
                if (dynamic_cast<GameElement*>(n))
                    out.insert(out.end(), {n->getPositionX(), n->getPositionY()});
        return out;
    }
    if (what == "jumpGame") {
        if (jump && jump->getDisplay())
            out = {static_cast<float>(jump->getScore()),
                   static_cast<float>(jump->getDisplay()->getScore()),
                   static_cast<float>(jump->getPaused()),
                   static_cast<float>(engine::UserDefaults::instance().getIntegerForKey(
                       GameKeys::kJumpHighScore))};
        return out;
    }
    if (what == "result") {
        if (auto* result = runningOf<MiniGameResult>())
            out = {static_cast<float>(result->getScore()), static_cast<float>(result->getCoins()),
                   static_cast<float>(result->getBest())};
        return out;
    }
    if (what == "studioPicture") {
        auto* studio = runningOf<QuilloDraw::DrawScene>();
        if (studio && studio->getBackgroundNode()) {
            Vec2 c = centreOf(studio->getBackgroundNode());
            out = {c.x, c.y, 1};
        }
    } else if (what == "displayPicture") {
        auto* display = runningOf<MLV_DisplayScene>();
        if (display && display->getPictureNode() && display->getContentLayer()) {
            Vec2 c = centreOf(display->getPictureNode());
            out = {c.x, c.y, display->getContentLayer()->getScale()};
        }
    } else if (what == "doodle") {
        auto* display = runningOf<MLV_DisplayScene>();
        if (display && display->getDoodleNode()) out = {0, 0};
    } else if (what == "hubCell") {
        auto* hub = runningOf<MiniGameScrollView>();
        if (hub && index >= 0 && static_cast<size_t>(index) < hub->getCells().count()) {
            Vec2 c = centreOf(hub->getCells().at(static_cast<size_t>(index)));
            out = {c.x, c.y};
        }
    } else if (what == "catchBox") {
        auto* game = runningOf<MiniGameGetThingScene>();
        if (game && game->getBoxBack()) {
            Vec2 p = game->getBoxBack()->getPosition();
            out = {p.x, p.y};
        }
    } else if (what == "lastReading") {
        out = {static_cast<float>(accelerations.last.x), static_cast<float>(accelerations.last.y),
               static_cast<float>(accelerations.last.z),
               static_cast<float>(accelerations.readings)};
    } else if (what == "readingsOffThread") {
        for (long i = 0; i < accelerations.wrongThread; ++i) out.insert(out.end(), {0, 0});
    }
    return out;
}
}  // namespace

extern "C" {

JNIEXPORT jfloatArray JNICALL Java_com_vastra_tovanu_template_BridgeProbe_scenePoints(JNIEnv* env,
                                                                                      jclass,
                                                                                      jstring what,
                                                                                      jint index) {
    std::vector<float> values = scenePoints(probeText(env, what), index);
    jfloatArray out = env->NewFloatArray(static_cast<jsize>(values.size()));
    if (out && !values.empty())
        env->SetFloatArrayRegion(out, 0, static_cast<jsize>(values.size()), values.data());
    return out;
}

JNIEXPORT void JNICALL
Java_com_vastra_tovanu_template_BridgeProbe_installAccelerationCounter(JNIEnv*, jclass) {
    accelerations = AccelerationCounter();
    accelerations.renderThread = std::this_thread::get_id();
    engine::Accelerometer::instance().addDelegate(&accelerations);
}

}  // extern "C"
