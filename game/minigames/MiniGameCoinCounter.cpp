/*
 * Lays out a coin picture and a number inside a box centred on the node's origin. init builds the
 * children, maps characters to digit pictures and draws a first 0; each later change through
 * setCoins replaces the text and fits it again. The box and the label are required, so setCoins
 * uses them unchecked, while the coin may be absent.
 */
#include "game/minigames/MiniGameCoinCounter.h"

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "game/app/MiniGameUtil.h"

namespace {
constexpr const char* kBox = "coinbar.png";
constexpr const char* kCoin = "coin.png";
constexpr const char* kDigits = "coinNumber_";
}  // namespace

MiniGameCoinCounter* MiniGameCoinCounter::create() {
    return engine::createAutoreleased<MiniGameCoinCounter>();
}

bool MiniGameCoinCounter::init() {
    if (!engine::Node::init()) return false;
    box_ = engine::Sprite::create(MiniGameUtil::getUICommonPath(kBox));
    if (!box_) return false;  // no box, nothing to show the coins in
    addChild(box_, 0);
    engine::Size box = box_->getContentSize();
    coin_ = engine::Sprite::create(MiniGameUtil::getUICommonPath(kCoin));
    if (coin_) {
        engine::Size c = coin_->getContentSize();
        coin_->setPosition(-box.width / 2 + kInset + c.width / 2, 0);
        addChild(coin_, 1);
    }
    label_ = MiniGameImageLabelSprite::node();
    if (!label_) return false;
    for (int d = 0; d <= 9; ++d) {
        std::string digit = std::to_string(d);
        label_->mapTextWithImageName(digit,
                                     MiniGameUtil::getUICommonPath(kDigits + digit + ".png"));
    }
    label_->mapTextWithImageName("+", MiniGameUtil::getUICommonPath("coinNumber_plus.png"));
    addChild(label_, 1);
    // coins_ starts at -1, a value setCoins never keeps after its clamp, so this 0 is drawn rather
    // than skipped as unchanged.
    setCoins(0);
    return true;
}

const std::string& MiniGameCoinCounter::getText() const {
    return label_->getText();
}

void MiniGameCoinCounter::setCoins(int coins, bool plus) {
    coins = std::max(coins, 0);
    if (coins == coins_ && plus == plus_) return;
    coins_ = coins;
    plus_ = plus;
    label_->setTextWithSpace((plus ? "+" : "") + std::to_string(coins), 0,
                             kMiniGameImageLabelSpriteFile, kMiniGameImageLabelSpriteAlignCenter);

    // The number is centred in the room right of the coin, shrunk when it is wider.
    engine::Size box = box_->getContentSize();
    // With a box 100 wide and a coin 20 wide, left is -50 + 4 + 20 + 3 = -23 and room is 50 - 4 +
    // 23 = 69; a number 92 wide is then scaled by 0.75 and placed at x = 11.5.
    float left = -box.width / 2 + kInset + (coin_ ? coin_->getContentSize().width + kGap : 0);
    // At least 1, so a very narrow box cannot lead to a zero or negative scale.
    float room = std::max(box.width / 2 - kInset - left, 1.0f);
    float width = 0, height = 0;
    for (const auto& glyph : label_->getGlyphs()) {
        width += glyph->getContentSize().width;
        height = std::max(height, glyph->getContentSize().height);
    }
    float scale = width > room ? room / width : 1.0f;
    label_->setScale(scale);
    label_->setPosition(left + room / 2, -height * scale / 2);
}
