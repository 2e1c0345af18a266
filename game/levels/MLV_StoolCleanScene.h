#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"

// Level 1, the toilet. The child cleans the outside with the first tool set (detergent spray,
// scrubbing brush, shower head, toilet paper), taps the seat open, which swaps in the second
// set (plunger, toilet cleaner, toilet brush) for the bowl, and pulls the flush handle. The
// dragged tools report to this layer; the paper, the seat and the handle go through the layer's
// own multi-touch handling, switched on only while one of them is due.
class MLV_StoolCleanScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    // Tool indices, also the tool-used and step-open entries.
    enum Tool {
        kSpray = 0,
        kScrubBrush = 1,
        kShowerHead = 2,
        kPaperRoll = 3,
        kPlunger = 4,
        kCleaner = 5,
        kToiletBrush = 6,
        kToolCount = 7
    };
    // Prompt slots: 1-5 the stains, 7-9 the cleaner points, 10 the flush handle.
    static constexpr int kPromptSlots = 11;

    static engine::Scene* scene();
    static MLV_StoolCleanScene* create() {
        return engine::createAutoreleased<MLV_StoolCleanScene>();
    }
    bool init() override;
    const char* className() const override { return "MLV_StoolCleanScene"; }

    void didStartMovingSprite(KVTouchableSprite* sprite) override;
    void didMoveSprite(KVTouchableSprite* sprite) override;
    void didEndMovingSprite(KVTouchableSprite* sprite) override;

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(engine::TouchSet& touches, engine::Event* event) override;

    // Read back by tests and tools.
    KVTouchableSprite* getTool(int index) const { return tools_[index]; }
    engine::Sprite* getToilet() const { return toilet_; }
    engine::Node* getStoolNode() const { return stoolNode_; }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    engine::Sprite* getPaperSheet() const { return paperSheet_; }
    engine::Sprite* getPrompt(int slot) const { return prompts_[slot]; }
    engine::Sprite* getTouchPrompt() const { return touchPrompt_; }
    engine::Sprite* getPlungerPrompt() const { return plungerPrompt_; }
    MLV_Element* getLimescale() const { return limescale_; }
    engine::Sprite* getWater() const { return water_; }
    engine::Sprite* getFlushHandle() const { return handle_; }
    engine::Sprite* getClosedSeat() const { return closedSeat_; }
    engine::Sprite* getOpenSeat() const { return openSeat_; }
    MLV_Element* getStain(int i) const;  // i = 0-4
    const std::vector<engine::RefPtr<MLV_Element>>& getBubbles() const { return bubbles_; }
    const std::vector<engine::RefPtr<MLV_Element>>& getCurrentDrops() const {
        return currentDrops_;
    }
    bool isToolUsed(int index) const { return toolUsed_[index]; }
    bool isPassed() const { return passed_; }
    bool isBrushBusy() const { return brushBusy_; }
    engine::ParticleSystem* getMist() const { return mist_.get(); }
    engine::ParticleSystem* getWaterEffect() const { return waterEffect_.get(); }

private:
    void initStoolNode();
    void initSoil();
    void initTool();
    void initMenu();

    void moveDetergent(KVTouchableSprite* spray);
    void moveBrush(KVTouchableSprite* brush);
    void moveSpawer(KVTouchableSprite* shower);
    void moveToiletPlunger(KVTouchableSprite* plunger);
    void moveToiletCleaner(KVTouchableSprite* cleaner);
    void moveToiletBrush(KVTouchableSprite* brush);

    void penwuEffect(float dt);
    void waterEffect();
    void soundPenShuiSchedule(float dt);
    void scheduleShowerMusic(float dt);
    void playShuaYaMusic(float dt);
    void stopSpray();
    void stopShower();
    void stopBrushingSound();

    void playDetergentAnimation(KVTouchableSprite* brush, MLV_Element* stain);
    void makeBubbles(MLV_Element* stain);
    void setBrushMovingStatus();
    void afterDetergentCallBack();
    void dropsAppears();
    void dropsDisAppear();
    void wipeDrop(MLV_Element* drop);
    void removeSp(engine::Node* node);

    void moveInTool();
    void afterMoveInTools();

    void showPrompt();
    void showTouchPrompt();
    void showToiletPlungerPrompt();
    void showToiletCleanPrompt();
    void showToiletShiftPrompt();
    void changePrompt(int slot);
    void changePrompt();
    engine::Sprite* makePrompt(const char* picture, engine::Vec2 anchor, float rotation,
                               engine::Vec2 position, int z, int tag);

    void afterPlungerCallBack();
    void afterPlungerMoveToTargetCallBack(engine::Node* node);
    void squeezeCleaner(KVTouchableSprite* cleaner, int slot, engine::Vec2 q);
    void delegentDiAnimation(engine::Node* drop);
    void afterCleanCallBack(engine::Node* drop);
    void afterCleanCompleteCallBack();
    void afterSwitchCallBack();
    void afterTouchSwitchCallBack();
    void setNextVisibleTrue();

    // The completion check of one step; `element`, when given, is removed first.
    void afterMovetooTarget(engine::Node* element, int toolIndex);
    bool checkToolUsedFinish() const;
    bool isStepComplete(int toolIndex) const;
    void setToolStatus(bool finished, int toolIndex);
    void playToolAnimation(KVTouchableSprite* tool, int toolIndex, bool enableTouch);
    void isPassTheLevel();
    void isPassTheLevelCallback(int finished);

    void goHome(KVTouchableSprite* tool, engine::Vec2 home);
    int indexOf(const KVTouchableSprite* tool) const;
    engine::Vec2 referencePoint(const KVTouchableSprite* tool) const;
    engine::Vec2 toolLayerToToilet(engine::Vec2 p) const;
    engine::Vec2 toiletToToolLayer(engine::Vec2 p) const;
    engine::Vec2 worldToToilet(engine::Vec2 world) const;

    engine::RefPtr<engine::Layer> toiletLayer_, toolLayer_, topLayer_, celebrationLayer_;

    // Children while attached; set to null when removed.
    engine::Node* stoolNode_ = nullptr;
    engine::Sprite* toilet_ = nullptr;
    engine::Sprite* water_ = nullptr;
    engine::Sprite* openSeat_ = nullptr;
    engine::Sprite* closedSeat_ = nullptr;
    engine::Sprite* handle_ = nullptr;
    MLV_Element* limescale_ = nullptr;
    KVTouchableSprite* tools_[kToolCount] = {};
    engine::Sprite* paperSheet_ = nullptr;
    engine::Sprite* prompts_[kPromptSlots] = {};
    engine::Sprite* touchPrompt_ = nullptr;
    engine::Sprite* plungerPrompt_ = nullptr;

    bool toolUsed_[kToolCount] = {};
    bool stepOpen_[kToolCount] = {true, true, true, true, true, true, true};
    bool passed_ = false;
    bool brushBusy_ = false;
    bool flushAvailable_ = true;
    int limescaleHits_ = 0;

    // The newest batch of water drops is the one the paper wipes; older batches fade and go.
    int dropBase_ = 0;
    bool dropsLive_ = false;
    std::vector<engine::RefPtr<MLV_Element>> currentDrops_;
    std::vector<engine::RefPtr<MLV_Element>> bubbles_;

    // Effects that remove themselves when they end are held, so removing them later is safe.
    engine::RefPtr<engine::ParticleSystem> mist_;
    engine::RefPtr<engine::ParticleSystem> waterEffect_;
    unsigned sprayId_ = 0, showerId_ = 0, brushId_ = 0;
};
