#pragma once

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/ui/ControlSlider.h"
#include "game/app/GameSharedService.h"
#include "game/draw/DrawPensMenu.h"
#include "game/draw/DrawScene.h"
#include "game/draw/DrawStampsMenu.h"
#include "game/flow/MLV_DisplayScene.h"
#include "tests/game/draw/DrawFixture.h"

// The toilet's display scene with the studio pushed over it by its draw button, and the taps a
// child makes in the studio: open a menu, pick a pen type, a colour or a stamp, draw.
class StudioTest : public GameTest {
protected:
    // The drop-down's three steps, and a little more.
    static constexpr int kMenuFrames = 30;

    void SetUp() override {
        GameTest::SetUp();
        srand48(11);
        GameSharedService::getGameInstance()->finishedScene = 1;
        engine::Director::instance().replaceScene(
            MLV_DisplayScene::scene(nullptr, nullptr, nullptr));
        harness->advanceFrames(1);
        display = dynamic_cast<MLV_DisplayScene*>(harness->findByClass("MLV_DisplayScene"));
        ASSERT_NE(display, nullptr);
    }

    // Taps the display scene's draw button; true when the studio runs.
    bool openStudio() {
        engine::Node* image = harness->findByTexture("ui_draw_button1.png");
        if (!image || !harness->tapNode(image->getParent())) return false;
        harness->advanceFrames(1);
        return studio() != nullptr;
    }
    QuilloDraw::DrawScene* studio() const {
        return dynamic_cast<QuilloDraw::DrawScene*>(harness->findByClass("DrawScene"));
    }
    QuilloDraw::DrawTopBar* bar() const { return studio()->getDrawTopBar(); }
    QuilloDraw::DrawPensMenu* pensMenu() const {
        return dynamic_cast<QuilloDraw::DrawPensMenu*>(harness->findByClass("DrawPensMenu"));
    }
    QuilloDraw::DrawStampsMenu* stampsMenu() const {
        return dynamic_cast<QuilloDraw::DrawStampsMenu*>(harness->findByClass("DrawStampsMenu"));
    }

    void tap(const engine::Node* node) {
        ASSERT_TRUE(harness->tapNode(node));
        harness->advanceFrames(1);
    }
    void openPens() {
        tap(bar()->getPenButton());
        harness->advanceFrames(kMenuFrames);
        ASSERT_NE(pensMenu(), nullptr);
    }
    void openStamps() {
        tap(bar()->getStampButton());
        harness->advanceFrames(kMenuFrames);
        ASSERT_NE(stampsMenu(), nullptr);
    }
    void pickType(int type) { tap(pensMenu()->getPenTypeSegmentedControl()->getButton(type)); }
    // Picking a colour closes the menu; waits until it has gone.
    void pickColour(int index) {
        tap(pensMenu()->getPensListLayer()->getAllButtons().at(static_cast<size_t>(index)));
        harness->advanceFrames(kMenuFrames);
    }
    void pickStamp(int index) {
        tap(stampsMenu()->getStampsListLayer()->getAllButtons().at(static_cast<size_t>(index)));
        harness->advanceFrames(kMenuFrames);
    }
    // Drags the width slider's thumb to a fraction of its track.
    void slideWidthTo(float fraction) {
        engine::ControlSlider* slider = pensMenu()->getPenWidthSlider();
        engine::Vec2 thumb = engine::Harness::worldCenter(slider->getThumbSprite());
        engine::Vec2 left = slider->convertToWorldSpace({0, slider->getContentSize().height / 2});
        engine::Vec2 right = slider->convertToWorldSpace(
            {slider->getContentSize().width, slider->getContentSize().height / 2});
        engine::Vec2 to = left + (right - left) * fraction;
        harness->drag({thumb, (thumb + to) * 0.5f, to});
        harness->advanceFrames(1);
    }
    void stroke(engine::Vec2 from, engine::Vec2 to) {
        float d = std::hypot(to.x - from.x, to.y - from.y);
        int n = std::max(1, static_cast<int>(d / 8));
        std::vector<engine::Vec2> path;
        for (int i = 0; i <= n; ++i)
            path.push_back(from + (to - from) * (static_cast<float>(i) / n));
        harness->drag(path);
        harness->advanceFrames(1);
    }

    // Colour of a picture of the window's size at a design point (rows top-down).
    static Rgba at(engine::Image* image, engine::Vec2 design) {
        engine::Vec2 v = engine::Director::instance().convertToUI(design);
        int x = std::clamp(static_cast<int>(v.x), 0, image->width() - 1);
        int y = std::clamp(static_cast<int>(v.y), 0, image->height() - 1);
        const uint8_t* p = image->data() + (static_cast<size_t>(y) * image->width() + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    static bool close(const Rgba& got, engine::Color3B want, int tolerance = 30) {
        return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
               std::abs(got.b - want.b) <= tolerance;
    }
    static bool same(const Rgba& a, const Rgba& b, int tolerance = 12) {
        return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
               std::abs(a.b - b.b) <= tolerance;
    }
    // The pixel of a render texture under a design point of it (premultiplied).
    static Rgba layerAt(engine::RenderTexture* layer, engine::Vec2 p) {
        engine::RefPtr<engine::Image> image(layer->newImage());
        if (!image) return {-1, -1, -1, -1};
        float scale = image->width() / layer->getContentSize().width;
        int x = std::clamp(static_cast<int>(p.x * scale), 0, image->width() - 1);
        int y = std::clamp(static_cast<int>(p.y * scale), 0, image->height() - 1);
        const uint8_t* px = image->data() + ((image->height() - 1 - y) * image->width() + x) * 4;
        return {px[0], px[1], px[2], px[3]};
    }
    static const QuilloDraw::ResourcesLoader& catalogue() {
        return *QuilloDraw::QNSingleton<QuilloDraw::ResourcesLoader>::instance();
    }
    // Whether some pixel within `radius` design points shows the colour.
    static bool colourNear(engine::Image* image, engine::Vec2 design, engine::Color3B want,
                           float radius = 4, int tolerance = 30) {
        for (float dy = -radius; dy <= radius; dy += 1)
            for (float dx = -radius; dx <= radius; dx += 1)
                if (close(at(image, design + engine::Vec2(dx, dy)), want, tolerance)) return true;
        return false;
    }

    MLV_DisplayScene* display = nullptr;
};
