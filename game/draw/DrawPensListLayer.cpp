/*
 * Fills the cell grid with a button per catalogue entry of the chosen pen type, each showing its
 * colours as tinted sprites. Creating the layer only passes the size on to the grid; the cells
 * come from setPenType, which collects them in catalogue order and then hands the grid the whole
 * set and its row layout.
 */
#include "game/draw/DrawPensListLayer.h"

#include "engine/scene/Sprite.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

namespace {
constexpr const char* kCellNormal = "draw_xzd1.png";
constexpr const char* kCellSelected = "draw_xzd.png";
constexpr const char* kRandomCell = "draw_cbd.png";
constexpr float kLightSwatchScale = 0.6f;
const std::vector<int> kColourRows = {6, 6, 6, 6};

// Adds a tinted sprite to `on` and returns it. When the frame is missing it returns null and adds
// nothing, so the cell just lacks that mark.
engine::Sprite* swatch(const char* frame, engine::Color3B color, engine::Node* on, engine::Vec2 at,
                       float scale = 1) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    s->setColor(color);
    s->setScale(scale);
    s->setPosition(at);
    on->addChild(s);
    return s;
}
}  // namespace

DrawPensListLayer* DrawPensListLayer::create(float width, float height) {
    auto* layer = new DrawPensListLayer();
    if (!layer->initWithWidthAndHeight(width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool DrawPensListLayer::initWithWidthAndHeight(float width, float height) {
    return DrawCellGrid::initWithWidthAndHeight(width, height);
}

void DrawPensListLayer::setPenType(int type) {
    // penType_ starts at -1, so the first call with a real type gets past this check and builds
    // the cells.
    if (type == penType_) return;
    penType_ = type;
    const ResourcesLoader& catalogue = *QNSingleton<ResourcesLoader>::instance();
    std::vector<QNPlusControlButton*> cells;
    auto add = [&cells](QNPlusControlButton* cell) {
        if (!cell) return;
        // The tag is the base plus the cell's place in the list; a cell that could not be made
        // takes no number, so the tags run without gaps.
        cell->setTag(kCellTagBase + static_cast<int>(cells.size()));
        cells.push_back(cell);
    };
    switch (type) {
        case kNormalPen:
            for (const NormalPenFile& f : catalogue.getNormalPenFiles())
                add(makeCell(kCellNormal, kCellSelected, 1, [&](engine::Node* bg, engine::Vec2 at) {
                    // The lambda holds `f` by reference, so it must run within this pass of the
                    // loop and not be kept for later.
                    swatch("draw_qbbc.png", f.color, bg, at);
                }));
            break;
        case kLightPen:
            for (const LightPenFile& f : catalogue.getLightPenFiles())
                add(makeCell(kCellNormal, kCellSelected, 1, [&](engine::Node* bg, engine::Vec2 at) {
                    swatch("draw_scb.png", f.color, bg, at, kLightSwatchScale);
                }));
            break;
        case kDoubleColorPen:
            for (const DoubleColorPenFile& f : catalogue.getDoubleColorPenFiles())
                add(makeCell(kCellNormal, kCellSelected, 2, [&](engine::Node* bg, engine::Vec2 at) {
                    swatch("draw_sscb1.png", f.insideColor, bg, at);
                    // Added second, so the outside colour lies over the inside one where they
                    // overlap.
                    swatch("draw_sscb2.png", f.outsideColor, bg, at);
                }));
            break;
        case kChalkPen:
            for (const ChalkPenFile& f : catalogue.getChalkPenFiles())
                add(makeCell(kCellNormal, kCellSelected, 4, [&](engine::Node* bg, engine::Vec2 at) {
                    swatch("draw_fbbc.png", f.color, bg, at);
                }));
            break;
        case kRandomColorPen:
            // This pen has no single colour to show, so its callback adds no swatch, and there is
            // no selected frame.
            add(makeCell(kRandomCell, nullptr, 0, [](engine::Node*, engine::Vec2) {}));
            break;
        default:
            break;
    }
    setAllButtons(cells);
    // An unknown type gets here with an empty cell list and the four-row layout.
    setLayout(type == kRandomColorPen ? std::vector<int>{1} : kColourRows);
}

}  // namespace QuilloDraw
