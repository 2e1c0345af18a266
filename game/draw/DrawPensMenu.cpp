/*
 * Runs the panel where a pen's type, colour and width are picked, with data_ as the state its
 * controls show and change. setDataControl copies settings in, and showPenType brings the list,
 * slider, indicator and title in line with them. Type and colour choices arrive through callbacks
 * that update data_ before they tell the listener; picking a colour also asks for the menu to be
 * closed. A slider move stores the new scale and resizes the indicator without a listener call.
 */
#include "game/draw/DrawPensMenu.h"

#include "game/app/GameConstants.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

namespace {
constexpr const char* kPanelPicture = "DrawResources/ui/draw_uibg3.png";
constexpr const char* kIndicatorPicture = "DrawResources/brush/pen_brush_1.png";
constexpr int kPenTypes = 5;
// Title keys per pen type: when the menu opens, and when the type is changed inside it.
constexpr const char* kOpenTitles[kPenTypes] = {"Pencil", "Highlighter", "Two-color pen", "Chalk",
                                                "Color Pen"};
constexpr const char* kChangeTitles[kPenTypes] = {"Pencil", "Highlighter", "Two-color Pen", "Chalk",
                                                  "Color Pen"};
constexpr engine::Size kSliderTrack(170, 37);
constexpr float kSliderY = 72;
constexpr float kGrooveHeight = 8;
constexpr engine::Color4B kGrooveColor(138, 90, 58, 255);

// For these types the stored scale is half of what the same slider position gives the others; the
// three conversions below depend on this test.
bool isHalfWidthPen(int penType) {
    return penType == DrawPensListLayer::kLightPen || penType == DrawPensListLayer::kDoubleColorPen;
}

const ResourcesLoader& catalogue() {
    return *QNSingleton<ResourcesLoader>::instance();
}

engine::Sprite* emptySprite(engine::Size size) {
    engine::Sprite* s = engine::Sprite::create();
    if (s) s->setContentSize(size);
    return s;
}
}  // namespace

// Maps slider values 0 to 1 onto 0.5 to 2.5, or onto 0.25 to 1.25 for the half-width pens. The
// middle, 0.5, gives 1.5 for a pencil and 0.75 for a highlighter.
float DrawPensMenu::scaleForSliderValue(int penType, float value) {
    float s = 2 * value + 0.5f;
    return isHalfWidthPen(penType) ? s / 2 : s;
}

float DrawPensMenu::sliderValueForScale(int penType, float scale) {
    float s = isHalfWidthPen(penType) ? 2 * scale : scale;
    return (s - 0.5f) / 2;
}

// Undoes the halving, so a given slider position shows the same indicator size whatever the pen.
float DrawPensMenu::indicatorScale(int penType, float scale) {
    return isHalfWidthPen(penType) ? 2 * scale : scale;
}

bool DrawPensMenu::init() {
    // The panel comes first because everything below is measured from it and added to it. After
    // this only a missing list makes init fail; a slider, indicator or segment control that could
    // not be made stays null and is tested for before use.
    if (!initPanel(kPanelPicture, 35, 50, 34, 16, kOpenTitles[0])) return false;
    const float k = PNConstant::s_scale;
    engine::Size p = panel_->getContentSize();

    engine::Sprite* thumb = engine::Sprite::createWithSpriteFrameName("draw_tan.png");
    slider_ = thumb ? engine::ControlSlider::create(emptySprite(kSliderTrack * k),
                                                    emptySprite(kSliderTrack * k), thumb)
                    : nullptr;
    if (slider_) {
        slider_->setDefaultTouchPriority(QNMenuControlButton::kTouchPriority);
        slider_->setMinimumValue(0);
        slider_->setMaximumValue(1);
        settingSlider_ = true;
        slider_->setValue(0.5f);
        settingSlider_ = false;
        slider_->setAnchorPoint({0.5f, 0.5f});
        slider_->setPosition(p.width / 2 - 28 * k, kSliderY * k);
        slider_->addTargetWithActionForControlEvents(
            this, &DrawPensMenu::penWidthSliderValueChangedCallback,
            engine::kControlEventValueChanged);
        panel_->addChild(slider_, 1);
        // The track itself draws nothing: a groove on the panel shows where the thumb slides.
        if (engine::ColorLayer* groove = engine::ColorLayer::create(
                kGrooveColor, kSliderTrack.width * k, kGrooveHeight * k)) {
            // The groove is placed by its lower-left corner and the slider by its centre, hence
            // the halves taken off: with k = 1 it starts 113 left of the panel's middle and spans
            // y 68 to 76.
            groove->setPosition(p.width / 2 - 28 * k - kSliderTrack.width * k / 2,
                                kSliderY * k - kGrooveHeight * k / 2);
            panel_->addChild(groove, 0);
        }
    }
    indicator_ = engine::Sprite::create(kIndicatorPicture);
    if (indicator_) {
        indicator_->setColor({255, 255, 255});
        indicator_->setPosition(p.width / 2 + 100 * k, kSliderY * k);
        panel_->addChild(indicator_, 1);
    }
    segments_ = DrawPenTypeSegmentedControl::create();
    if (segments_) {
        segments_->setPosition(p.width / 2, p.height - 68 * k);
        segments_->setListener(this);
        segments_->setValueChangedSelector(
            qnSelector(&DrawPensMenu::penTypeSegmentedControlValueChangedCallback));
        panel_->addChild(segments_, 1);
    }
    list_ = DrawPensListLayer::create(250 * k, 210 * k);
    if (!list_) return false;
    list_->setPosition(p.width / 2, p.height / 2);
    list_->setListener(this);
    list_->setValueChangedSelector(
        qnSelector(&DrawPensMenu::drawPensListLayerValueChangedCallback));
    list_->setPenType(DrawPensListLayer::kNormalPen);
    panel_->addChild(list_, 1);
    return true;
}

