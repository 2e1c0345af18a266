/*
 * Builds the bar's buttons from sprite frames and rebuilds them when their look changes. The pen
 * and stamp buttons are drawn from stored indexes, so the caller sets those first and then
 * reloads; a reload makes a new button without targets, which the caller must attach again.
 * selectedButtonType_ ties the three tool buttons together and is applied both on a change of tool
 * and after a rebuild.
 */
#include "game/draw/DrawTopBar.h"

#include "engine/scene/Sprite.h"
#include "game/draw/DrawPenIcon.h"
#include "game/draw/ResourcesLoader.h"

namespace QuilloDraw {

namespace {
// Left edges of the buttons, 52 apart, since place anchors a button at its left side.
constexpr float kBackX = 4, kPenX = 56, kStampX = 108, kEraserX = 160;
// Undo keeps the back button's margin from the other edge.
constexpr float kUndoRightMargin = 4;
constexpr const char* kUndoIcon = "draw_cx.png";
// The disabled undo: a grey background and a faded icon.
constexpr engine::Color3B kUndoDisabledIconColor{150, 150, 150};
constexpr uint8_t kUndoDisabledIconOpacity = 140;
constexpr float kIconScale = 0.7f, kSelectedIconScale = 1.0f;
constexpr float kStampScale = 0.5f, kSelectedStampScale = 0.65f;
constexpr float kBackPressedIconScale = 0.9f;
constexpr const char* kToolNormal = "draw_zjt1.png";
constexpr const char* kToolSelected = "draw_zjtd.png";

// Centres the icon on the background's original size, so the icon sits right before any resizing.
// Without the background frame the result is null and the icon is not attached; without an icon
// the plain background is returned.
engine::NineSliceSprite* backgroundWithIcon(const char* frame, engine::Node* icon) {
    engine::NineSliceSprite* bg = engine::NineSliceSprite::createWithSpriteFrameName(frame);
    if (!bg) return nullptr;
    if (icon) {
        engine::Size s = bg->getOriginalSize();
        icon->setPosition(s.width / 2, s.height / 2);
        bg->addChild(icon);
    }
    return bg;
}

engine::Sprite* frameSprite(const std::string& frame, float scale) {
    engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame);
    if (s) s->setScale(scale);
    return s;
}

// The pen icon of a type in the colour of a palette index.
DrawPenIcon* penIcon(int penType, int colorIndex, float scale) {
    DrawPenIcon* icon = DrawPenIcon::create(penType);
    if (!icon) return nullptr;
    const ResourcesLoader& c = *QNSingleton<ResourcesLoader>::instance();
    // A negative index becomes a huge value here and fails both range checks below, so the icon
    // keeps the colours it was created with.
    auto index = static_cast<size_t>(colorIndex);
    // Type 2 looks in the list of colour pairs; other types, and a type 2 index beyond that list,
    // use the single colours.
    if (penType == 2 && index < c.getDoubleColors().size()) {
        const DoubleColor& d = c.getDoubleColors()[index];
        icon->setDoubleColor(d.outsideColor, d.insideColor);
    } else if (index < c.getUsedColors().size()) {
        icon->setPenColor(c.getUsedColors()[index]);
    }
    icon->setIconScale(scale);
    return icon;
}
}  // namespace

