// The toilet level: its screen, the coordinates between its layers, and the tools' delegate.
#include "game/levels/MLV_StoolCleanScene.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "game/app/PNServices.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_StoolCleanSceneData.h"

using namespace engine;
using namespace stoolclean;

// Builds the toilet level and turns the dragging of its tools into cleaning steps. init makes four
// layers, hangs the toilet's parts and stains on the toilet sprite and gives the tools a layer of
// their own; scene then stacks the layers, or returns a bare Scene if create fails. The drag
// callbacks look up the tool's index in tools_, and that index selects the effects, the move
// handler and the row of kTools. Tools and toilet can sit in different coordinate spaces, so
// positions are converted through world space before they are compared.
Scene* MLV_StoolCleanScene::scene() {
    MLV_StoolCleanScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_StoolCleanScene: the level could not be built");
        return Scene::create();
    }
    return assembleLevelScene("ui_bg_2.jpg", level,
                              {{level->toiletLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_StoolCleanScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_StoolCleanScene");

    toiletLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(toiletLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    // The toilet has to come before the soil: initSoil adds its stains to toilet_ without a null
    // check.
    initStoolNode();
    initSoil();
    initTool();
    initMenu();
    showPrompt();
    return true;
}

void MLV_StoolCleanScene::initStoolNode() {
    stoolNode_ = Node::create();
    stoolNode_->setAnchorPoint({0, 0});
    stoolNode_->setPosition(0, 0);
    toiletLayer_->addChild(stoolNode_, 1);

    toilet_ = Sprite::create("xmt_wt_mtd.png");
    // Without its picture the toilet still holds its parts, so the level stays playable.
    if (!toilet_) {
        toilet_ = Sprite::create();
        toilet_->setContentSize(kFrame);
    }
    toilet_->setAnchorPoint({0, 1});
    toilet_->setPosition(0, H);
    stoolNode_->addChild(toilet_, 1);

    limescale_ = MLV_Element::spriteWithFileName("xmt_wt_sg.png");
    if (limescale_) {
        limescale_->setAnchorPoint({0, 1});
        limescale_->setPosition(kLimescaleAt);
        toilet_->addChild(limescale_, 1);
    }
    water_ = Sprite::create("xmt_wt_cs_1.png");
    if (water_) {
        Size s = water_->getContentSize();
        // The anchor is the middle of the bottom edge, so later scaling shrinks the water towards
        // its base. The position makes up for that anchor: a picture 100 by 40 goes to (212, 241),
        // which puts its left edge at 162 and its top at 281.
        water_->setAnchorPoint({0.5f, 0});
        water_->setPosition(kWaterLeft + s.width / 2, kWaterTop - s.height);
        toilet_->addChild(water_, 1);
    }
    if (Sprite* decoration = Sprite::create("xmt_wt_mb.png")) {
        decoration->setAnchorPoint({0, 1});
        decoration->setPosition(kDecorationAt);
        toilet_->addChild(decoration, 2);
    }
    openSeat_ = Sprite::create("xmt_wt_mtq_2.png");
    if (openSeat_) {
        openSeat_->setAnchorPoint({0, 1});
        openSeat_->setPosition(kOpenSeatAt);
        openSeat_->setVisible(false);
        toilet_->addChild(openSeat_, 3);
    }
    closedSeat_ = Sprite::create("xmt_wt_mtq_1.png");
    if (closedSeat_) {
        closedSeat_->setAnchorPoint({0, 1});
        closedSeat_->setPosition(kClosedSeatAt);
        toilet_->addChild(closedSeat_, 4);
    }
    handle_ = Sprite::create("xmt_wt_bs_3.png");
    if (handle_) {
        handle_->setAnchorPoint({0, 1});
        handle_->setPosition(kHandleAt);
        toilet_->addChild(handle_, 6);
    }
}

void MLV_StoolCleanScene::initSoil() {
    for (const StainSpec& s : kStains) {
        MLV_Element* stain = MLV_Element::spriteWithFileName(s.picture);
        if (!stain) continue;  // a missing picture only logs
        stain->setAnchorPoint({0, 1});
        stain->setPosition(s.position);
        // The tag is the link back to the table: getStain finds stain i again by kStains[i].tag,
        // so it must stay unique among the toilet's children.
        toilet_->addChild(stain, kStainZ, s.tag);
    }
}

void MLV_StoolCleanScene::initTool() {
    for (int i = 0; i < kToolCount; ++i) {
        const ToolSpec& t = kTools[i];
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
        // A missing picture leaves this slot of tools_ null, so code that takes a tool from the
        // array has to check it first.
        if (!tool) continue;
        tool->setAnchorPoint(t.anchor);
        tool->setPosition(t.parked ? kParked : t.home);
        tool->setScale(t.homeScale);
        // The roll is touched through this layer, never by itself.
        if (i != kPaperRoll) tool->setDelegate(this);
        tool->setTouchEnabled(t.litAtStart && i != kPaperRoll);
        if (!t.litAtStart) tool->setColor(kGrey);
        Size s = tool->getContentSize();
        // The rect also reaches one picture width to the left: for a width of 100 it runs from x =
        // -100 to 100.
        if (i == kScrubBrush) tool->setRect(Rect(-s.width, 0, 2 * s.width, s.height));
        // Only the upper left corner counts, around the anchor: on a 100 by 100 picture the rect
        // covers x 0 to 16.33 and y 79.25 to about 99.99, with the anchor at about (3.59, 95.93).
        if (i == kShowerHead)
            tool->setRect(Rect(0, 0.7925f * s.height, 0.1633f * s.width, 0.20741f * s.height));
        toolLayer_->addChild(tool, kToolZ);
        tools_[i] = tool;
    }
}

void MLV_StoolCleanScene::initMenu() {
    placeMiniGameButton(addMiniGameButton(topLayer_.get()));
}

MLV_Element* MLV_StoolCleanScene::getStain(int i) const {
    if (i < 0 || i >= kStainCount || !toilet_) return nullptr;
    return element(toilet_->getChildByTag(kStains[i].tag));
}

Vec2 MLV_StoolCleanScene::worldToToilet(Vec2 world) const {
    return toilet_->convertToNodeSpace(world);
}

Vec2 MLV_StoolCleanScene::toolLayerToToilet(Vec2 p) const {
    return worldToToilet(toolLayer_->convertToWorldSpace(p));
}

Vec2 MLV_StoolCleanScene::toiletToToolLayer(Vec2 p) const {
    return toolLayer_->convertToNodeSpace(toilet_->convertToWorldSpace(p));
}

// Gives the tool's anchor point in toilet coordinates whichever node holds it, since the plunger
// and the cleaner move between the tool layer and the toilet. A tool without a parent has nothing
// to convert from, so its raw position is returned.
Vec2 MLV_StoolCleanScene::referencePoint(const KVTouchableSprite* tool) const {
    Node* parent = tool->getParent();
    if (!parent) return tool->getPosition();
    return worldToToilet(parent->convertToWorldSpace(tool->getPosition()));
}

int MLV_StoolCleanScene::indexOf(const KVTouchableSprite* tool) const {
    // Empty slots of tools_ are null as well, so without this test a null sprite could match one
    // and pass for a real tool.
    if (!tool) return -1;
    for (int i = 0; i < kToolCount; ++i)
        if (tools_[i] == tool) return i;
    return -1;
}

void MLV_StoolCleanScene::goHome(KVTouchableSprite* tool, Vec2 home) {
    tool->runAction(MoveTo::create(0.3f, home));
}

void MLV_StoolCleanScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    // A slide home that is still running ends here too; it would otherwise pull against the drag.
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            penwuEffect(0);
            schedule(&MLV_StoolCleanScene::penwuEffect, 0.5f);
            sprayId_ = AudioEngine::instance().playEffect(kSpraySound);
            schedule(&MLV_StoolCleanScene::soundPenShuiSchedule, 1.0f);
            break;
        case kShowerHead:
            waterEffect();
            showerId_ = AudioEngine::instance().playEffect(kShowerSound);
            schedule(&MLV_StoolCleanScene::scheduleShowerMusic, 4.0f);
            dropsDisAppear();
            break;
        case kCleaner:
            sprite->removeAllChildren();  // its sparkle and spent drops
            break;
        default:
            break;
    }
    // The scale is set outright, after the actions are stopped, so the size at which they left the
    // tool does not matter.
    sprite->setScale(kTools[index].dragScale);
}

void MLV_StoolCleanScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (indexOf(sprite)) {
        case kSpray:
            moveDetergent(sprite);
            break;
        case kScrubBrush:
            moveBrush(sprite);
            break;
        case kShowerHead:
            moveSpawer(sprite);
            break;
        case kPlunger:
            moveToiletPlunger(sprite);
            break;
        case kCleaner:
            moveToiletCleaner(sprite);
            break;
        case kToiletBrush:
            moveToiletBrush(sprite);
            break;
        default:
            break;
    }
}

void MLV_StoolCleanScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    switch (index) {
        case kSpray:
            stopSpray();
            break;
        case kShowerHead:
            dropsAppears();
            stopShower();
            break;
        case kToiletBrush:
            // Lifting the brush freezes the limescale's 2 s fade where it is, and moveToiletBrush
            // resumes it on a later move over the limescale. A lift 0.5 s into the fade leaves 1.5
            // s to go.
            if (limescale_) limescale_->pauseSchedulerAndActions();
            // A patch hit by the last move would otherwise keep the brushing sound repeating.
            stopBrushingSound();
            break;
        default:
            break;
    }
    // The scrubbing brush rests beside its first place once it has been used.
    const ToolSpec& t = kTools[index];
    sprite->setScale(t.homeScale);
    goHome(sprite, index == kScrubBrush ? kScrubBrushReturn : t.home);
}
