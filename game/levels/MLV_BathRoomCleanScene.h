#pragma once

#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"
#include "game/levels/CleaningSteps.h"

// Level 3, first half: the dirty, cracked bathtub. Five tools in a fixed order (detergent
// spray, towel, plug, drill, paint spray can) foam and wipe the stains, seat the plug, drill in
// its screws and paint over the cracks; then the balloons rise and the shower scene follows.
class MLV_BathRoomCleanScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    // Tool indices, also the entries of the tool-used list.
    enum Tool { kSpray = 0, kTowel = 1, kPlug = 2, kDrill = 3, kPaintCan = 4, kToolCount = 5 };
    // Prompt slots 1-3 the stains, 4-6 the screws, 7 the drain (slot 0 is unused).
    static constexpr int kPromptSlots = 8;

    MLV_BathRoomCleanScene();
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
    engine::Sprite* getPrompt(int slot) const { return steps_.getPrompt(slot); }
    KVTouchableSprite* getDrillingSprite() const { return drilling_; }
    engine::Sprite* getPaintEffect() const { return steps_.getEffect(); }
    engine::ParticleSystem* getMist() const { return steps_.getMist(); }
    MLV_Element* getCrack(int i) const;                                // i = 0-3
    MLV_Element* getStain(int i) const { return steps_.getStain(i); }  // i = 0-2
    MLV_Element* getFoam(int i) const { return steps_.getFoam(i); }    // i = 0-2
    MLV_Element* getScrew(int i) const;                                // i = 0-2
    bool isToolUsed(int index) const { return steps_.isToolUsed(index); }
    bool isPassed() const { return steps_.isPassed(); }

private:
    void initPoolNode();
    void initSoil();
    void initTool();
    void initMenu();
    KVTouchableSprite* makeTool(int index);
    KVTouchableSprite* buildDrill();

    void movePlug(KVTouchableSprite* plug);
    void moveBit(KVTouchableSprite* drill);
    void movepaintCan(KVTouchableSprite* can);

    void showPrompt(int slot);
    void showPlugPrompt();
    void showNailPrompt();

    void drillScrew(MLV_Element* screw, int index);
    void afterMovePlugCallBack();
    void afterMoveBitCallBack();
    void afterMovePaintCanCallBack();
    bool isStepComplete(int toolIndex) const;  // the plug's, the drill's, the paint can's

    int indexOf(const KVTouchableSprite* tool) const { return steps_.indexOf(tool); }
    engine::Vec2 toolLayerToTub(engine::Vec2 p) const;
    engine::Vec2 nodeToTub(const engine::Node* node, engine::Vec2 p) const;
    MLV_Element* elementByTag(int tag) const { return steps_.elementByTag(tag); }

    engine::RefPtr<engine::Layer> tubLayer_, toolLayer_, topLayer_, celebrationLayer_;

    // Children while attached; set to null when removed.
    engine::Node* holder_ = nullptr;
    engine::Sprite* tub_ = nullptr;
    engine::Sprite* drain_ = nullptr;
    KVTouchableSprite* tools_[kToolCount] = {};
    KVTouchableSprite* drilling_ = nullptr;
    bool plugSeated_ = false;

    // The spray, the towel, the arrows, the tool-used list and the pass.
    CleaningSteps steps_;
};
