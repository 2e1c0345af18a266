/*
 * Runs an item through a round: goOut raises it, wentUp marks it up, goIn sinks it and wentDown
 * empties it, with callbacks at the end of the moves leading from stage to stage. A tap leaves
 * that path: bSelectedAndFadeOut plays the burst while displayScore floats the points, and
 * whichever ends last calls resetAfterTap. Both paths end by clearing kind_, so displayScore has
 * to be called before the reset, and initCardPicType before the next round.
 */
#include "game/minigames/whackboo/MiniGameWhackItem.h"

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "game/app/MiniGameUtil.h"
#include "game/minigames/MiniGameImageLabelSprite.h"

// The three tables are indexed by whackType, so their order must follow the enum. An initializer
// shorter than kWhackKindCount still compiles and leaves null names or 0 points at the end.
const char* const picName[kWhackKindCount] = {"coins1.png", "coinsx2.png", "coins2.png", "time.png",
                                              "bomb.png"};
const int whackPoints[kWhackKindCount] = {4, 20, 10, 0, 0};
const char* const whackSound[kWhackKindCount] = {"WhackBoo_normal.mp3", "WhackBoo_coin.mp3",
                                                 "WhackBoo_normal.mp3", "WhackBoo_time.mp3",
                                                 "WhackBoo_boom.mp3"};

namespace {
constexpr int kPopupZ = 3;  // over the hole's front rim

// kNoKind (255) fails this test, which keeps an empty item from indexing the tables.
bool isKind(int kind) {
    return kind >= 0 && kind < kWhackKindCount;
}

// Only digits, plus, minus and "s" get a picture here, so the text must be made of these. The
// prefix picks the digit set: "" gives "5.png", "h_" gives "h_5.png".
MiniGameImageLabelSprite* glyphLabel(const std::string& text, const std::string& digitPrefix,
                                     int alignment) {
    MiniGameImageLabelSprite* label = MiniGameImageLabelSprite::node();
    if (!label) return nullptr;
    for (int d = 0; d <= 9; ++d) {
        std::string digit = std::to_string(d);
        label->mapTextWithImageName(digit,
                                    MiniGameUtil::getWhackBooPath(digitPrefix + digit + ".png"));
    }
    label->mapTextWithImageName("+", MiniGameUtil::getWhackBooPath("jia.png"));
    label->mapTextWithImageName("-", MiniGameUtil::getWhackBooPath("jian.png"));
    label->mapTextWithImageName("s", MiniGameUtil::getWhackBooPath("s.png"));
    label->setTextWithSpace(text, 0, kMiniGameImageLabelSpriteFile, alignment);
    return label;
}
}  // namespace

MiniGameWhackItem* MiniGameWhackItem::createCardItem(const std::string& normal,
                                                     const std::string& selected,
                                                     const std::string& disabled,
                                                     Callback callback) {
    engine::Sprite* n = engine::Sprite::create(normal);
    if (!n) return nullptr;  // the loader has logged the picture
    auto* item = new MiniGameWhackItem();
    if (!item->initWithNodes(n, engine::Sprite::create(selected), engine::Sprite::create(disabled),
                             std::move(callback))) {
        // Drops the one reference that new gave, as the item has not reached the autorelease pool
        // yet.
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

// The shield goes up for every kind, so hasShield() alone does not tell a shielded coin from the
// others.
void MiniGameWhackItem::initCardPicType(int kind) {
    kind_ = kind;
    shield_ = true;
}

void MiniGameWhackItem::showKindPicture() {
    if (!isKind(kind_)) return;
    std::string file = MiniGameUtil::getWhackBooPath(picName[kind_]);
    setNormalImageFile(file);
    setSelectedImageFile(file);
}

// With 0.3 s for each move, an untouched item is out for 2.6 s in all, or 2.1 s on the short stay.
// The item is busy during both moves.
void MiniGameWhackItem::goOut(engine::Vec2 offset, int seconds) {
    setVisible(true);
    state_ = kStateBusy;
    bool quick = seconds > 20 || kind_ == kWhackClock || kind_ == kWhackBomb;
    float stay = quick ? kShortStaySeconds : kStaySeconds;
    runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(kMoveSeconds, 1),
                                engine::MoveBy::create(kMoveSeconds, offset)}),
         engine::CallFunc::create([this] { wentUp(); }), engine::DelayTime::create(stay),
         engine::CallFunc::create([this] { goIn(engine::Vec2(0, dynamicValue(-110))); })}));
}

void MiniGameWhackItem::wentUp() {
    state_ = kStateUp;
}

// goOut passes dynamicValue(-110), which is -55, so the item ends where it started only after a
// rise of 55; wentDown does not restore the position.
void MiniGameWhackItem::goIn(engine::Vec2 offset) {
    state_ = kStateBusy;
    runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::ScaleTo::create(kMoveSeconds, 0),
                                engine::MoveBy::create(kMoveSeconds, offset)}),
         engine::CallFunc::create([this] { wentDown(); })}));
}

void MiniGameWhackItem::wentDown() {
    state_ = kStateDown;
    kind_ = kNoKind;
    chosen_ = false;
    setVisible(false);
}

// kind_ stays kWhackShield although the picture is now the plain coin, so the next tap still
// scores 10 points rather than 4.
void MiniGameWhackItem::breakShield() {
    shield_ = false;
    std::string file = MiniGameUtil::getWhackBooPath("coins1.png");
    setNormalImageFile(file);
    setSelectedImageFile(file);
}

