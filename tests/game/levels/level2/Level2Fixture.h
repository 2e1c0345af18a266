#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/support/GameFixture.h"
#include "levels/MLV_HandWashPoolScene.h"

// The sink level on the pack, with the moves a child makes: every point is found in the node
// tree, never a fixed screen point; the bugs are followed as they run.
class Level2Test : public GameTest {
protected:
    using Sink = MLV_HandWashPoolScene;
    // Where a tool's reference point (or a target) is on screen, asked again every frame.
    using Point = std::function<engine::Vec2()>;

    void SetUp() override {
        GameTest::SetUp();
        srand48(7);
    }

    Sink* openLevel() {
        engine::Director::instance().replaceScene(Sink::scene());
        harness->advanceFrames(1);
        level = dynamic_cast<Sink*>(harness->findByClass("MLV_HandWashPoolScene"));
        return level;
    }
    KVTouchableSprite* tool(int index) const { return level->getTool(index); }
    void wait(double seconds) { harness->advanceSeconds(seconds); }
    int plays(const std::string& file) { return audio().playCount(file); }
    int playing(const std::string& file) {
        int n = 0;
        for (const std::string& f : audio().playingEffects()) n += f == file;
        return n;
    }
    // The newest instance of a sound was stopped after it started (older ones have ended).
    bool lastPlayStopped(const std::string& file) {
        unsigned id = 0;
        bool stopped = false;
        for (const auto& c : audio().calls()) {
            if (c.op == "playEffect" && c.file == file) {
                id = c.id;
                stopped = false;
            }
            if (c.op == "stopEffect" && id != 0 && c.id == id) stopped = true;
        }
        return stopped;
    }
    static engine::Vec2 anchorOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        return engine::Harness::worldCenter(node);
    }
    // The centre of a node's box in its parent, on screen.
    static engine::Vec2 boxCentre(const engine::Node* node) {
        engine::Rect box = node->boundingBox();
        return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }
    static bool isGrey(const engine::Node* node) { return node->getColor().r == 50; }

    // The finger lands on the tool's centre (inside its hit area wherever its anchor is) and
    // is held down.
    void grab(engine::Node* t) {
        finger = centreOf(t);
        harness->touchDown(finger);
        harness->advanceFrames(1);
    }
    // Moves the finger so that `ref` reaches `target` in small steps.
    void moveRefTo(const Point& ref, engine::Vec2 target, int steps = 4) {
        engine::Vec2 from = finger, to = target - (ref() - finger);
        for (int i = 1; i <= steps; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / steps);
            harness->touchMove(finger);
            harness->advanceFrames(1);
        }
    }
    void moveAnchorThrough(engine::Node* t, const std::vector<engine::Vec2>& targets) {
        for (engine::Vec2 target : targets) moveRefTo([t] { return anchorOf(t); }, target);
    }
    void lift() {
        harness->touchUp(finger);
        harness->advanceFrames(1);
    }
    void dragAnchor(engine::Node* t, const std::vector<engine::Vec2>& targets) {
        grab(t);
        moveAnchorThrough(t, targets);
        lift();
    }

    // The centre of the insect spray's rectangle, on screen: left of the can's nozzle, sized
    // by its cloud.
    engine::Vec2 sprayPoint() const {
        KVTouchableSprite* can = tool(Sink::kInsectSpray);
        engine::Sprite* cloud = level->getCloud();
        if (!cloud) return anchorOf(can);
        engine::Size c = cloud->getContentSize();
        engine::Vec2 at = can->getPosition();
        engine::Vec2 q = level->getSink()->convertToNodeSpace(
            can->getParent()->convertToWorldSpace({at.x - 0.631f * c.width, at.y}));
        return level->getSink()->convertToWorldSpace(
            {q.x + 0.2655f * c.width, q.y - 0.2826f * c.height + 0.2261f * c.height});
    }
    // With the can held, follows a running bug until the spray has hit it.
    bool sprayBug(MLV_SpriteBugs* bug, int frames = 120) {
        moveRefTo([this] { return sprayPoint(); }, centreOf(bug), 6);
        for (int i = 0; i < frames && bug->getShow(); ++i)
            moveRefTo([this] { return sprayPoint(); }, centreOf(bug), 1);
        return !bug->getShow();
    }
    engine::Vec2 binCentre() const { return boxCentre(level->getBin()); }

    // The sink steps as a child plays them.
    void sprayStains() {
        std::vector<engine::Vec2> stains;
        for (int i = 0; i < 3; ++i) stains.push_back(boxCentre(level->getStain(i)));
        dragAnchor(tool(Sink::kSpray), stains);
        wait(0.5);
    }
    void wipeAll() {
        std::vector<engine::Vec2> points;
        for (int i = 0; i < 3; ++i) {
            points.push_back(boxCentre(level->getFoam(i)));
            points.push_back(boxCentre(level->getStain(i)));
        }
        dragAnchor(tool(Sink::kTowel), points);
        wait(0.6);
    }
    // Picks a ball up, holds it until the bin has arrived, drops it in.
    void binBall(int i) {
        KVTouchableSprite* glove = tool(Sink::kGlove);
        grab(glove);
        moveAnchorThrough(glove, {boxCentre(level->getPaperBall(i))});
        wait(0.6);
        moveAnchorThrough(glove, {binCentre()});
        lift();
        wait(0.6);  // the ball's jump, then the bin leaves
    }
    void turnTap() {
        dragAnchor(tool(Sink::kSpanner), {boxCentre(level->getTapBody())});
        wait(3.4);  // onto the tap, three turns, back home
    }
    void sprayBugs() {
        grab(tool(Sink::kInsectSpray));
        for (const auto& bug : level->getBugs()) sprayBug(bug.get());
        lift();
    }

    int waitOverArrivingBin(MLV_Element* ball);

    Sink* level = nullptr;
    engine::Vec2 finger;
};
