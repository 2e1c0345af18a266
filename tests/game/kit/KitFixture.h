#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "game/app/GameConstants.h"
#include "game/app/ZRUtilities.h"
#include "game/kit/KVTouchableSprite.h"

// Pictures the kit tests load by name, written once into a folder of their own that goes
// away when the test program ends.
class KitPictures {
public:
    static const std::string& folder() {
        static const KitPictures pictures;
        return pictures.dir_;
    }
    ~KitPictures() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }

private:
    KitPictures() {
        char tmpl[] = "/tmp/kit-pictures-XXXXXX";
        if (!::mkdtemp(tmpl)) return;
        dir_ = std::string(tmpl) + "/";
        write("tool_small.png", 30, 20);
        write("tool_big.png", 120, 80);
        write("spot.png", 20, 14);
        write("bug.png", 16, 24);
        std::ofstream(dir_ + "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\n not a picture";
    }
    void write(const std::string& name, int w, int h) const {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 200);
        engine::Image* image = engine::Image::createWithRawData(px.data(), w, h, false);
        if (!image || !image->saveToFile(dir_ + name, true))
            ADD_FAILURE() << "cannot write " << name;
    }

    std::string dir_;
};

// Records what reaches a standard handler under the tools.
class TouchCatcher : public engine::Layer {
public:
    static TouchCatcher* create() { return engine::createAutoreleased<TouchCatcher>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(engine::TouchSet& touches, engine::Event*) override {
        began += touches.size();
    }
    size_t began = 0;
};

// Keeps every delegate call, with the state the tool was in when it came; a test may act
// inside a call through the hooks.
class RecordingDelegate : public KVTouchableSpriteDelegate {
public:
    struct Call {
        std::string what;
        KVTouchableSprite* sprite;
        engine::Vec2 position;
        bool moving;
    };
    void didStartMovingSprite(KVTouchableSprite* s) override { record("start", s, onStart); }
    void didMoveSprite(KVTouchableSprite* s) override { record("move", s, onMove); }
    void didEndMovingSprite(KVTouchableSprite* s) override { record("end", s, onEnd); }

    std::string names() const {
        std::string s;
        for (const Call& c : calls) s += (s.empty() ? "" : " ") + c.what;
        return s;
    }
    size_t count(const std::string& what) const {
        size_t n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }

    std::vector<Call> calls;
    std::function<void(KVTouchableSprite*)> onStart, onMove, onEnd;

private:
    void record(const char* what, KVTouchableSprite* s,
                const std::function<void(KVTouchableSprite*)>& hook) {
        calls.push_back({what, s, s->getPosition(), s->getIsMoving()});
        if (hook) hook(s);
    }
};

// A window of 480 x 640 pixels: the design area is 320 x 426.67 points, so a layer fitted to
// the 320 x 480 reference space is scaled by 0.8889 and set 17.78 points in from the left,
// as the levels' tool layers are.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Harness::Options options;
        options.width = 480;
        options.height = 640;
        options.resourcePaths = {KitPictures::folder()};
        harness = std::make_unique<engine::Harness>(options);
        ASSERT_TRUE(harness->ok());
        scene = engine::Scene::create();
        background = TouchCatcher::create();
        scene->addChild(background, 0);
        gameLayer = fittedLayer();
        scene->addChild(gameLayer, 1);
        harness->runScene(scene);
    }
    void TearDown() override { harness.reset(); }

    static engine::Layer* fittedLayer() {
        engine::Layer* layer = engine::Layer::create();
        ZRUtilities::scaleLayerToMiddleBottom(layer, kMiniGameSizeDevice);
        return layer;
    }
    KVTouchableSprite* addTool(engine::Node* parent, const std::string& picture, engine::Vec2 at,
                               KVTouchableSpriteDelegate* d) {
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(picture);
        EXPECT_NE(tool, nullptr) << picture;
        if (!tool) return nullptr;
        tool->setPosition(at);
        tool->setDelegate(d);
        parent->addChild(tool, 3);
        return tool;
    }
    // A point given in a node's own content coordinates, on the screen.
    static engine::Vec2 onScreen(const engine::Node* node, engine::Vec2 local) {
        return node->convertToWorldSpace(local);
    }
    void down(engine::Vec2 world) {
        harness->touchDown(world);
        harness->advanceFrames(1);
    }
    void move(engine::Vec2 world) {
        harness->touchMove(world);
        harness->advanceFrames(1);
    }
    void up(engine::Vec2 world) {
        harness->touchUp(world);
        harness->advanceFrames(1);
    }

    std::unique_ptr<engine::Harness> harness;
    engine::Scene* scene = nullptr;
    TouchCatcher* background = nullptr;
    engine::Layer* gameLayer = nullptr;
};

// Collects log lines while alive.
class LogLines {
public:
    LogLines() {
        engine::setLogSink(
            [this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { engine::setLogSink({}); }
    std::vector<std::string> lines;
};

inline void expectNear(engine::Vec2 actual, engine::Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}
