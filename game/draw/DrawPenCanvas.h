#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/draw/Brush.h"
#include "game/draw/DrawUndoHistory.h"
#include "game/draw/QNSelector.h"

namespace QuilloDraw {

// The studio's drawing surface: a main layer and an overlay, both render textures of the
// canvas size centred on it. Each stroke is a dense run of brush-sprite stamps between the
// touch's previous and current position; the overlay holds the inner lines of the two-layer
// pens and is merged into the main layer when the finger lifts.
//
// Touch positions in screen coordinates are used directly as texture positions, so the canvas
// must sit with its lower-left corner at the screen origin while strokes are drawn. It does not
// register itself: its owner adds it to the touch dispatcher as a standard handler with
// priority 0 and removes it again.
//
// Each stroke (a touch from down to up) and each stamp is a step the canvas can take back,
// down to what the main layer held after its start node was painted.
class DrawPenCanvas : public engine::Sprite, public engine::StandardTouchDelegate {
public:
    // Null when a render texture cannot be made.
    static DrawPenCanvas* create(int w, int h);
    using engine::Sprite::init;
    bool init(int w, int h);
    ~DrawPenCanvas() override;
    const char* className() const override { return "DrawPenCanvas"; }

    // Takes the brush and prepares its sprites; a null brush is logged and ignored.
    void setBrush(Brush* brush);
    Brush* getBrush() const { return brush_.get(); }

    engine::Sprite* getBrushSprite1() const { return brushSprite1_.get(); }
    engine::Sprite* getBrushSprite2() const { return brushSprite2_.get(); }
    engine::Sprite* getBrushSprite3() const { return brushSprite3_.get(); }
    void setBrushSprite1(engine::Sprite* sprite) { brushSprite1_ = sprite; }
    void setBrushSprite2(engine::Sprite* sprite) { brushSprite2_ = sprite; }
    void setBrushSprite3(engine::Sprite* sprite) { brushSprite3_ = sprite; }

    engine::RenderTexture* getRenderTexture() const { return renderTexture_.get(); }
    void setRenderTexture(engine::RenderTexture* texture) { renderTexture_ = texture; }
    engine::RenderTexture* getAuxRenderTexture() const { return auxRenderTexture_.get(); }
    void setAuxRenderTexture(engine::RenderTexture* texture) { auxRenderTexture_ = texture; }

    // Paints `node` once into the main layer, moved to the canvas centre. What the layer then
    // holds is where undo stops.
    void setStartNode(engine::Node* node);

    // Takes back the last stroke or stamp; false when there is none or a stroke is under way.
    bool undo();
    bool canUndo() const { return !strokeActive_ && history_.canUndo(); }
    const DrawUndoHistory& getUndoHistory() const { return history_; }
    // Called with the canvas whenever what undo can do changes (a stroke ended, an undo).
    void setUndoChangedListener(engine::Ref* listener, QNSelector selector) {
        undoListener_ = listener;
        undoSelector_ = selector;
    }

    void touchBeganAtPoint(const engine::Vec2& point);
    void touchMovedAtPoint(const engine::Vec2& previous, const engine::Vec2& current);
    // Stamps `sprite` every `step` points from `from` towards `to` (not at `to` itself) into
    // the render texture that is open.
    void drawLine(const engine::Vec2& from, const engine::Vec2& to, engine::Sprite* sprite,
                  int step, bool randomRotation);

    const engine::Vec2& getLastPoint() const { return lastPoint_; }

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;
    void touchesMoved(engine::TouchSet& touches, engine::Event* event) override;
    void touchesEnded(engine::TouchSet& touches, engine::Event* event) override;
    void touchesCancelled(engine::TouchSet& touches, engine::Event* event) override;

private:
    void prepareBrushSprites();
    void stampOnce(engine::RenderTexture* layer, engine::Sprite* sprite, const engine::Vec2& p,
                   bool randomRotation);
    void endStroke();
    int chalkStep() const;

    engine::RefPtr<Brush> brush_;
    engine::RefPtr<engine::Sprite> brushSprite1_, brushSprite2_, brushSprite3_;
    // Also children of the canvas; held so that a layer taken out of the tree stays valid.
    engine::RefPtr<engine::RenderTexture> renderTexture_, auxRenderTexture_;
    engine::Vec2 lastPoint_;
    // Set once a touch has drawn something; the stroke becomes a step when it ends.
    bool strokeActive_ = false;
    DrawUndoHistory history_;
    engine::Ref* undoListener_ = nullptr;  // not retained: the scene that owns the canvas
    QNSelector undoSelector_ = nullptr;
};

}  // namespace QuilloDraw
