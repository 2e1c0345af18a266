/*
 * Fills the inherited grid with a button per catalogue stamp and gives the grid its row layout.
 * The base must be initialised before loadButtons adds anything.
 */
#include "game/draw/DrawStampsListLayer.h"

#include "engine/scene/Sprite.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

DrawStampsListLayer* DrawStampsListLayer::create(float width, float height) {
    auto* layer = new DrawStampsListLayer();
    if (!layer->initWithWidthAndHeight(width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DrawStampsListLayer::initWithWidthAndHeight(float width, float height) {
    if (!DrawCellGrid::initWithWidthAndHeight(width, height)) return false;
    loadButtons();
    return true;
}

void DrawStampsListLayer::loadButtons() {
    std::vector<QNPlusControlButton*> cells;
    for (const StampFile& f : QNSingleton<ResourcesLoader>::instance()->getStampFiles()) {
        QNPlusControlButton* cell =
            makeCell("draw_xkd.png", "draw_xjd.png", 1, [&f](engine::Node* bg, engine::Vec2 at) {
                engine::Sprite* stamp = engine::Sprite::createWithSpriteFrameName(f.fileName);
                // A stamp without a sprite frame leaves its cell empty but still pressable.
                if (!stamp) return;
                stamp->setScale(kStampScale);
                stamp->setPosition(at);
                bg->addChild(stamp);
            });
        if (!cell) continue;
        // Tags count up from kCellTagBase: the first cell gets the base itself, the sixth the base
        // plus 5. When all cells are built, the offset is the stamp's catalogue index.
        cell->setTag(kCellTagBase + static_cast<int>(cells.size()));
        cells.push_back(cell);
    }
    setAllButtons(cells);
    setLayout({4, 4, 4, 4, 4, 4});
}

}  // namespace QuilloDraw