DrawTopBar* DrawTopBar::create(float width, float height) {
    auto* bar = new DrawTopBar();
    if (!bar->initWithWidthAndHeight(width, height)) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

// All five buttons are required and a missing one fails the bar, while a missing background
// picture is tolerated.
bool DrawTopBar::initWithWidthAndHeight(float width, float height) {
    if (!Layer::init()) return false;
    setContentSize({width, height});
    if (engine::Sprite* bar = engine::Sprite::create("DrawResources/ui/draw_xdt.png")) {
        bar->setPosition(width / 2, height / 2);
        addChild(bar, -1);
    }
    reloadBackButton();
    reloadPenButton();
    reloadStampButton();
    reloadEraserButton();
    reloadUndoButton();
    return backButton_ && penButton_ && stampButton_ && eraserButton_ && undoButton_;
}

void DrawTopBar::place(engine::ControlButton* button, float x) {
    // Touch zoom is off because the buttons show a press or selection through their own
    // backgrounds and icon sizes.
    button->setZoomOnTouchDown(false);
    button->setAnchorPoint({0, 0.5f});
    button->setPosition(x, getContentSize().height / 2);
    addChild(button);
}

// The two icons must be separate nodes, as each becomes the child of a different background. The
// normal background is required; without a selected one the button still works.
DrawTopBarButton* DrawTopBar::toolButton(engine::Node* normalIcon, engine::Node* selectedIcon,
                                         float x) {
    engine::NineSliceSprite* normal = backgroundWithIcon(kToolNormal, normalIcon);
    engine::NineSliceSprite* selected = backgroundWithIcon(kToolSelected, selectedIcon);
    if (!normal) return nullptr;
    DrawTopBarButton* button = DrawTopBarButton::create(normal);
    if (!button) return nullptr;
    if (selected) button->setBackgroundSpriteForState(selected, engine::ControlState::Selected);
    // Keeps the button at the size of its artwork.
    button->setPreferredSize(normal->getOriginalSize());
    place(button, x);
    return button;
}

void DrawTopBar::reloadBackButton() {
    if (backButton_) backButton_->removeFromParentAndCleanup(true);
    // Cleared at once so that an early return below leaves null and not a pointer to the removed
    // button.
    backButton_ = nullptr;
    engine::NineSliceSprite* normal =
        backgroundWithIcon("draw_zfh1.png", frameSprite("draw_jtz.png", 1));
    engine::NineSliceSprite* pressed =
        backgroundWithIcon("draw_zfh2.png", frameSprite("draw_jtz.png", kBackPressedIconScale));
    if (!normal) return;
    engine::ControlButton* button = engine::ControlButton::create(normal);
    if (!button) return;
    if (pressed) button->setBackgroundSpriteForState(pressed, engine::ControlState::Highlighted);
    button->setPreferredSize(normal->getOriginalSize());
    place(button, kBackX);
    backButton_ = button;
}

// Both states show the same pen and colour, at 0.7 when normal and 1.0 when selected, so the
// chosen tool looks larger.
void DrawTopBar::reloadPenButton() {
    if (penButton_) penButton_->removeFromParentAndCleanup(true);
    penButton_ = toolButton(
        penIcon(penTypeSelectedIndex_, penColorSelectedIndex_, kIconScale),
        penIcon(penTypeSelectedIndex_, penColorSelectedIndex_, kSelectedIconScale), kPenX);
    // The new button starts unselected, so the bar's current tool has to be applied to it again.
    if (penButton_ && selectedButtonType_ == kPens) penButton_->setSelected(true);
}

void DrawTopBar::reloadStampButton() {
    if (stampButton_) stampButton_->removeFromParentAndCleanup(true);
    stampButton_ = nullptr;
    const auto& stamps = QNSingleton<ResourcesLoader>::instance()->getStampFiles();
    auto index = static_cast<size_t>(stampSelectedIndex_);
    // The index is checked against the catalogue before use, so one past the end does not read
    // outside the list.
    std::string frame = index < stamps.size() ? stamps[index].fileName : std::string();
    stampButton_ = toolButton(frameSprite(frame, kStampScale),
                              frameSprite(frame, kSelectedStampScale), kStampX);
    if (stampButton_ && selectedButtonType_ == kStamp) stampButton_->setSelected(true);
}

// The eraser's look depends on no index, so unlike the pen and stamp buttons it has no setting to
// make beforehand.
void DrawTopBar::reloadEraserButton() {
    if (eraserButton_) eraserButton_->removeFromParentAndCleanup(true);
    eraserButton_ = toolButton(frameSprite("draw_xp.png", kIconScale),
                               frameSprite("draw_xp.png", kSelectedIconScale), kEraserX);
    if (eraserButton_ && selectedButtonType_ == kEraser) eraserButton_->setSelected(true);
}

void DrawTopBar::reloadUndoButton() {
    // Read before the old button is removed, so a rebuild keeps its enabled state.
    bool enabled = undoButton_ && undoButton_->isEnabled();  // a new bar has nothing to undo
    if (undoButton_) undoButton_->removeFromParentAndCleanup(true);
    undoButton_ = nullptr;
    engine::NineSliceSprite* normal =
        backgroundWithIcon("draw_zfh1.png", frameSprite(kUndoIcon, 1));
    engine::NineSliceSprite* pressed =
        backgroundWithIcon("draw_zfh2.png", frameSprite(kUndoIcon, kBackPressedIconScale));
    engine::Sprite* greyIcon = frameSprite(kUndoIcon, 1);
    // The grey icon is a sprite of its own; tinting a shared one would also grey the normal state.
    if (greyIcon) {
        greyIcon->setColor(kUndoDisabledIconColor);
        greyIcon->setOpacity(kUndoDisabledIconOpacity);
    }
    engine::NineSliceSprite* disabled = backgroundWithIcon("draw_zfh3.png", greyIcon);
    if (!normal) return;
    engine::ControlButton* button = engine::ControlButton::create(normal);
    if (!button) return;
    if (pressed) button->setBackgroundSpriteForState(pressed, engine::ControlState::Highlighted);
    if (disabled) button->setBackgroundSpriteForState(disabled, engine::ControlState::Disabled);
    button->setPreferredSize(normal->getOriginalSize());
    // The left edge is worked out from the right side: in a bar 320 wide, a button 44 wide goes to
    // 320 - 4 - 44 = 272.
    place(button, getContentSize().width - kUndoRightMargin - normal->getOriginalSize().width);
    button->setEnabled(enabled);
    undoButton_ = button;
}

// Returns null for an unknown type, and also for a known one whose button could not be made, so
// callers must test the result.
DrawTopBarButton* DrawTopBar::buttonOfType(int type) const {
    switch (type) {
        case kPens:
            return penButton_;
        case kStamp:
            return stampButton_;
        case kEraser:
            return eraserButton_;
        default:
            return nullptr;
    }
}

void DrawTopBar::setSelectedButtonType(int type) {
    if (type == selectedButtonType_) return;
    // The old button is looked up through selectedButtonType_, so it must be deselected before the
    // field is overwritten. Going from pens to stamp clears the pen button, stores 1 and then
    // marks the stamp button.
    if (DrawTopBarButton* old = buttonOfType(selectedButtonType_)) old->setSelected(false);
    selectedButtonType_ = type;
    if (DrawTopBarButton* now = buttonOfType(type)) now->setSelected(true);
}

}  // namespace QuilloDraw
