#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/levels/MLV_HandWashPoolScene.h"
#include "tests/game/support/ChildHand.h"

// The sink level on the pack, with the moves a child makes: every point is found in the node
// tree, never a fixed screen point; the bugs are followed as they run.
class Level2Test : public ChildHandTest {
protected:
    using Sink = MLV_HandWashPoolScene;

    Sink* openLevel() {
        level = openScene<Sink>(Sink::scene(), "MLV_HandWashPoolScene");
        return level;
    }
    KVTouchableSprite* tool(int index) const { return level->getTool(index); }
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
    // The centre of a node's box in its parent, on screen.
    static engine::Vec2 boxCentre(const engine::Node* node) {
        engine::Rect box = node->boundingBox();
        return node->getParent()->convertToWorldSpace({box.midX(), box.midY()});
    }
    static bool isGrey(const engine::Node* node) { return node->getColor().r == 50; }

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
};
