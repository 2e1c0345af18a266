#pragma once

#include <initializer_list>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"

// Level 3, second half: the girl's shower. Shampoo and face wash rub themselves in once they
// touch the hair and the head, the shower head rinses both, the dryer dries the hair and the
// towel finishes it; then the balloons rise, "LEVEL_3_PASSED" is stored and the display scene
// shows the girl.
class MLV_CleaningScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    enum Tool { kShampoo = 0, kFaceWash = 1, kShower = 2, kDryer = 3, kTowel = 4, kToolCount = 5 };
    // The girl's pictures, in the order they are stacked.
    enum Picture {
        kTub = 0,
        kBody,
        kHead,
        kFaceFoam,
        kHair,
        kHairFoam,
        kWetHair,
        kWetOverlay,
        kDriedHair,
        kPictureCount
    };

    static engine::Scene* scene();
    static MLV_CleaningScene* create() { return engine::createAutoreleased<MLV_CleaningScene>(); }
    bool init() override;
    const char* className() const override { return "MLV_CleaningScene"; }
    void onEnter() override;

    void didStartMovingSprite(KVTouchableSprite* sprite) override;
    void didMoveSprite(KVTouchableSprite* sprite) override;
    void didEndMovingSprite(KVTouchableSprite* sprite) override;
    void showMiniGames() override;

    // Read back by tests and tools.
    KVTouchableSprite* getTool(int index) const { return tools_[index]; }
    engine::Sprite* getPicture(int index) const { return pictures_[index]; }
    engine::Layer* getGirlLayer() const { return girlLayer_.get(); }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    int getStep() const { return step_; }
    bool isHairRinsed() const { return hairRinsed_; }
    bool isFaceRinsed() const { return faceRinsed_; }
    bool isOverlayShown() const { return overlayShown_; }
    bool isHairDried() const { return hairDried_; }
    bool isTowelDone() const { return towelDone_; }
    unsigned getDryerSoundId() const { return dryerId_; }

private:
    void initGirl();
    void initTool();
    void initMenu();
    void setToolPosition();
    void showMianShuangAction();
    void showshowerAction();
    void showTouJinAction();
    void handOver(int next, engine::Vec2 sparkleAt, int alsoTouchable);
    void waterEffect();
    void soundLinYuSchedule(float dt);
    void addChuiFengAnimation(KVTouchableSprite* dryer);
    void isPassTheLevelCallback();

    // Takes the tool out of the hand and rubs it over `target` through `points` ((a, b) of
    // the target's size from its top-left corner), 0.5 s a move, then setToolPosition.
    void rub(KVTouchableSprite* tool, int target, std::initializer_list<engine::Vec2> points);
    // The tool's reference point in the picture's own space.
    engine::Vec2 pointIn(const KVTouchableSprite* tool, int picture) const;
    bool inRect(const KVTouchableSprite* tool, int picture, float bottom) const;
    void moveTo(int tool, engine::Vec2 to, engine::FiniteTimeAction* then = nullptr);
    void stopDryerSound();

    engine::RefPtr<engine::Layer> girlLayer_, toolLayer_, topLayer_, celebrationLayer_;
    engine::Sprite* pictures_[kPictureCount] = {};
    KVTouchableSprite* tools_[kToolCount] = {};

    int step_ = 1;
    bool shampooDone_ = false, faceWashDone_ = false;
    bool hairRinsed_ = false, faceRinsed_ = false, overlayShown_ = false;
    bool hairDried_ = false, towelDone_ = false;
    bool finished_ = false;
    bool dryerPausedForHub_ = false;
    unsigned showerId_ = 0, dryerId_ = 0;
};
