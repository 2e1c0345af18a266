/*
 * Gives the drawing tests a canvas to draw on by touch and the means to read back what was
 * painted. SetUp starts the game, replaces its scene with one holding the canvas and registers the
 * canvas for touches; TearDown undoes the registration before the game ends. A test builds points
 * and strokes from fractions of the canvas, sends them through the harness, and then reads pixels
 * of the main layer or of the overlay.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/draw/DrawPenCanvas.h"
#include "game/draw/ResourcesLoader.h"
#include "tests/game/support/GameFixture.h"

// A scene holding nothing but a full-screen canvas, registered with the touch dispatcher as
// the studio registers it, so that strokes are drawn by touches as a child would draw them.
struct Rgba {
    // Signed, so that -1 can mark a layer that could not be read and differences between channels
    // can go below zero.
    int r, g, b, a;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

class DrawCanvasTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Size win = engine::Director::instance().winSize();
        // Fractions are cut off: a window of 320 x 533.33 points gets a canvas of 320 x 533.
        int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
        canvas = QuilloDraw::DrawPenCanvas::create(w, h);
        ASSERT_NE(canvas, nullptr);
        canvas->setPosition(w * 0.5f, h * 0.5f);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(canvas);
        engine::Director::instance().replaceScene(scene);
        harness->advanceFrames(1);
        engine::TouchDispatcher::instance().addStandardDelegate(canvas, 0);
        // Stamp brushes find their picture by frame name, so the frames must be loaded before a
        // stamp is set.
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(
            "DrawResources/stamp/stamp.plist");
    }
    void TearDown() override {
        engine::TouchDispatcher::instance().removeDelegate(canvas);
        GameTest::TearDown();
    }

    // A point of the canvas given as fractions of its size (screen coordinates).
    engine::Vec2 at(float fx, float fy) const {
        engine::Size s = canvas->getContentSize();
        return {s.width * fx, s.height * fy};
    }
    // A straight stroke sampled every `spacing` points.
    std::vector<engine::Vec2> line(engine::Vec2 from, engine::Vec2 to, float spacing = 12) const {
        float d = std::hypot(to.x - from.x, to.y - from.y);
        // Rounded down, so the real gap can be a little wider than asked: 100 points at spacing 12
        // give 8 steps of 12.5. The minimum of 1 keeps both ends of a very short stroke and avoids
        // dividing by zero.
        int n = std::max(1, static_cast<int>(d / spacing));
        std::vector<engine::Vec2> path;
        for (int i = 0; i <= n; ++i) {
            float t = static_cast<float>(i) / n;
            path.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        return path;
    }

    // The pixel of a layer under a design point (premultiplied).
    static Rgba pixel(engine::RenderTexture* layer, engine::Vec2 p) {
        engine::Image* image = layer->newImage();
        if (!image) return {-1, -1, -1, -1};
        // Image pixels per design point, since the layer may hold more pixels than its size in
        // points.
        float scale = image->width() / layer->getContentSize().width;
        int x = static_cast<int>(p.x * scale), y = static_cast<int>(p.y * scale);
        // A point on the right or top edge would fall one past the last pixel.
        x = std::clamp(x, 0, image->width() - 1);
        y = std::clamp(y, 0, image->height() - 1);
        // Rows are stored from the top while points count from the bottom: in an image 800 high, y
        // 0 is row 799. A pixel takes 4 bytes.
        const uint8_t* px = image->data() + ((image->height() - 1 - y) * image->width() + x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }
    Rgba mainAt(engine::Vec2 p) const { return pixel(canvas->getRenderTexture(), p); }
    Rgba overlayAt(engine::Vec2 p) const { return pixel(canvas->getAuxRenderTexture(), p); }

    // Colours are premultiplied, so they can be compared with the wanted one only where the pixel
    // is almost opaque.
    static bool near(const Rgba& got, engine::Color3B want, int tolerance = 24) {
        return got.a > 230 && std::abs(got.r - want.r) <= tolerance &&
               std::abs(got.g - want.g) <= tolerance && std::abs(got.b - want.b) <= tolerance;
    }

    static const QuilloDraw::ResourcesLoader& catalogue() {
        return *QuilloDraw::QNSingleton<QuilloDraw::ResourcesLoader>::instance();
    }

    // A plain pointer: the scene it was added to keeps the canvas alive.
    QuilloDraw::DrawPenCanvas* canvas = nullptr;
};
