#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/RefArray.h"
#include "engine/scene/Sprite.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/minigames/MiniGameOverlayDelegates.h"

namespace engine {
class Scene;
}
class MiniGameCommomBgLayer;

// One character of the queue: an empty sprite holding the animated picture (with its shadow
// behind it), and the door it belongs to.
class SortActor : public engine::Sprite {
public:
    // Null (logged) when picture `picture` or its shadow cannot be loaded.
    static SortActor* create(int picture, const engine::Vec2& position);
    const char* className() const override { return "SortActor"; }

    // 1 for pictures 1 and 5 (the right door), 0 for pictures 3 and 7 (the left door).
    static int kindForPicture(int picture) { return picture == 1 || picture == 5 ? 1 : 0; }

    engine::Sprite* getPicture() const { return picture_; }
    engine::Sprite* getShadow() const { return shadow_; }
    int getKind() const { return kind_; }
    int getPictureNumber() const { return pictureNumber_; }

private:
    bool initWithPicture(int picture, const engine::Vec2& position);

    engine::Sprite* picture_ = nullptr;  // children of this actor while it lives
    engine::Sprite* shadow_ = nullptr;
    int kind_ = 0;
    int pictureNumber_ = 0;
};

// Sorting: a queue of three characters between the boys' door (left) and the girls' door
// (right). A swipe in the lower half sends the front one left or right; the right door walks
// it through and the queue moves up, the wrong one makes it blink. One point a character.
class MiniGameSortingScene : public MiniGameBaseLayer,
                             public MiniGameCountDownFinishedDelegate,
                             public MiniGameGameOverDelegate {
public:
    static constexpr int kTotalFrames = 2700;
    static constexpr int kQueueLength = 3;
    static constexpr int kStepFrames = 15;
    static constexpr int kMaxRepeats = 3;
    enum { kPlaying = 0, kWaiting = -1, kFinished = 1 };

    // Null (logged) when the game or its display cannot be built.
    static engine::Scene* scene();
    static MiniGameSortingScene* create();
    bool init() override;
    const char* className() const override { return "MiniGameSortingScene"; }

    void goStart() override;
    void ToResult() override;
    void update(float dt) override;
    void GameTimeUpdate();
    void ChangeSortArray();

    void InitSortArray();
    // The next picture number: never the same one four times in a row.
    int ConfirmActorId();
    // A picture number 1, 3, 5 or 7, each a quarter of the time.
    int confirmNameId();
    // Adds a new character at the end of the queue, placed at queue slot `slot`.
    void SortInitOneActor(int slot);

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(engine::TouchSet& touches, engine::Event* event) override;

    void setDisplay(MiniGameCommomBgLayer* display) { display_ = display; }
    MiniGameCommomBgLayer* getDisplay() const { return display_; }
    engine::Node* getQueueLayer() const { return queueLayer_; }
    size_t queueSize() const { return queue_.count(); }
    SortActor* actorAt(size_t index) const {
        return index < queue_.count() ? queue_.at(index) : nullptr;
    }
    engine::Sprite* getMenDoor() const { return menDoorSprite_; }
    engine::Sprite* getWomenDoor() const { return womenDoorSprite_; }
    engine::Vec2 getMenDoorPoint() const { return menDoor_; }
    engine::Vec2 getWomenDoorPoint() const { return womenDoor_; }
    int getLeftKind() const { return leftKind_; }
    int getRightKind() const { return rightKind_; }
    int getScore() const { return score_; }
    void setScore(int score) { score_ = score; }
    int getBest() const { return best_; }
    int getElapsedFrames() const { return elapsed_; }
    void setElapsedFrames(int frames) { elapsed_ = frames; }
    int getPaused() const { return paused_; }
    void setPaused(int paused) { paused_ = paused; }
    bool isBusy() const { return busy_; }
    bool isSwiped() const { return swiped_; }
    bool isCorrect() const { return correct_; }
    int getPhase() const { return phase_; }
    int getLastPicture() const { return lastPicture_; }
    int getRepeatCount() const { return repeatCount_; }
    // Seconds left, as shown.
    int remainingSeconds() const { return (total_ - elapsed_) / 60; }

private:
    void decide(bool toRight);
    void endPlay();

    engine::Size size_;
    engine::Node* queueLayer_ = nullptr;  // a child of this layer while it lives
    engine::RefArray<SortActor> queue_;
    MiniGameCommomBgLayer* display_ = nullptr;  // a sibling in the scene
    engine::Sprite* menDoorSprite_ = nullptr;   // children of the queue layer
    engine::Sprite* womenDoorSprite_ = nullptr;
    int paused_ = kPlaying;
    int leftKind_ = 0;
    int rightKind_ = 1;
    int total_ = kTotalFrames;
    int elapsed_ = 0;
    int score_ = 0;
    int best_ = 0;
    bool busy_ = false;
    int phase_ = 0;
    int phaseCounter_ = 0;
    bool correct_ = false;
    bool swiped_ = false;
    engine::Vec2 touchStart_;
    engine::Vec2 menDoor_;
    engine::Vec2 womenDoor_;
    engine::Vec2 targetPoint_;
    int lastPicture_ = 0;
    int repeatCount_ = 0;
};
