#pragma once

#include "engine/ui/ControlSlider.h"
#include "game/draw/DrawMenuPanel.h"
#include "game/draw/DrawPenTypeSegmentedControl.h"
#include "game/draw/DrawPensListLayer.h"

namespace QuilloDraw {

// The panel that drops down from the pen button: the pen type, a colour for it and its width.
// It works on its own copy of the studio's pen settings and reports each type or colour change
// (pen-style-changed) and when it should close; picking a colour closes it at once.
class DrawPensMenu : public DrawMenuPanel {
public:
    struct DataControl {
        int penType = 0;
        int normalColorIndex = 3;
        int lightColorIndex = 6;
        int doubleColorIndex = 3;
        int chalkColorIndex = 1;
        float normalScale = 1.0f;
        float lightScale = 0.5f;
        float doubleScale = 0.5f;
        float chalkScale = 1.0f;
        float randomScale = 1.0f;
    };

    static DrawPensMenu* create() { return engine::createAutoreleased<DrawPensMenu>(); }
    bool init() override;
    const char* className() const override { return "DrawPensMenu"; }

    void setPenStyleChangedSelector(QNSelector selector) { penStyleChanged_ = selector; }
    QNSelector getPenStyleChangedSelector() const { return penStyleChanged_; }
    void setDataControl(const DataControl& data);
    const DataControl& getDataControl() const { return data_; }

    DrawPenTypeSegmentedControl* getPenTypeSegmentedControl() const { return segments_; }
    engine::ControlSlider* getPenWidthSlider() const { return slider_; }
    engine::Sprite* getPenWidthIndicator() const { return indicator_; }
    DrawPensListLayer* getPensListLayer() const { return list_; }

    void penTypeSegmentedControlValueChangedCallback(engine::Ref* sender);
    void drawPensListLayerValueChangedCallback(engine::Ref* sender);
    void penWidthSliderValueChangedCallback(engine::Ref* sender);

    // Width mapping between the slider (0-1) and a pen's scale.
    static float scaleForSliderValue(int penType, float value);
    static float sliderValueForScale(int penType, float scale);
    static float indicatorScale(int penType, float scale);

private:
    float& scaleOf(int penType);
    int colorIndexOf(int penType) const;
    // List, slider, indicator and title for the current type.
    void showPenType(const char* titleKey);

    DataControl data_;
    QNSelector penStyleChanged_ = nullptr;
    DrawPenTypeSegmentedControl* segments_ = nullptr;  // children of the panel
    engine::ControlSlider* slider_ = nullptr;
    engine::Sprite* indicator_ = nullptr;
    DrawPensListLayer* list_ = nullptr;
    bool settingSlider_ = false;
};

}  // namespace QuilloDraw