void MiniGameWhackItem::bSelectedAndFadeOut() {
    state_ = kStateBusy;
    // Cancels the rest of goOut's sequence. Otherwise the waiting goIn would sink the item during
    // its burst, and wentDown would clear the kind early.
    stopAllActions();
    fadeDone_ = false;
    if (kind_ == kWhackBomb) {
        displayBoomAction();
        return;
    }
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 1.4f), engine::ScaleTo::create(0.1f, 1),
         engine::FadeOut::create(0.1f), engine::CallFunc::create([this] { burstDone(); })}));
}

// Expects fadeDone_ to be cleared already, as bSelectedAndFadeOut does. The boom picture stays set
// after the reset, until showKindPicture or another call replaces it.
void MiniGameWhackItem::displayBoomAction() {
    std::string file = MiniGameUtil::getWhackBooPath("boom.png");
    setNormalImageFile(file);
    setSelectedImageFile(file);
    // Starts from nothing so that the new picture grows to 1.1 and settles at 1.
    setScale(0);
    runAction(engine::Sequence::create(
        {engine::ScaleTo::create(0.1f, 1.1f), engine::ScaleTo::create(0.1f, 1),
         engine::FadeOut::create(0.1f), engine::CallFunc::create([this] { burstDone(); })}));
}

// Needs a kind from 0 to 4, because the coin branch indexes whackPoints unchecked; displayScore
// tests it first. Positions are measured from the item's lower left corner.
engine::Node* MiniGameWhackItem::popupNode(int kind) {
    engine::Node* node = engine::Node::create();
    if (!node) return nullptr;
    engine::Size size = getContentSize();
    if (kind == kWhackClock || kind == kWhackBomb) {
        if (engine::Sprite* clock =
                engine::Sprite::create(MiniGameUtil::getUICommonPath("clock.png"))) {
            clock->setScale(0.8f);
            clock->setPosition(size.width / 2 - clock->getContentSize().width / 2,
                               size.height * 0.8f);
            node->addChild(clock);
        }
        char text[16];
        // kWhackTimeFrames / 60 is 300 / 60 = 5, giving "+5s" for a clock and "-5s" for a bomb.
        std::snprintf(text, sizeof text, kind == kWhackClock ? "+%ds" : "-%ds",
                      kWhackTimeFrames / 60);
        float signHeight = 0;
        if (engine::Texture* sign =
                engine::TextureCache::instance().addImage(MiniGameUtil::getWhackBooPath("jia.png")))
            signHeight = sign->contentSize().height;
        if (MiniGameImageLabelSprite* label =
                glyphLabel(text, "", kMiniGameImageLabelSpriteAlignLeft)) {
            label->setPosition(size.width * 0.45f, size.height * 0.8f - signHeight / 2);
            node->addChild(label);
        }
    } else if (MiniGameImageLabelSprite* label = glyphLabel(std::to_string(whackPoints[kind]), "h_",
                                                            kMiniGameImageLabelSpriteAlignCenter)) {
        label->setPosition(size.width / 2, size.height * 0.8f);
        node->addChild(label);
    }
    return node;
}

int MiniGameWhackItem::displayScore() {
    if (!isKind(kind_)) return 0;
    int points = whackPoints[kind_];
    // The pop-up sits beside the item in its hole, so the item's burst does not carry it.
    engine::Node* hole = getParent() ? getParent()->getParent() : nullptr;
    engine::Node* popup = hole ? popupNode(kind_) : nullptr;
    if (!popup) {
        // With no pop-up to wait for, the end of the burst alone resets the item.
        popupDone_ = true;
        return points;
    }
    popupDone_ = false;
    // Position less anchor times size is the item's lower left corner in its menu's space. It then
    // goes through world space into the hole's, since the pop-up is a child of the hole.
    engine::Vec2 corner =
        getPosition() - engine::Vec2(getContentSize().width * getAnchorPoint().x,
                                     getContentSize().height * getAnchorPoint().y);
    popup->setPosition(getParent()->convertToWorldSpace(corner));
    popup->setPosition(hole->convertToNodeSpace(popup->getPosition()));
    hole->addChild(popup, kPopupZ);
    // The sequence runs on the pop-up, not on the item, so this reference keeps the item alive
    // until popupDone has been called.
    engine::RefPtr<MiniGameWhackItem> self(this);
    popup->runAction(engine::Sequence::create(
        {engine::MoveBy::create(0.3f, engine::Vec2(0, dynamicValue(70))),
         engine::DelayTime::create(0.5f), engine::FadeOut::create(0.1f),
         engine::CallFunc::create([self] { self->popupDone(); }), engine::RemoveSelf::create()}));
    return points;
}

// The burst takes 0.3 s and the pop-up 0.9 s, so normally popupDone does the reset. Testing the
// other flag in both callbacks makes the order irrelevant.
void MiniGameWhackItem::burstDone() {
    fadeDone_ = true;
    if (popupDone_) resetAfterTap();
}

void MiniGameWhackItem::popupDone() {
    popupDone_ = true;
    if (fadeDone_) resetAfterTap();
}

// A tap can stop the item partway along its path and the burst fades it out, so position and
// opacity are restored here, unlike in wentDown.
void MiniGameWhackItem::resetAfterTap() {
    state_ = kStateDown;
    setPosition(initialPosition_);
    setOpacity(255);
    kind_ = kNoKind;
    chosen_ = false;
    setVisible(false);
}
