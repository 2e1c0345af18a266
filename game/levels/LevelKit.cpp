/*
 * Builds and animates the pieces that care levels share, keeping no state of its own between
 * calls. New sprites are added to nodes the caller passes in, and their timing is left to actions,
 * so the calls return while the animation is still to run. A level is put together by
 * assembleLevelScene, uses the foam, arrows and tool pulses during play, and ends with the
 * balloons, whose callback lets it call leaveLevel.
 */
#include "game/levels/LevelKit.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/MenuItem.h"
#include "game/app/GameSharedService.h"
#include "game/app/ZRKeyPadScence.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"

using namespace engine;

namespace {
constexpr float kFrameHeight = 480;  // the levels' fixed 320 x 480 frame
constexpr float kPulseStep = 0.3f;
constexpr float kFlapDelay = 0.2f;
constexpr int kSparkleZ = 11;
constexpr float kFoamIn = 0.3f;

// A balloon is due at the top after delay + rise seconds: 2.0, 2.0, 1.8 and 2.1 for the four
// entries below, so the last callback is due about 2.1 s after the start.
struct BalloonSpec {
    const char* picture;
    const char* flap;  // the second frame of its flapping
    float x;
    float delay;
    float rise;
};
// Left to right across the 320-point frame; balloon 3 is the first to reach the top.
constexpr BalloonSpec kBalloons[] = {
    {"ui_qiqiu_1.png", "ui_qiqiu_2.png", 0.14f * 320, 0.5f, 1.5f},
    {"ui_qiqiu_3.png", "ui_qiqiu_4.png", 0.35f * 320, 0.7f, 1.3f},
    {"ui_qiqiu_5.png", "ui_qiqiu_6.png", 0.6f * 320, 0.4f, 1.4f},
    {"ui_qiqiu_7.png", "ui_qiqiu_8.png", 0.86f * 320, 0.6f, 1.5f},
};

// One round takes 0.3 + 0.1 + 0.3 = 0.7 s with the default pause. A finite pulse leaves the tool
// at `down`, so that should be the scale the tool is meant to rest at.
FiniteTimeAction* pulseAction(const ToolPulse& pulse) {
    std::vector<FiniteTimeAction*> steps{ScaleTo::create(kPulseStep, pulse.up)};
    if (pulse.pause > 0) steps.push_back(DelayTime::create(pulse.pause));
    steps.push_back(ScaleTo::create(kPulseStep, pulse.down));
    Sequence* once = Sequence::create(steps);
    if (pulse.times == 0) return RepeatForever::create(once);
    return Repeat::create(once, pulse.times);
}
}  // namespace

void handOverTool(KVTouchableSprite* tool, ToolPulse pulse, Vec2 sparkleAt, bool enableTouch) {
    if (!tool) {
        ENGINE_WARN("handOverTool: no tool to hand over");
        return;
    }
    // False leaves the touch state as it was; it does not switch touch off.
    if (enableTouch) tool->setTouchEnabled(true);
    tool->setColor(Color3B(255, 255, 255));
    // With `times` at 0 this runs until the tool's actions are stopped, which a level has to do
    // when the tool is picked up.
    tool->runAction(pulseAction(pulse));

    ParticleSystem* sparkle = ParticleSystem::create("jilu_ok.plist");
    if (!sparkle) return;  // the particle file logged already
    const Size size = tool->getContentSize();
    // A fraction of (0.5, 0.5) on an 80 x 120 tool puts the sparkle at (40, 60) in the tool's own
    // space.
    sparkle->setPosition(sparkleAt.x * size.width, sparkleAt.y * size.height);
    sparkle->setAutoRemoveOnFinish(true);
    tool->addChild(sparkle, kSparkleZ);
}

void playBalloonCelebration(Node* layer, std::function<void(int finished)> onBalloonDone,
                            bool removeBalloons) {
    if (!layer) {
        ENGINE_WARN("playBalloonCelebration: no layer for the balloons");
        return;
    }
    AudioEngine::instance().playEffect("cheer.mp3");
    // Shared by the four balloons' callbacks; lives as long as one of them.
    auto finished = std::make_shared<int>(0);
    for (const BalloonSpec& entry : kBalloons) {
        Sprite* balloon = Sprite::create(entry.picture);
        if (!balloon) continue;  // a missing picture only logs
        // Anchored by its top edge at y 0, the balloon starts hidden just below the frame.
        balloon->setAnchorPoint(Vec2(0.5f, 1));
        balloon->setPosition(entry.x, 0);
        layer->addChild(balloon);

        Animation* flap = Animation::create();
        flap->addSpriteFrameWithFileName(entry.picture);
        flap->addSpriteFrameWithFileName(entry.flap);
        flap->setDelayPerUnit(kFlapDelay);
        // The top edge must travel the balloon's own height past the frame: at a height of 100 it
        // stops at 580, with the bottom edge at 480, just out of sight.
        const Vec2 top(entry.x, kFrameHeight + balloon->getContentSize().height);
        // Each callback holds its own reference to the one counter. The balloon is removed and
        // counted before onBalloonDone runs, so the level may change scenes from inside it.
        auto done = [finished, onBalloonDone, removeBalloons](Node* node) {
            if (removeBalloons) node->removeFromParent();
            ++*finished;
            if (onBalloonDone) onBalloonDone(*finished);
        };
        balloon->runAction(
            Sequence::create({DelayTime::create(entry.delay),
                              Spawn::create({MoveTo::create(entry.rise, top),
                                             RepeatForever::create(Animate::create(flap))}),
                              CallFuncN::create(done)}));
    }
}

