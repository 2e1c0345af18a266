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
#include "game/levels/CleaningSteps.h"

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

    MLV_HandWashPoolScene();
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
    engine::Sprite* getCloud() const { return steps_.getEffect(); }
    engine::ParticleSystem* getMist() const { return steps_.getMist(); }
    engine::Sprite* getPrompt(int slot) const { return steps_.getPrompt(slot); }
    engine::Sprite* getPaperPrompt(int i) const { return paperPrompts_[i]; }  // i = 0-1
    MLV_Element* getStain(int i) const { return steps_.getStain(i); }         // i = 0-2
    MLV_Element* getFoam(int i) const { return steps_.getFoam(i); }           // i = 0-2
    // A paper ball still on the sink, in the glove or in the bin; i = 0-1.
    MLV_Element* getPaperBall(int i) const;
    const std::vector<engine::RefPtr<MLV_SpriteBugs>>& getBugs() const { return bugs_; }
    const std::vector<engine::RefPtr<MLV_SpriteBugs>>& getKilledBugs() const { return killed_; }
    engine::Vec2 getBugCentre(int patch) const { return bugCentres_[patch]; }
    float getBugRadius(int patch) const { return bugRadii_[patch]; }
    bool isToolUsed(int index) const { return steps_.isToolUsed(index); }
    bool isPassed() const { return steps_.isPassed(); }
    bool isCarrying() const { return carrying_; }
    bool isBinReady() const { return binReady_; }

private:
    void initPoolNode();
    void initSoil();
    void initTool();
    void initMenu();
    KVTouchableSprite* makeTool(int index);

    void moveGlove(KVTouchableSprite* glove);
    void moveSpanner(KVTouchableSprite* spanner);
    void moveInsecticide(KVTouchableSprite* can);

    void scheduleShowerMusic(float dt);

    void showPaperPrompt(int ball);
    void showTopTapSpPrompt();
    void showRubbishPrompt();
    void changePrompt(int slot);

    void moveInRubbish();
    void moveOutRubbish();
    void afterMoveSpannerCallBack();
    void afterSpannerMoveToTarget();
    void afterMoveGloveCallBack();
    bool isStepComplete(int toolIndex) const;  // the glove's, the spanner's, the insect spray's
    bool allBugsKilled() const;

    void bugAction(MLV_SpriteBugs* bug, engine::Action* lap);
    void runLap(MLV_SpriteBugs* bug, engine::FiniteTimeAction* track);
    void XiJunYeFadeOutFinish(engine::Node* bug);
    bool isKilled(const MLV_SpriteBugs* bug) const;

    int indexOf(const KVTouchableSprite* tool) const { return steps_.indexOf(tool); }
    engine::Vec2 toolLayerToSink(engine::Vec2 p) const { return steps_.toolLayerToPicture(p); }
    MLV_Element* elementByTag(int tag) const { return steps_.elementByTag(tag); }

    engine::RefPtr<engine::Layer> poolLayer_, toolLayer_, topLayer_, celebrationLayer_;

    // Children while attached; set to null when removed.
    engine::Sprite* sink_ = nullptr;
    MLV_Element* water_ = nullptr;
    engine::Sprite* tapBody_ = nullptr;
    engine::Sprite* tapHandle_ = nullptr;
    engine::Sprite* bin_ = nullptr;
    KVTouchableSprite* tools_[kToolCount] = {};
    engine::Sprite* paperPrompts_[2] = {};

    // The spray, the towel, the arrows, the tool-used list and the pass.
    CleaningSteps steps_;
    bool carrying_ = false;
    bool binReady_ = false;
    unsigned showerId_ = 0;

    engine::Vec2 bugCentres_[kBugCount];
    float bugRadii_[kBugCount] = {};
    std::vector<engine::RefPtr<MLV_SpriteBugs>> bugs_;    // every bug placed, in order
    std::vector<engine::RefPtr<MLV_SpriteBugs>> killed_;  // sprayed, dying or dead
};