// Returns a reference so that the slider callback can write a new width straight into data_. A
// type not listed shares the pencil's entry.
float& DrawPensMenu::scaleOf(int penType) {
    switch (penType) {
        case DrawPensListLayer::kLightPen:
            return data_.lightScale;
        case DrawPensListLayer::kDoubleColorPen:
            return data_.doubleScale;
        case DrawPensListLayer::kChalkPen:
            return data_.chalkScale;
        case DrawPensListLayer::kRandomColorPen:
            return data_.randomScale;
        default:
            return data_.normalScale;
    }
}

int DrawPensMenu::colorIndexOf(int penType) const {
    switch (penType) {
        case DrawPensListLayer::kNormalPen:
            return data_.normalColorIndex;
        case DrawPensListLayer::kLightPen:
            return data_.lightColorIndex;
        case DrawPensListLayer::kDoubleColorPen:
            return data_.doubleColorIndex;
        case DrawPensListLayer::kChalkPen:
            return data_.chalkColorIndex;
        default:
            return 0;  // the random pen's one cell
    }
}

void DrawPensMenu::showPenType(const char* titleKey) {
    int type = data_.penType;
    if (list_) {
        // The type goes first, since the colour index counts within the cells of that type.
        list_->setPenType(type);
        list_->setSelectedIndex(colorIndexOf(type));
    }
    float scale = scaleOf(type);
    if (slider_) {
        // While the flag is up, penWidthSliderValueChangedCallback ignores the slider, so data_
        // keeps the scale it was given rather than one worked back from the slider's position.
        settingSlider_ = true;
        slider_->setValue(sliderValueForScale(type, scale));
        settingSlider_ = false;
    }
    if (indicator_) indicator_->setScale(indicatorScale(type, scale));
    setTitleKey(titleKey);
}

void DrawPensMenu::setDataControl(const DataControl& data) {
    data_ = data;
    // An invalid type falls back to the pencil. The colour indexes get no such correction and must
    // fit the catalogue; a negative one becomes a huge size_t before at() sees it.
    if (data_.penType < 0 || data_.penType >= kPenTypes) data_.penType = 0;
    const ResourcesLoader& c = catalogue();
    auto used = [&c](int i) { return c.getUsedColors().at(static_cast<size_t>(i)); };
    if (segments_) {
        // This does not reach the type callback, so showPenType has to be called explicitly at the
        // end.
        segments_->setSelectedIndex(data_.penType);
        segments_->setNormalPenColor(used(data_.normalColorIndex));
        segments_->setLightPenColor(used(data_.lightColorIndex));
        const DoubleColor& d = c.getDoubleColors().at(static_cast<size_t>(data_.doubleColorIndex));
        segments_->setDoubleColorPenColor(d.outsideColor, d.insideColor);
        segments_->setChalkPenColor(used(data_.chalkColorIndex));
    }
    showPenType(kOpenTitles[data_.penType]);
}

void DrawPensMenu::penTypeSegmentedControlValueChangedCallback(engine::Ref*) {
    if (!segments_) return;
    int type = segments_->getSelectedIndex();
    if (type < 0 || type >= kPenTypes) return;
    // Must be set before showPenType, which takes the type, scale and colour index from data_.
    data_.penType = type;
    showPenType(kChangeTitles[type]);
    qnCall(listener_, penStyleChanged_, this);
}

void DrawPensMenu::drawPensListLayerValueChangedCallback(engine::Ref*) {
    if (!list_) return;
    // The cell index serves as the colour index, into getDoubleColors for the two-colour pen and
    // getUsedColors for the other coloured ones. The random pen stores nothing, but its cell still
    // reports a change and closes the menu.
    int b = list_->getSelectedIndex();
    const ResourcesLoader& c = catalogue();
    switch (data_.penType) {
        case DrawPensListLayer::kNormalPen:
            data_.normalColorIndex = b;
            if (segments_) segments_->setNormalPenColor(c.getUsedColors().at(b));
            break;
        case DrawPensListLayer::kLightPen:
            data_.lightColorIndex = b;
            if (segments_) segments_->setLightPenColor(c.getUsedColors().at(b));
            break;
        case DrawPensListLayer::kChalkPen:
            data_.chalkColorIndex = b;
            if (segments_) segments_->setChalkPenColor(c.getUsedColors().at(b));
            break;
        case DrawPensListLayer::kDoubleColorPen: {
            data_.doubleColorIndex = b;
            const DoubleColor& d = c.getDoubleColors().at(b);
            if (segments_) segments_->setDoubleColorPenColor(d.outsideColor, d.insideColor);
            break;
        }
        default:
            break;
    }
    // The listener may drop the last other reference to the menu during the first call; this one
    // keeps the object alive so that the second can still read listener_ and close_.
    engine::RefPtr<DrawPensMenu> hold(this);
    qnCall(listener_, penStyleChanged_, this);
    qnCall(listener_, close_, this);
}

void DrawPensMenu::penWidthSliderValueChangedCallback(engine::Ref*) {
    if (settingSlider_ || !slider_) return;
    // At slider value 0.25 chalk stores 1.0 and a highlighter 0.5, and both show the indicator at
    // scale 1.0.
    float scale = scaleForSliderValue(data_.penType, slider_->getValue());
    scaleOf(data_.penType) = scale;
    if (indicator_) indicator_->setScale(indicatorScale(data_.penType, scale));
}

}  // namespace QuilloDraw