Scene* assembleLevelScene(const char* background, Layer* level,
                          std::initializer_list<LevelLayer> layers) {
    Scene* scene = Scene::create();
    // A background that cannot be loaded is left out and the scene is still built.
    if (ZRBgLayer* bg = ZRBgLayer::layerWithFile(background)) scene->addChild(bg, 0);
    if (level) scene->addChild(level, 1);
    for (const LevelLayer& layer : layers)
        if (layer.node) scene->addChild(layer.node, layer.z);
    return scene;
}

void addTopStrip(Node* topLayer) {
    if (!topLayer) return;
    if (Sprite* strip = Sprite::create("ui_ad.png")) {
        strip->setAnchorPoint({0, 1});
        strip->setPosition(0, 480);
        topLayer->addChild(strip);
    }
}

MLV_Element* foamStain(MLV_Element* stain, const FoamSpot& spot) {
    Node* parent = stain ? stain->getParent() : nullptr;
    if (!parent) {
        ENGINE_WARN("foamStain: no stain on a picture to foam");
        return nullptr;
    }
    // Gives 1-3: a draw of 7 becomes 7 % 3 + 1 = 2. It is a long to match the %ld in the pattern.
    long k = lrand48() % 3 + 1;
    // Set before the picture is loaded, so a stain whose foam picture is missing is not tried
    // again on every move.
    stain->setHaveChild(true);
    char picture[64];
    // A name longer than 63 characters is cut off here and would then fail to load.
    std::snprintf(picture, sizeof picture, spot.picture, k);
    MLV_Element* foam = MLV_Element::spriteWithFileName(picture);
    if (!foam) return nullptr;
    foam->setAnchorPoint({0.5f, 0.5f});
    foam->setPosition(spot.at);
    // Starts invisible so the foam does not flash at full strength before the fade begins.
    foam->setOpacity(0);
    if (spot.grows) foam->setScale(0);
    parent->addChild(foam, spot.z, spot.tag);
    if (!spot.grows) {
        foam->runAction(FadeIn::create(kFoamIn));
        return foam;
    }
    // Steps of 0.01 from 0.60 + 0 to 0.60 + 24 * 0.01 = 0.84. A spot that does not grow returns
    // above and uses up no second random number.
    float size = 0.60f + static_cast<float>(lrand48() % 25) * 0.01f;
    foam->runAction(Spawn::create({FadeIn::create(kFoamIn), ScaleTo::create(kFoamIn, size)}));
    return foam;
}

void placeMiniGameButton(MenuItem* item) {
    if (!item || !item->getParent()) return;
    Size b = item->getContentSize();
    float stripHeight = 0, nextHeight = 0;
    // A texture that fails to load counts as height 0, so the button sits higher instead of being
    // lost.
    if (Texture* strip = TextureCache::instance().addImage("ui_ad.png"))
        stripHeight = strip->contentSize().height;
    if (Texture* next = TextureCache::instance().addImage("ui_next_1.png"))
        nextHeight = next->contentSize().height;
    // A 60 x 40 button under a 50-point strip and a 60-point slot gets its centre at (320 - 30,
    // 480 - 50 - 60 - 20) = (290, 350).
    Vec2 centre(levelframe::W - b.width / 2,
                levelframe::H - stripHeight - nextHeight - b.height / 2);
    // The parent is moved, not the item, so the item's own offset is taken off: with the item at
    // (10, 5), a centre of (290, 350) puts the parent at (280, 345). Calling this again gives the
    // same place.
    item->getParent()->setPosition(centre - item->getPosition());
}

Sprite* addBlinkingArrow(Node* parent, const PromptArrow& arrow) {
    if (!parent) {
        ENGINE_WARN("addBlinkingArrow: no parent for the arrow");
        return nullptr;
    }
    Sprite* sprite = Sprite::create(arrow.picture);
    if (!sprite) return nullptr;  // logged by the texture cache
    sprite->setAnchorPoint(arrow.anchor);
    sprite->setRotation(arrow.rotation);
    sprite->setPosition(arrow.position);
    sprite->setOpacity(0);
    parent->addChild(sprite, arrow.z, arrow.tag);
    blinkArrow(sprite);
    return sprite;
}

void blinkArrow(Sprite* arrow) {
    if (!arrow) return;
    arrow->stopAllActions();
    // One blink lasts 0.3 + 0.5 + 0.1 = 0.9 s.
    arrow->runAction(RepeatForever::create(
        Sequence::create({FadeIn::create(0.3f), FadeOut::create(0.5f), DelayTime::create(0.1f)})));
}

void clearArrow(Sprite*& arrow) {
    if (arrow) arrow->removeFromParent();
    // `arrow` is the caller's own pointer, emptied here because the removal may free the sprite.
    arrow = nullptr;
}

void leaveLevel(const char* passedKey, int finishedScene,
                const std::function<Scene*()>& nextScene) {
    if (passedKey) {
        UserDefaults& store = UserDefaults::instance();
        // The pass is stored before the next scene is built, so it is kept even when that scene
        // comes back null.
        store.setBoolForKey(passedKey, true);
        store.flush();
    }
    GameSharedService::getGameInstance()->finishedScene = finishedScene;
    Scene* next = nextScene ? nextScene() : nullptr;
    if (!next) {
        ENGINE_WARN("leaveLevel: no scene to go on to");
        return;
    }
    Director::instance().replaceScene(next);
}
