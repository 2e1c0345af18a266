#pragma once

#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"

// Level 3, first half: the dirty, cracked bathtub. Five tools in a fixed order (detergent
// spray, towel, plug, drill, paint spray can) foam and wipe the stains, seat the plug, drill in
// its screws and paint over the cracks; then the balloons rise and the shower scene follows.
class MLV_BathRoomCleanScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    // Tool indices, also the entries of the tool-used list.
    enum Tool { kSpray = 0, kTowel = 1, kPlug = 2, kDrill = 3, kPaintCan = 4, kToolCount = 5 };
    // Prompt slots 1-3 the stains, 4-6 the screws, 7 the drain (slot 0 is unused).
    static constexpr int kPromptSlots = 8;

    static engine::Scene* scene();
    static MLV_BathRoomCleanScene* create() {
        return engine::createAutoreleased<MLV_BathRoomCleanScene>();
    }
    bool init() override;
    const char* className() const override { return "MLV_BathRoomCleanScene"; }

    void didStartMovingSprite(KVTouchableSprite* sprite) override;
    void didMoveSprite(KVTouchableSprite* sprite) override;
    void didEndMovingSprite(KVTouchableSprite* sprite) override;

    // Read back by tests and tools.
    KVTouchableSprite* getTool(int index) const { return tools_[index]; }
    engine::Sprite* getTub() const { return tub_; }
    engine::Sprite* getDrain() const { return drain_; }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    engine::Sprite* getPrompt(int slot) const { return prompts_[slot]; }
    KVTouchableSprite* getDrillingSprite() const { return drilling_; }
    engine::Sprite* getPaintEffect() const { return paintEffect_; }
    engine::ParticleSystem* getMist() const { return mist_.get(); }
    MLV_Element* getCrack(int i) const;  // i = 0-3
    MLV_Element* getStain(int i) const;  // i = 0-2
    MLV_Element* getFoam(int i) const;   // i = 0-2
    MLV_Element* getScrew(int i) const;  // i = 0-2
    bool isToolUsed(int index) const { return toolUsed_[index]; }
    bool isPassed() const { return passed_; }

private:
    void initPoolNode();
    void initSoil();
    void initTool();
    void initMenu();
    KVTouchableSprite* makeTool(int index);
    KVTouchableSprite* buildDrill();

    void moveDetergent(KVTouchableSprite* spray);
    void moveWipe(KVTouchableSprite* towel);
    void movePlug(KVTouchableSprite* plug);
    void moveBit(KVTouchableSprite* drill);
    void movepaintCan(KVTouchableSprite* can);

    void penwuEffect(float dt);
    void soundPenShuiSchedule(float dt);
    void penPaintEffect();
    void stopSpraySound();

    void showPrompt(int slot);
    void showPlugPrompt();
    void showNailPrompt();
    void changePrompt(int slot);
    void fillPrompt(int slot, engine::Vec2 position, float rotation);
    void blink(engine::Sprite* arrow);

    void wipe(MLV_Element* element);
    void drillScrew(MLV_Element* screw, int index);
    void afterMovetooTarget(engine::Node* element, int toolIndex);
    void afterMovePlugCallBack();
    void afterMoveBitCallBack();
    void afterMoveWipeCallBack();
    void afterMovePaintCanCallBack();
    bool checkToolUsedFinish() const;
    bool isStepComplete(int toolIndex) const;
    void setToolStatus(bool finished, int toolIndex);
    void playToolAnimation(KVTouchableSprite* sprite);
    void isPassTheLevel();
    void isPassTheLevelCallback(int finished);

    int indexOf(const KVTouchableSprite* tool) const;
    engine::Vec2 toolLayerToTub(engine::Vec2 p) const;
    engine::Vec2 nodeToTub(const engine::Node* node, engine::Vec2 p) const;
    MLV_Element* elementByTag(int tag) const;

    engine::RefPtr<engine::Layer> tubLayer_, toolLayer_, topLayer_, celebrationLayer_;

    // Children while attached; set to null when removed.
    engine::Node* holder_ = nullptr;
    engine::Sprite* tub_ = nullptr;
    engine::Sprite* drain_ = nullptr;
    KVTouchableSprite* tools_[kToolCount] = {};
    KVTouchableSprite* drilling_ = nullptr;
    engine::Sprite* prompts_[kPromptSlots] = {};
    engine::Sprite* paintEffect_ = nullptr;
    bool plugSeated_ = false;

    bool toolUsed_[kToolCount] = {};
    bool passed_ = false;
    int balloons_ = 0;

    // The newest mist removes itself when it ends; held so that removing it later is safe.
    engine::RefPtr<engine::ParticleSystem> mist_;
    unsigned sprayId_ = 0;
};
