/*
 * Lays out one button per pen type, each with a normal and a selected background carrying its own
 * icon. Selection works through the enabled state: setSelectedIndex disables the chosen button and
 * enables the one before it. A press selects first and then calls the listener, whereas
 * setSelectedIndex called from code notifies nobody. The colour setters go to fixed pen types and
 * tint both looks.
 */
#include "game/draw/DrawPenTypeSegmentedControl.h"

namespace QuilloDraw {

namespace {
struct SegmentSpec {
    float x, y;
    const char* normal;
    const char* selected;
};
constexpr SegmentSpec kSegments[] = {
    {27, 27, "draw_uiz.png", "draw_uizd.png"},    {80, 27, "draw_uizj.png", "draw_uizjd.png"},
    {132, 27, "draw_uizj.png", "draw_uizjd.png"}, {184, 27, "draw_uizj.png", "draw_uizjd.png"},
    {237, 27, "draw_uiy.png", "draw_uiyd.png"},
};
// The button of type i carries tag 100 + i, and the press callback subtracts the base to get the
// type back.
constexpr int kTagBase = 100;

engine::NineSliceSprite* backgroundWithIcon(const char* frame, DrawPenIcon* icon) {
    engine::NineSliceSprite* bg = engine::NineSliceSprite::createWithSpriteFrameName(frame);
    if (!bg || !icon) return bg;
    engine::Size s = bg->getOriginalSize();
    icon->setPosition(s.width / 2, s.height / 2);
    bg->addChild(icon);
    return bg;
}
}  // namespace

bool DrawPenTypeSegmentedControl::init() {
    if (!Node::init()) return false;
    setContentSize({264, 54});
    setAnchorPoint({0.5f, 0.5f});
    for (int i = 0; i < kPenTypes; ++i) {
        const SegmentSpec& segment = kSegments[i];
        DrawPenIcon* normalIcon = DrawPenIcon::create(i);
        DrawPenIcon* selectedIcon = DrawPenIcon::create(i);
        if (normalIcon) normalIcon->setIconScale(kNormalIconScale, kNormalIconScale);
        // The second argument holds the highlighter's glow at its normal size although the icon
        // itself grows.
        if (selectedIcon) selectedIcon->setIconScale(kSelectedIconScale, kNormalIconScale);
        engine::NineSliceSprite* normal = backgroundWithIcon(segment.normal, normalIcon);
        engine::NineSliceSprite* selected = backgroundWithIcon(segment.selected, selectedIcon);
        QNPlusControlButton* button = QNPlusControlButton::create();
        // Skipping leaves this type's button and icon entries null, which is why the other methods
        // test them before use.
        if (!button || !normal) continue;  // a missing frame only logs
        button->setBackgroundSpriteForState(normal, engine::ControlState::Normal);
        if (selected) button->setBackgroundSpriteForState(selected, engine::ControlState::Disabled);
        button->setPreferredSize(normal->getOriginalSize());
        button->setZoomOnTouchDown(false);
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(segment.x, segment.y);
        button->addTargetWithActionForControlEvents(
            this, &DrawPenTypeSegmentedControl::segButtonPressedCallback,
            engine::kControlEventTouchDown);
        addChild(button, 0, kTagBase + i);
        buttons_[i] = button;
        icons_[i][0] = normalIcon;
        icons_[i][1] = selectedIcon;
    }
    return true;
}

void DrawPenTypeSegmentedControl::setSelectedIndex(int index) {
    // An index outside 0-4 is ignored, so a selection once made can be moved but not cleared.
    if (index == selectedIndex_ || index < 0 || index >= kPenTypes) return;
    // Nothing is selected at first (-1), so there may be no button to enable again.
    if (selectedIndex_ >= 0 && buttons_[selectedIndex_]) buttons_[selectedIndex_]->setEnabled(true);
    selectedIndex_ = index;
    if (buttons_[index]) buttons_[index]->setEnabled(false);
}

void DrawPenTypeSegmentedControl::segButtonPressedCallback(engine::Ref* sender) {
    auto* button = static_cast<engine::Node*>(sender);
    int index = button->getTag() - kTagBase;
    setSelectedIndex(index);
    // The index is already updated here, so the listener can read it with getSelectedIndex.
    qnCall(listener_, valueChanged_, this);
}

void DrawPenTypeSegmentedControl::setNormalPenColor(engine::Color3B color) {
    // Entry 0 is the normal look and entry 1 the selected one; both are tinted so that the colour
    // stays the same when the selection changes.
    for (DrawPenIcon* icon : icons_[0])
        if (icon) icon->setPenColor(color);
}

void DrawPenTypeSegmentedControl::setLightPenColor(engine::Color3B color) {
    for (DrawPenIcon* icon : icons_[1])
        if (icon) icon->setPenColor(color);
}

void DrawPenTypeSegmentedControl::setDoubleColorPenColor(engine::Color3B outside,
                                                         engine::Color3B inside) {
    for (DrawPenIcon* icon : icons_[2])
        if (icon) icon->setDoubleColor(outside, inside);
}

void DrawPenTypeSegmentedControl::setChalkPenColor(engine::Color3B color) {
    for (DrawPenIcon* icon : icons_[3])
        if (icon) icon->setPenColor(color);
}

QNPlusControlButton* DrawPenTypeSegmentedControl::getButton(int index) const {
    return index >= 0 && index < kPenTypes ? buttons_[index] : nullptr;
}

DrawPenIcon* DrawPenTypeSegmentedControl::getIcon(int index, bool selected) const {
    return index >= 0 && index < kPenTypes ? icons_[index][selected ? 1 : 0] : nullptr;
}

}  // namespace QuilloDraw
