#pragma once

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "game/levels/TPX_SpaScene.h"
#include "tests/game/support/ChildHand.h"

// Level 4 on the pack, with the moves a child makes: every point is found in the node tree
// (or, for the freckles, in the render texture's own pixels), never a fixed screen point.
class Level4Test : public ChildHandTest {
protected:
    using Spa = TPX_SpaScene;
    using RefPoint = std::function<engine::Vec2()>;

    void SetUp() override {
        ChildHandTest::SetUp();
        srand48(4);
    }

    Spa* openSpa() {
        spa = openScene<Spa>(Spa::scene(), "TPX_SpaScene");
        return spa;
    }

    KVTouchableSprite* tool(int index) const { return spa->getTool(index); }
    engine::Vec2 onToolLayer(engine::Vec2 p) const {
        return spa->getToolLayer()->convertToWorldSpace(p);
    }
    engine::Vec2 onHead(engine::Vec2 p) const { return spa->getHead()->convertToWorldSpace(p); }

    void turnPage(bool forward) {
        engine::Node* item = forward ? spa->getRightItem() : spa->getLeftItem();
        ASSERT_TRUE(harness->tapNode(item));
        wait(0.4);  // the page's tools are home
    }

    // The freckle texture's alpha at a point of its own (design points from its lower-left).
    int freckleAlpha(engine::Image* image, engine::Vec2 p) const {
        float scale = image->width() / spa->getFreckleTexture()->getContentSize().width;
        int x = static_cast<int>(p.x * scale),
            y = image->height() - 1 - static_cast<int>(p.y * scale);
        if (x < 0 || y < 0 || x >= image->width() || y >= image->height()) return 0;
        return image->data()[(static_cast<size_t>(y) * image->width() + x) * 4 + 3];
    }
    // Freckle pixels (alpha above `threshold`), and the rows the freckles lie on, found by
    // reading the texture.
    struct FreckleScan {
        long count = 0;
        long alphaSum = 0;
        engine::Rect box;  // in the texture's design points
    };
    FreckleScan scanFreckles(int threshold = 0) {
        FreckleScan scan;
        engine::Image* image = spa->getFreckleTexture()->newImage();
        float scale = image->width() / spa->getFreckleTexture()->getContentSize().width;
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                int a = image->data()[(static_cast<size_t>(y) * image->width() + x) * 4 + 3];
                if (a <= threshold) continue;
                ++scan.count;
                scan.alphaSum += a;
                float dx = x / scale, dy = (image->height() - 1 - y) / scale;
                minX = std::min(minX, dx), maxX = std::max(maxX, dx);
                minY = std::min(minY, dy), maxY = std::max(maxY, dy);
            }
        if (scan.count) scan.box = engine::Rect(minX, minY, maxX - minX, maxY - minY);
        return scan;
    }

    // The page-0 steps.
    engine::Vec2 eyePoint(int eye) const {
        // A slice lies on the eye, over its lashes.
        return centreOf(spa->getEyelash(eye));
    }

    Spa* spa = nullptr;
};
