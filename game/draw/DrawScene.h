#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "game/draw/DrawPenCanvas.h"
#include "game/draw/DrawPensMenu.h"
#include "game/draw/DrawSceneDelegate.h"
#include "game/draw/DrawTopBar.h"
#include "game/draw/QNPopLayer.h"

namespace QuilloDraw {

// The drawing studio, pushed over the screen that lends it a picture. Under a top bar (back,
// pen, stamp, eraser) lies the canvas over the lent picture; the pen and stamp buttons drop
// their menus down in a pop layer. The scene keeps the drawing state (tool, pen type, a
// colour and a width per pen type, the stamp) and turns it into the canvas's brush whenever a
// menu closes or the eraser is chosen. The undo button takes back the last strokes and stamps
// one at a time, and is disabled while there is nothing to take back. Leaving renders everything
// drawn into a picture of the screen's size and hands it back with the lent picture.
class DrawScene : public engine::Layer {
public:
    enum Tool { kPens = 0, kStamp = 1, kEraser = 2 };
    static constexpr float kTopBarHeight = 57;
    static constexpr float kEraserScale = 3.0f;
    static constexpr int kBackgroundZ = 1, kCanvasZ = 2, kTopBarZ = 3, kPopLayerZ = 9999;

    // A scene holding the studio, or null when it cannot be built.
    static engine::Scene* scene(DrawSceneDelegate* delegate);
    // Shows the host's busy indicator while it builds, and hides it again either way.
    static DrawScene* create(DrawSceneDelegate* delegate);
    bool initWithDelegate(DrawSceneDelegate* delegate);
    bool init() override;
    ~DrawScene() override;
    const char* className() const override { return "DrawScene"; }

    DrawTopBar* getDrawTopBar() const { return topBar_; }
    void setDrawTopBar(DrawTopBar* bar) { topBar_ = bar; }
    DrawSceneDelegate* getDrawDelegate() const { return delegate_; }
    void setDrawDelegate(DrawSceneDelegate* delegate) { delegate_ = delegate; }
    engine::Node* getBackgroundNode() const { return background_.get(); }
    void setBackgroundNode(engine::Node* node) { background_ = node; }
    engine::Node* getDoodleCoverNode() const { return doodleCover_.get(); }
    void setDoodleCoverNode(engine::Node* node) { doodleCover_ = node; }
    DrawPenCanvas* getDrawPenCanvas() const { return canvas_.get(); }
    void setDrawPenCanvas(DrawPenCanvas* canvas) { canvas_ = canvas; }
    QNPopLayer* getCurrentPopLayer() const { return popLayer_; }

    int getTool() const { return tool_; }
    const DrawPensMenu::DataControl& getDataControl() const { return data_; }
    int getStampIndex() const { return stampIndex_; }
    float getEraserScale() const { return eraserScale_; }

    void backButtonPressedCallback(engine::Ref* sender);
    void penButtonPressedCallback(engine::Ref* sender);
    void stampButtonPressedCallback(engine::Ref* sender);
    void eraserButtonPressedCallback(engine::Ref* sender);
    void undoButtonPressedCallback(engine::Ref* sender);
    // The canvas's undo steps changed: the undo button follows.
    void canvasUndoChangedCallback(engine::Ref* canvas);
    void pensMenuPenStypeChangedCallback(engine::Ref* menu);
    void pensMenuClosedCallback(engine::Ref* menu);
    void stampsMenuPenStypeChangedCallback(engine::Ref* menu);
    void stampsMenuClosedCallback(engine::Ref* menu);
    void hidePopLayerCallback(engine::Ref* popLayer);

    void loadBackground();
    void loadBursh();
    void loadTopbarPenButton();
    void loadTopbarStampButton();
    void saveCanvas();

    // The back key leaves the studio, unless a menu is open (the menu takes it then).
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // The canvas takes the touches of this layer, as a multi-touch handler at priority 0.
    void registerWithTouchDispatcher() override;
    void unregisterWithTouchDispatcher() override;

private:
    void showPopLayer(engine::Node* menu);
    // The pop layer a menu sits in, hidden and removed once it has gone.
    void hideMenu(engine::Ref* menu);

    DrawSceneDelegate* delegate_ = nullptr;  // not retained
    DrawTopBar* topBar_ = nullptr;           // a child
    engine::RefPtr<engine::Node> background_;
    engine::RefPtr<engine::Node> doodleCover_;
    engine::RefPtr<DrawPenCanvas> canvas_;
    QNPopLayer* popLayer_ = nullptr;  // a child while shown
    int tool_ = kPens;
    DrawPensMenu::DataControl data_;
    int stampIndex_ = 0;
    float eraserScale_ = kEraserScale;
    bool leaving_ = false;
    bool canvasRegistered_ = false;
};

}  // namespace QuilloDraw
