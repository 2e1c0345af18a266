#pragma once

#include "engine/scene/Layer.h"
#include "game/draw/DrawTopBarButton.h"

namespace QuilloDraw {

// The studio's bar along the top edge: back, pen, stamp and eraser, and undo at the far end.
// The pen button shows the current pen in its colour, the stamp button the current stamp; the
// button of the current tool shows selected; undo shows greyed while it is disabled. The
// reload operations build a button anew (the owner connects it).
class DrawTopBar : public engine::Layer {
public:
    enum SelectedButtonType { kNone = -1, kPens = 0, kStamp = 1, kEraser = 2 };

    static DrawTopBar* create(float width, float height);
    virtual bool initWithWidthAndHeight(float width, float height);
    const char* className() const override { return "DrawTopBar"; }

    void reloadBackButton();
    void reloadPenButton();
    void reloadStampButton();
    void reloadEraserButton();
    void reloadUndoButton();

    void setSelectedButtonType(int type);
    int getSelectedButtonType() const { return selectedButtonType_; }
    void setPenTypeSelectedIndex(int index) { penTypeSelectedIndex_ = index; }
    int getPenTypeSelectedIndex() const { return penTypeSelectedIndex_; }
    void setPenColorSelectedIndex(int index) { penColorSelectedIndex_ = index; }
    int getPenColorSelectedIndex() const { return penColorSelectedIndex_; }
    void setStampSelectedIndex(int index) { stampSelectedIndex_ = index; }
    int getStampSelectedIndex() const { return stampSelectedIndex_; }

    engine::ControlButton* getBackButton() const { return backButton_; }
    DrawTopBarButton* getPenButton() const { return penButton_; }
    DrawTopBarButton* getStampButton() const { return stampButton_; }
    DrawTopBarButton* getEraserButton() const { return eraserButton_; }
    engine::ControlButton* getUndoButton() const { return undoButton_; }

private:
    DrawTopBarButton* buttonOfType(int type) const;
    // A tool button on the normal and selected backgrounds, each holding its icon; null when
    // a frame is missing.
    DrawTopBarButton* toolButton(engine::Node* normalIcon, engine::Node* selectedIcon, float x);
    void place(engine::ControlButton* button, float x);

    engine::ControlButton* backButton_ = nullptr;  // children
    DrawTopBarButton* penButton_ = nullptr;
    DrawTopBarButton* stampButton_ = nullptr;
    DrawTopBarButton* eraserButton_ = nullptr;
    engine::ControlButton* undoButton_ = nullptr;
    int penTypeSelectedIndex_ = 0;
    int penColorSelectedIndex_ = 0;
    int stampSelectedIndex_ = 0;
    int selectedButtonType_ = kNone;
};

}  // namespace QuilloDraw
