#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/stage/Director.h"
#include "tests/game/support/GameFixture.h"

// The whole game with a child's hand on it: waiting, listening, finding a screen's parts and
// dragging with one finger. Every point is found in the node tree, never a fixed screen point.
class ChildHandTest : public GameTest {
protected:
    // A point on screen, asked again at every step (a tool's reference point moves with it).
    using Point = std::function<engine::Vec2()>;

    void wait(double seconds) { harness->advanceSeconds(seconds); }
    int plays(const std::string& file) { return audio().playCount(file); }
    int playing(const std::string& file) {
        int n = 0;
        for (const std::string& f : audio().playingEffects()) n += f == file;
        return n;
    }

    template <typename T>
    T* find(const char* className) const {
        return dynamic_cast<T*>(harness->findByClass(className));
    }
    // Runs the scene in place of the current one and finds its layer of that class.
    template <typename T>
    T* openScene(engine::Scene* scene, const char* className) {
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
        return find<T>(className);
    }

    // Where a node's anchor (a tool's reference point) is on screen.
    static engine::Vec2 anchorOf(const engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static engine::Vec2 centreOf(const engine::Node* node) {
        return engine::Harness::worldCenter(node);
    }

    // The finger lands on the node's centre (inside its hit area wherever its anchor is) and
    // is held down.
    void grab(engine::Node* node) { grabAt(centreOf(node)); }
    void grabAt(engine::Vec2 point) {
        finger = point;
        harness->touchDown(finger);
        harness->advanceFrames(1);
    }
    // Moves the finger so that `ref` reaches `target`, in small steps.
    void moveRefTo(const Point& ref, engine::Vec2 target, int steps = 4) {
        engine::Vec2 from = finger, to = target - (ref() - finger);
        for (int i = 1; i <= steps; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / steps);
            harness->touchMove(finger);
            harness->advanceFrames(1);
        }
    }
    void moveRefThrough(const Point& ref, const std::vector<engine::Vec2>& targets, int steps = 4) {
        for (engine::Vec2 target : targets) moveRefTo(ref, target, steps);
    }
    void moveAnchorThrough(engine::Node* node, const std::vector<engine::Vec2>& targets,
                           int steps = 4) {
        moveRefThrough([node] { return anchorOf(node); }, targets, steps);
    }
    void lift() {
        harness->touchUp(finger);
        harness->advanceFrames(1);
    }
    // Grab, move the node's anchor through the targets, lift.
    void dragAnchor(engine::Node* node, const std::vector<engine::Vec2>& targets) {
        grab(node);
        moveAnchorThrough(node, targets);
        lift();
    }

    engine::Vec2 finger;  // where the finger is while it is down
};
