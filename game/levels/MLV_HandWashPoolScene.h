#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/app/ZRSceneBase.h"
#include "game/kit/KVTouchableSprite.h"
#include "game/kit/MLV_Element.h"
#include "game/kit/MLV_SpriteBugs.h"

// Level 2, the hand-wash sink. Five tools in a fixed order: the detergent spray foams the
// stains, the towel wipes them, the glove carries the two paper balls into a rubbish bin that
// slides in, the spanner turns the running tap off, and the insect spray kills the three bugs
// that run their laps round the sink. Then the balloons rise and the display scene shows the
// sink.
class MLV_HandWashPoolScene : public ZRSceneBase, public KVTouchableSpriteDelegate {
public:
    // Tool indices, also the entries of the tool-used list.
    enum Tool {
        kSpray = 0,
        kTowel = 1,
        kGlove = 2,
        kSpanner = 3,
        kInsectSpray = 4,
        kToolCount = 5
    };
    // Prompt slots 1-3 the stains, 4 the tap handle, 5 the bin (slot 6, the two paper balls,
    // is kept apart; slot 0 is unused).
    static constexpr int kPromptSlots = 6;
    static constexpr int kBugCount = 3;
    // Bug placement gives up redrawing after this many tries and keeps the last candidate.
    static constexpr int kBugPlacementTries = 100;

    static engine::Scene* scene();
    static MLV_HandWashPoolScene* create() {
        return engine::createAutoreleased<MLV_HandWashPoolScene>();
    }
    bool init() override;
    const char* className() const override { return "MLV_HandWashPoolScene"; }

    void didStartMovingSprite(KVTouchableSprite* sprite) override;
    void didMoveSprite(KVTouchableSprite* sprite) override;
    void didEndMovingSprite(KVTouchableSprite* sprite) override;

    // The bugs (placing, laps, the kill).
    void initWogs();
    bool bInserRect(const std::vector<engine::RefPtr<MLV_SpriteBugs>>& list,
                    const engine::Rect& rect) const;
    // One lap round `centre` on a regular octagon; a negative radius asks for a random one
    // from `smallest` up to (not including) `largest`. Null for an unknown run direction.
    engine::FiniteTimeAction* createBusRunningTrack(MLV_SpriteBugs* bug, engine::Vec2 centre,
                                                    float radius, float largest, float smallest);
    void displayXiJunYe(MLV_SpriteBugs* bug);

    // Read back by tests and tools.
    KVTouchableSprite* getTool(int index) const { return tools_[index]; }
    engine::Layer* getPoolLayer() const { return poolLayer_.get(); }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    engine::Sprite* getSink() const { return sink_; }
    MLV_Element* getWater() const { return water_; }
    engine::Sprite* getTapBody() const { return tapBody_; }
    engine::Sprite* getTapHandle() const { return tapHandle_; }
    engine::Sprite* getBin() const { return bin_; }
    engine::Sprite* getCloud() const { return cloud_; }
    engine::ParticleSystem* getMist() const { return mist_.get(); }
    engine::Sprite* getPrompt(int slot) const { return prompts_[slot]; }
    engine::Sprite* getPaperPrompt(int i) const { return paperPrompts_[i]; }  // i = 0-1
    MLV_Element* getStain(int i) const;                                       // i = 0-2
    MLV_Element* getFoam(int i) const;                                        // i = 0-2
    // A paper ball still on the sink, in the glove or in the bin; i = 0-1.
    MLV_Element* getPaperBall(int i) const;
    const std::vector<engine::RefPtr<MLV_SpriteBugs>>& getBugs() const { return bugs_; }
    const std::vector<engine::RefPtr<MLV_SpriteBugs>>& getKilledBugs() const { return killed_; }
    engine::Vec2 getBugCentre(int patch) const { return bugCentres_[patch]; }
    float getBugRadius(int patch) const { return bugRadii_[patch]; }
    bool isToolUsed(int index) const { return toolUsed_[index]; }
    bool isPassed() const { return passed_; }
    bool isCarrying() const { return carrying_; }
    bool isBinReady() const { return binReady_; }

private:
    void initPoolNode();
    void initSoil();
    void initTool();
    void initMenu();
    KVTouchableSprite* makeTool(int index);

    void moveDetergent(KVTouchableSprite* spray);
    void moveWipe(KVTouchableSprite* towel);
    void moveGlove(KVTouchableSprite* glove);
    void moveSpanner(KVTouchableSprite* spanner);
    void moveInsecticide(KVTouchableSprite* can);

    void penwuEffect(float dt);
    void penYaoEffect();
    void soundPenShuiSchedule(float dt);
    void scheduleShowerMusic(float dt);
    void stopSpraySound();

    void showPrompt(int slot);
    void showPaperPrompt(int ball);
    void showTopTapSpPrompt();
    void showRubbishPrompt();
    void changePrompt(int slot);
    engine::Sprite* makeArrow(engine::Node* parent, engine::Vec2 position, float rotation, int z,
                              int tag);

    void wipe(MLV_Element* element);
    void moveInRubbish();
    void moveOutRubbish();
    void afterMoveSpannerCallBack();
    void afterSpannerMoveToTarget();
    void afterMoveGloveCallBack();
    void afterMoveWipeCallBack();
    void afterMovetooTarget(engine::Node* element, int toolIndex);
    bool checkToolUsedFinish() const;
    bool isStepComplete(int toolIndex) const;
    bool allBugsKilled() const;
    void setToolStatus(bool finished, int toolIndex);
    void playToolAnimation(KVTouchableSprite* sprite);
    void isPassTheLevel();
    void isPassTheLevelCallback(int finished);

    void bugAction(MLV_SpriteBugs* bug, engine::Action* lap);
    void runLap(MLV_SpriteBugs* bug, engine::FiniteTimeAction* track);
    void XiJunYeFadeOutFinish(engine::Node* bug);
    bool isKilled(const MLV_SpriteBugs* bug) const;

    int indexOf(const KVTouchableSprite* tool) const;
    engine::Vec2 toolLayerToSink(engine::Vec2 p) const;
    MLV_Element* elementByTag(int tag) const;

    engine::RefPtr<engine::Layer> poolLayer_, toolLayer_, topLayer_, celebrationLayer_;

    // Children while attached; set to null when removed.
    engine::Sprite* sink_ = nullptr;
    MLV_Element* water_ = nullptr;
    engine::Sprite* tapBody_ = nullptr;
    engine::Sprite* tapHandle_ = nullptr;
    engine::Sprite* bin_ = nullptr;
    engine::Sprite* cloud_ = nullptr;
    KVTouchableSprite* tools_[kToolCount] = {};
    engine::Sprite* prompts_[kPromptSlots] = {};
    engine::Sprite* paperPrompts_[2] = {};

    bool toolUsed_[kToolCount] = {};
    bool passed_ = false;
    int balloons_ = 0;
    bool carrying_ = false;
    bool binReady_ = false;

    // The newest mist removes itself when it ends; held so that removing it later is safe.
    engine::RefPtr<engine::ParticleSystem> mist_;
    unsigned sprayId_ = 0, showerId_ = 0;

    engine::Vec2 bugCentres_[kBugCount];
    float bugRadii_[kBugCount] = {};
    std::vector<engine::RefPtr<MLV_SpriteBugs>> bugs_;    // every bug placed, in order
    std::vector<engine::RefPtr<MLV_SpriteBugs>> killed_;  // sprayed, dying or dead
};
