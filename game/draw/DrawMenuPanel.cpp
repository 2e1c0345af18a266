/*
 * Builds the frame that the drawing menus share and passes their closing on to a listener.
 * initPanel() lays out the panel, close button, title and stars once, with each distance
 * multiplied by the same scale factor. The close button and the back key both end in the close
 * selector; nothing here removes the menu itself, so that is up to the listener.
 */
#include "game/draw/DrawMenuPanel.h"

#include "engine/core/Log.h"
#include "game/app/GameConstants.h"
#include "game/app/ZRLanguages.h"
#include "game/draw/StarsBar.h"

namespace QuilloDraw {

namespace {
// The far ends of the z-order keep the panel behind, and the close button in front of, children
// added with ordinary values.
constexpr int kPanelZ = -999;
constexpr int kCloseZ = 999;
constexpr float kCloseInset = 15;
constexpr float kBorderWidth = 3;
constexpr engine::Color4F kBorderColor(0.42f, 0.15f, 0.04f, 1.0f);
constexpr engine::Color4F kShadowColor(0, 0, 0, 0.2f);
const engine::Size kShadowOffset(3, -3);
constexpr float kFitMargin = 8;
}  // namespace

bool DrawMenuPanel::initPanel(const char* panelPicture, float panelDrop, float closeDrop,
                              float titleDrop, float starsDrop, const std::string& titleKey) {
    if (!Layer::init()) return false;
    const float k = PNConstant::s_scale;
    engine::Size screen = getContentSize();
    panel_ = engine::Sprite::create(panelPicture);
    if (!panel_) return false;  // the texture cache logged it
    panel_->setPosition(screen.width / 2, screen.height / 2 - panelDrop * k);
    addChild(panel_, kPanelZ);
    engine::Size p = panel_->getContentSize();

    if (engine::NineSliceSprite* bg =
            engine::NineSliceSprite::createWithSpriteFrameName("draw_gbbtn.png")) {
        closeButton_ = QNMenuControlButton::create(bg);
        if (closeButton_) {
            closeButton_->setPreferredSize(bg->getOriginalSize());
            closeButton_->setAnchorPoint({0.5f, 0.5f});
            // Measured from the panel's corner as if it were centred on the screen. With a 320 x
            // 480 screen, a 300 x 400 panel, scale 1 and a closeDrop of 20, the button lands at
            // (295, 420).
            closeButton_->setPosition((screen.width + p.width) / 2 - kCloseInset * k,
                                      (screen.height + p.height) / 2 - closeDrop * k);
            closeButton_->addTargetWithActionForControlEvents(
                this, &DrawMenuPanel::closeButtonPressedCallback,
                engine::kControlEventTouchUpInside);
            addChild(closeButton_, kCloseZ);
        }
    }

    // A key missing from the table comes back unchanged, so the title then shows the key itself.
    const std::string& title = ZRSupports::ZRLanguages::curLanguages()->valueForString(titleKey);
    titleLabel_ = engine::TextLabel::create(title, kTitleFont, kTitleSize * k);
    if (titleLabel_) {
        titleLabel_->setColor({255, 255, 255});
        titleSticker_ = QNSticker::create(titleLabel_, kBorderWidth * k, kBorderColor,
                                          kShadowOffset, kShadowColor);
        if (titleSticker_) {
            // Title and stars are placed in the panel's own space, down from its top edge, so they
            // follow the panel wherever it is put.
            titleSticker_->setPosition(p.width / 2, p.height - titleDrop * k);
            panel_->addChild(titleSticker_, 1);
        }
    }
    if (StarsBar* stars = StarsBar::create()) {
        stars->setPosition(p.width / 2, p.height - starsDrop * k);
        panel_->addChild(stars, 2);
    }
    // A screen lower than the panel with its stars (a landscape window) shows the menu
    // shrunk about the screen's centre, so every cell stays on screen.
    float need = 2 * (p.height / 2 + panelDrop * k + kFitMargin * k);
    // The panel hangs below the centre, so its lower edge decides, and doubling that distance
    // gives the height needed. A panel 400 high with a drop of 20 at scale 1 needs 456; a screen
    // 320 high shrinks the menu to about 0.70.
    if (screen.height < need) setScale(screen.height / need);
    setKeypadEnabled(true);
    return true;
}

void DrawMenuPanel::setTitleKey(const std::string& key) {
    if (!titleLabel_) return;
    titleLabel_->setString(ZRSupports::ZRLanguages::curLanguages()->valueForString(key));
    // The sticker's outline was made from the old text, so it is rebuilt after the label changes.
    if (titleSticker_) titleSticker_->reload();
}

void DrawMenuPanel::closeButtonPressedCallback(engine::Ref*) {
    qnCall(listener_, close_, this);
}

void DrawMenuPanel::keyBackClicked() {
    qnCall(listener_, close_, this);
}

}  // namespace QuilloDraw
