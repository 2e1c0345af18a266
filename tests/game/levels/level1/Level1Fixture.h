#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/levels/MLV_StoolCleanScene.h"
#include "tests/game/support/ChildHand.h"

// The toilet level on the pack, with the moves a child makes: every point is found in the
// node tree, never a fixed screen point.
class Level1Test : public ChildHandTest {
protected:
    using Tool = MLV_StoolCleanScene::Tool;

    void SetUp() override {
        ChildHandTest::SetUp();
        srand48(11);
    }

    MLV_StoolCleanScene* openLevel() {
        level = openScene<MLV_StoolCleanScene>(MLV_StoolCleanScene::scene(), "MLV_StoolCleanScene");
        return level;
    }
    KVTouchableSprite* tool(int index) const { return level->getTool(index); }
    bool playing(const std::string& file) {
        for (const std::string& f : audio().playingEffects())
            if (f == file) return true;
        return false;
    }

    engine::Vec2 onToilet(engine::Vec2 p) const {
        return level->getToilet()->convertToWorldSpace(p);
    }
    // The centre of a child's box in the toilet picture, on screen.
    engine::Vec2 boxCentreOnToilet(const engine::Node* child) const {
        engine::Rect box = child->boundingBox();
        return onToilet({box.midX(), box.midY()});
    }

    // The finger grabs the tool at its reference point and goes through `to` in small steps;
    // the reference point follows the finger exactly.
    std::vector<engine::Vec2> pathFrom(engine::Vec2 from, const std::vector<engine::Vec2>& to,
                                       int steps = 4) const {
        std::vector<engine::Vec2> path{from};
        for (engine::Vec2 target : to) {
            engine::Vec2 last = path.back();
            for (int i = 1; i <= steps; ++i)
                path.push_back(last + (target - last) * (static_cast<float>(i) / steps));
        }
        return path;
    }
    void dragTool(engine::Node* t, const std::vector<engine::Vec2>& to) {
        harness->drag(pathFrom(anchorOf(t), to));
        harness->advanceFrames(1);
    }
    // Down on the tool, through the points, and held there (no lift).
    void holdTool(engine::Node* t, const std::vector<engine::Vec2>& to) {
        std::vector<engine::Vec2> path = pathFrom(anchorOf(t), to);
        harness->touchDown(path.front());
        harness->advanceFrames(1);
        for (size_t i = 1; i < path.size(); ++i) {
            harness->touchMove(path[i]);
            harness->advanceFrames(1);
        }
        finger = path.back();
    }

    // The steps as a child plays them.
    void sprayStains() {
        std::vector<engine::Vec2> stains;
        for (int i = 0; i < 5; ++i) stains.push_back(centreOf(level->getStain(i)));
        dragTool(tool(Tool::kSpray), stains);
        wait(0.5);
    }
    // One stain per drag, the lowest still dirty first, so the brush reaches it over clean
    // ones only.
    void scrubStains() {
        for (int round = 0; round < 8; ++round) {
            MLV_Element* next = nullptr;
            for (int i = 0; i < 5; ++i) {
                MLV_Element* s = level->getStain(i);
                if (s->getShow() && (!next || centreOf(s).y < centreOf(next).y)) next = s;
            }
            if (!next) return;
            dragTool(tool(Tool::kScrubBrush), {centreOf(next)});
            wait(1.6);  // the scrub, then the bubbles grow and the brush is free again
        }
    }
    void rinseBubbles() {
        std::vector<engine::Vec2> bubbles;
        for (const auto& b : level->getBubbles()) bubbles.push_back(centreOf(b.get()));
        dragTool(tool(Tool::kShowerHead), bubbles);
        wait(1.0);  // the last bubbles shrink away and the fresh drops settle
    }
    void wipeDrops() {
        std::vector<engine::Vec2> drops;
        for (const auto& d : level->getCurrentDrops()) drops.push_back(boxCentreOnToilet(d.get()));
        harness->drag(pathFrom(centreOf(tool(Tool::kPaperRoll)), drops));
        wait(0.5);
    }
    void openSeat() {
        harness->tap(centreOf(level->getClosedSeat()));
        wait(0.5);
    }
    engine::Vec2 bowlPoint() const {
        engine::Size t = level->getToilet()->getContentSize();
        return onToilet({(0.4824f + 0.2165f / 2) * t.width, (0.284f + 0.1188f / 2) * t.height});
    }
    void plunge() {
        dragTool(tool(Tool::kPlunger), {bowlPoint()});
        wait(3.5);
    }
    void squeezeCleaner() {
        for (int round = 0; round < 6; ++round) {
            engine::Sprite* arrow = nullptr;
            for (int slot = 7; slot <= 9 && !arrow; ++slot) arrow = level->getPrompt(slot);
            if (!arrow) return;
            dragTool(tool(Tool::kCleaner), {boxCentreOnToilet(arrow)});
            wait(1.8);  // three drops fall, then the patch grows
        }
    }
    std::vector<engine::Vec2> patchPoints() const {
        std::vector<engine::Vec2> points;
        for (int tag : {2051, 2052, 2053})
            if (engine::Node* patch = level->getToilet()->getChildByTag(tag))
                points.push_back(boxCentreOnToilet(patch));
        return points;
    }
    void brushBowl() {
        std::vector<engine::Vec2> points = patchPoints();
        points.push_back(boxCentreOnToilet(level->getLimescale()));
        holdTool(tool(Tool::kToiletBrush), points);
        wait(2.2);
        lift();
        wait(0.5);
    }
    void pullHandle() { harness->tap(centreOf(level->getFlushHandle())); }

    MLV_StoolCleanScene* level = nullptr;
};
