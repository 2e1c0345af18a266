#pragma once

#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/levels/LevelKit.h"

namespace engine {
class Layer;
class Node;
class Scene;
}  // namespace engine
class KVTouchableSprite;
class MLV_Element;

// The steps the bathtub and the sink share. Their tools are due one after another in index
// order: the detergent spray (tool 0) foams the three stains, the towel (tool 1) wipes stains
// and foam away, the level's own steps follow, and the last tool is a second spray with an
// effect of its own. When a tool's step is complete the next tool lights up; after the last
// one the balloons rise and the level is left. The prompt arrows live in numbered slots, 1-3
// for the stains and the level's own after them.
class CleaningSteps {
public:
    static constexpr int kSprayTool = 0, kTowelTool = 1;
    static constexpr int kStainCount = 3;

    // A level's numbers.
    struct Numbers {
        int toolCount;
        int promptSlots;  // slot 0 is unused
        ToolPulse pulse;
        int firstStainTag;        // stains n = 1-3 are tagged firstStainTag + n - 1
        int foamTagOffset;        // foam of stain tag t is t + foamTagOffset
        const char* foamPicture;  // with one %ld, drawn 1-3
        int foamZ;
        bool foamGrows;  // from scale 0 to 0.60-0.84 (drawn) while it fades in; else scale 1
        float stainArrowRotation[kStainCount];
        int firstStainArrowTag;  // -1: untagged
        int mistZ;               // the spray's mist, in the spray
        const char* spraySound;
        const char* effectFrames[2];  // the last tool's effect, played in turn
        const char* passedKey;        // stored at the end; null stores none
        int finishedScene;
    };

    // The level's nodes, built before the steps are attached.
    struct Nodes {
        engine::Layer* level;   // switched off for touch at the pass; runs the schedules
        engine::Node* picture;  // holds the stains, the foam and the arrows
        engine::Node* toolLayer;
        engine::Node* celebrationLayer;
        KVTouchableSprite* const* tools;  // the level's list, read afresh at each hand-over
    };

    // What only the level knows.
    struct Hooks {
        std::function<bool(int tool)> isStepComplete;  // the steps after the towel
        std::function<void(int tool)> afterHandOver;   // what the level shows next; may be empty
        std::function<engine::Scene*()> nextScene;     // built after the fourth balloon
    };

    explicit CleaningSteps(const Numbers& numbers);
    const Numbers& numbers() const { return numbers_; }
    void attach(const Nodes& nodes, Hooks hooks);

    int indexOf(const KVTouchableSprite* tool) const;  // -1 for none of the level's tools
    engine::Vec2 toolLayerToPicture(engine::Vec2 p) const;
    MLV_Element* elementByTag(int tag) const;
    MLV_Element* getStain(int i) const;  // i = 0-2
    MLV_Element* getFoam(int i) const;   // i = 0-2

    // The spray: its mist now and every 0.5 s, its sound now and every second.
    void startSpray();
    void stopSpray();
    void penwuEffect(float dt);
    void startSpraySound();
    void stopSpraySound();
    void soundPenShuiSchedule(float dt);
    engine::ParticleSystem* getMist() const { return mist_.get(); }
    // The last tool's effect: made behind `can` at its centre when missing, then played.
    engine::Sprite* playEffect(KVTouchableSprite* can);
    void removeEffect();
    engine::Sprite* getEffect() const { return effect_; }

    void moveDetergent(KVTouchableSprite* spray);
    void moveWipe(KVTouchableSprite* towel);
    void wipe(MLV_Element* element);

    // Arrows. Each slot holds one arrow or none.
    engine::Sprite* getPrompt(int slot) const;
    engine::Sprite* fillPrompt(int slot, engine::Node* parent, const PromptArrow& arrow);
    void showStainPrompt(int n);  // n = 1-3, at the stain's centre
    void showStainPrompts();      // for every stain that has no foam yet
    void changePrompt(int slot);

    // Progress.
    void afterMovetooTarget(engine::Node* element, int tool);
    bool checkToolUsedFinish() const;
    bool isStepComplete(int tool) const;
    void setToolStatus(bool finished, int tool);
    void playToolAnimation(KVTouchableSprite* sprite);
    void isPassTheLevel();
    void isPassTheLevelCallback(int finished);
    bool isToolUsed(int tool) const;
    bool isPassed() const { return passed_; }

private:
    Numbers numbers_;
    Nodes nodes_{};
    Hooks hooks_;
    std::vector<engine::Sprite*> prompts_;  // children while attached, else null
    std::vector<bool> used_;
    bool passed_ = false;
    int balloons_ = 0;
    // The newest mist removes itself when it ends; held so that removing it later is safe.
    engine::RefPtr<engine::ParticleSystem> mist_;
    engine::Sprite* effect_ = nullptr;  // a child of the last tool while attached
    unsigned sprayId_ = 0;
};
