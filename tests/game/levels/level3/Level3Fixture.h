#pragma once

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/levels/MLV_BathRoomCleanScene.h"
#include "game/levels/MLV_CleaningScene.h"
#include "tests/game/support/ChildHand.h"

// Level 3 on the pack, with the moves a child makes: every point is found in the node tree,
// never a fixed screen point.
class Level3Test : public ChildHandTest {
protected:
    using Bath = MLV_BathRoomCleanScene;
    using Shower = MLV_CleaningScene;
    // Where a tool's reference point is on screen, asked again after every frame.
    using RefPoint = Point;

    void SetUp() override {
        ChildHandTest::SetUp();
        srand48(3);
    }

    Bath* openBath() {
        bath = openScene<Bath>(Bath::scene(), "MLV_BathRoomCleanScene");
        return bath;
    }
    Shower* openShower() {
        shower = openScene<Shower>(Shower::scene(), "MLV_CleaningScene");
        return shower;
    }

    static void expectAt(const engine::Node* node, engine::Vec2 at) {
        EXPECT_NEAR(node->getPosition().x, at.x, 1e-3) << node->className();
        EXPECT_NEAR(node->getPosition().y, at.y, 1e-3) << node->className();
    }
    static bool isGrey(const engine::Node* node) { return node->getColor().r == 50; }

    // Points on the tub, on screen.
    engine::Vec2 onTub(engine::Vec2 p) const { return bath->getTub()->convertToWorldSpace(p); }
    engine::Vec2 boxCentre(const engine::Node* child) const {
        engine::Rect box = child->boundingBox();
        return onTub({box.midX(), box.midY()});
    }
    // The drill's reference point: a point of its bit, not its anchor.
    engine::Vec2 bitPoint() const {
        KVTouchableSprite* drill = bath->getTool(Bath::kDrill);
        for (engine::Node* bit : drill->getChildren())
            if (bit->getZOrder() == -1) {
                engine::Vec2 b = bit->getPosition();
                engine::Size s = bit->getContentSize();
                return drill->convertToWorldSpace({b.x - s.width / 2, b.y + 0.33f * s.height});
            }
        return anchorOf(drill);
    }
    // The centre of the paint can's spray rectangle.
    engine::Vec2 paintPoint() const {
        KVTouchableSprite* can = bath->getTool(Bath::kPaintCan);
        engine::Sprite* effect = bath->getPaintEffect();
        if (!effect) return anchorOf(can);
        engine::Vec2 e = effect->getPosition();
        engine::Size s = effect->getContentSize();
        engine::Vec2 c = can->convertToWorldSpace({e.x - s.width / 2, e.y + s.height / 2});
        return c + engine::Vec2(0.01f * s.width, 0.005f * s.height);
    }
    int mistsOnSpray() const {
        int n = 0;
        for (engine::Node* child : bath->getTool(Bath::kSpray)->getChildren())
            n += std::string(child->className()) == "ParticleSystem";
        return n;
    }

    // The bathroom steps as a child plays them.
    void sprayStains() {
        std::vector<engine::Vec2> stains;
        for (int i = 0; i < 3; ++i) stains.push_back(boxCentre(bath->getStain(i)));
        dragAnchor(bath->getTool(Bath::kSpray), stains);
        wait(0.5);
    }
    void wipeAll() {
        std::vector<engine::Vec2> points;
        for (int i = 0; i < 3; ++i) {
            points.push_back(boxCentre(bath->getStain(i)));
            points.push_back(boxCentre(bath->getFoam(i)));
        }
        dragAnchor(bath->getTool(Bath::kTowel), points);
        wait(0.6);
    }
    void seatPlug() {
        dragAnchor(bath->getTool(Bath::kPlug), {boxCentre(bath->getDrain())});
        wait(0.7);  // the plug settles, the screws fly in, the arrows come
    }
    void drillScrew(int i) {
        grab(bath->getTool(Bath::kDrill));
        moveRefThrough([this] { return bitPoint(); }, {boxCentre(bath->getScrew(i))});
        lift();
        wait(1.1);
    }
    void paintCracks() {
        grab(bath->getTool(Bath::kPaintCan));
        std::vector<engine::Vec2> cracks;
        for (int i = 0; i < 4; ++i) cracks.push_back(boxCentre(bath->getCrack(i)));
        moveRefThrough([this] { return paintPoint(); }, cracks);
        lift();
    }
    void cleanBath() {
        sprayStains();
        wipeAll();
        seatPlug();
        for (int i = 0; i < 3; ++i) drillScrew(i);
        paintCracks();
    }

    // The shower's target pictures: a point inside a rectangle of a girl picture, on screen.
    engine::Vec2 onPicture(int picture, float fx, float fy) const {
        engine::Sprite* p = shower->getPicture(picture);
        engine::Size s = p->getContentSize();
        return p->convertToWorldSpace({fx * s.width, fy * s.height});
    }
    // Whether a screen point lies in a picture's target rectangle: its own box lifted by
    // `bottom` of its height.
    bool inTarget(int picture, float bottom, engine::Vec2 world) const {
        engine::Sprite* p = shower->getPicture(picture);
        engine::Size s = p->getContentSize();
        return engine::Rect(0, bottom * s.height, s.width, s.height)
            .containsPoint(p->convertToNodeSpace(world));
    }
    // The shower head is held by its head end, where its anchor is.
    void grabShowerTool(int tool) {
        KVTouchableSprite* t = shower->getTool(tool);
        grabAt(tool == Shower::kShower ? anchorOf(t) : centreOf(t));
    }
    void dragShowerTool(int tool, const std::vector<engine::Vec2>& targets) {
        KVTouchableSprite* t = shower->getTool(tool);
        grabShowerTool(tool);
        moveRefThrough([t] { return anchorOf(t); }, targets);
        lift();
    }
    engine::Vec2 hairPoint() const { return onPicture(Shower::kHair, 0.5f, 0.6f); }
    engine::Vec2 headPoint() const { return onPicture(Shower::kHead, 0.5f, 0.6f); }
    engine::Vec2 driedPoint() const { return onPicture(Shower::kDriedHair, 0.5f, 0.6f); }
    void washHair() {
        dragShowerTool(Shower::kShampoo, {hairPoint()});
        wait(1.9);
    }
    void washFace() {
        dragShowerTool(Shower::kFaceWash, {headPoint()});
        wait(1.9);
    }
    void rinse() {
        dragShowerTool(Shower::kShower, {hairPoint(), headPoint()});
        wait(0.4);
    }
    void dry() {
        dragShowerTool(Shower::kDryer, {driedPoint()});
        wait(1.4);
    }

    Bath* bath = nullptr;
    Shower* shower = nullptr;
};
