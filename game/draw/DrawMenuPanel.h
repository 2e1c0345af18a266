#pragma once

#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/text/TextLabel.h"
#include "game/draw/QNMenuControlButton.h"
#include "game/draw/QNSelector.h"
#include "game/draw/QNSticker.h"

namespace QuilloDraw {

// What the pens and stamps menus share: a full-screen key-pad layer with a panel picture, a
// close button at the panel's top-right corner, an outlined title and a stars bar. The close
// button and the back key call the close selector.
class DrawMenuPanel : public engine::Layer {
public:
    static constexpr const char* kTitleFont = "ChalkboardSE-Bold";
    static constexpr float kTitleSize = 22;

    void setListener(engine::Ref* listener) { listener_ = listener; }
    engine::Ref* getListener() const { return listener_; }
    void setCloseSelector(QNSelector selector) { close_ = selector; }
    QNSelector getCloseSelector() const { return close_; }

    QNMenuControlButton* getCloseButton() const { return closeButton_; }
    QNSticker* getTitleSticker() const { return titleSticker_; }
    engine::TextLabel* getTitleLabel() const { return titleLabel_; }
    engine::Sprite* getPanel() const { return panel_; }

    void closeButtonPressedCallback(engine::Ref* sender);
    void keyBackClicked() override;
    void keyMenuClicked() override {}

    // The title in the device's language.
    void setTitleKey(const std::string& key);

protected:
    // panelDrop: the panel's centre below the screen's; closeDrop: the close button's centre
    // below (screen height + panel height) / 2; titleDrop, starsDrop: the title's and the
    // stars' centres below the panel's top edge.
    bool initPanel(const char* panelPicture, float panelDrop, float closeDrop, float titleDrop,
                   float starsDrop, const std::string& titleKey);

    engine::Ref* listener_ = nullptr;  // not retained
    QNSelector close_ = nullptr;
    engine::Sprite* panel_ = nullptr;             // a child
    QNMenuControlButton* closeButton_ = nullptr;  // a child
    QNSticker* titleSticker_ = nullptr;           // a child of the panel
    engine::TextLabel* titleLabel_ = nullptr;     // the sticker's sprite
};

}  // namespace QuilloDraw
