// The spa level: the girl and her face, the tools on their pages, and the tools' delegate.
#include "game/levels/TPX_SpaScene.h"

#include <cstdlib>
#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Menu.h"
#include "game/app/PNServices.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/TPX_SpaSceneData.h"

using namespace engine;
using namespace spa;

// Builds the spa level and routes tool drags. scene() stacks the girl, tool and top layers that
// init fills: initBody makes the head and what hangs on it, initTool the tools, and initFaceIll
// puts pimples and hairs on the head. Nodes on the face are found again by tag, tools by their
// index in tools_. As the tools' delegate, the scene turns a dragged sprite into that index,
// starts effects, passes moves to the tool's handler, and on release sends the tool home and ends
// its effects.
Scene* TPX_SpaScene::scene() {
    TPX_SpaScene* level = create();
    if (!level) {
        ENGINE_WARN("TPX_SpaScene: the scene could not be built");
        // An empty scene stands in, so the caller still gets something to show.
        return Scene::create();
    }
    return assembleLevelScene(
        "ui_bg_6.jpg", level,
        {{level->girlLayer_.get(), 2}, {level->toolLayer_.get(), 3}, {level->topLayer_.get(), 5}});
}

bool TPX_SpaScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("TPX_SpaScene");

    girlLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(girlLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);

    // The layers must exist before these calls, and initFaceIll has to follow initBody because it
    // returns at once without head_.
    initBody();
    initTool();
    initMenu();
    initFaceIll();
    setTouchEnabled(true);
    MenuItem* gift = addMiniGameButton(topLayer_.get());
    if (gift && gift->getParent()) {
        float stripHeight = 0;
        if (Texture* strip = TextureCache::instance().addImage("ui_ad.png"))
            stripHeight = strip->contentSize().height;
        Size b = gift->getContentSize();
        Vec2 centre(W / 2, H - stripHeight - b.height / 2 - 5);
        // The button keeps its place inside its parent, so the parent is shifted instead: for a
        // centre of (320, 800) and a button at (50, 60), the parent goes to (270, 740) and the sum
        // is the centre again.
        gift->getParent()->setPosition(centre - gift->getPosition());
    }
    return true;
}

// Goes through world space so that the positions and scales of the nodes in between are accounted
// for. head_ must exist; initBody calls this inside its own null check.
Vec2 TPX_SpaScene::girlToHead(Vec2 p) const {
    return head_->convertToNodeSpace(girlLayer_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::toolToHead(Vec2 p) const {
    return head_->convertToNodeSpace(toolLayer_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::headToTool(Vec2 p) const {
    return toolLayer_->convertToNodeSpace(head_->convertToWorldSpace(p));
}

Vec2 TPX_SpaScene::headCentre() const {
    Size s = head_->getContentSize();
    return headToTool({s.width / 2, s.height / 2});
}

void TPX_SpaScene::initBody() {
    body_ = Node::create();
    body_->setAnchorPoint({0, 0});
    body_->setPosition(0, 0);
    girlLayer_->addChild(body_, 0);

    head_ = Sprite::create("body_head.png");
    if (head_) {
        head_->setAnchorPoint({0, 1});
        head_->setPosition(kHeadAt);
        body_->addChild(head_, 1);

        // The conversion depends on head_ already being placed and added to body_. It turns the
        // girl layer's top left corner into head coordinates, as the robe parts are children of
        // the head.
        Vec2 robeAt = girlToHead({0, H});
        float robeRight = robeAt.x;
        if (Sprite* robe = Sprite::create("body_body_1.png")) {
            robe->setAnchorPoint({0, 1});
            robe->setPosition(robeAt);
            head_->addChild(robe, -1);
            robeRight += robe->getContentSize().width;
        }
        if (Sprite* left = Sprite::create("body_body_2.png")) {
            left->setAnchorPoint({1, 1});
            left->setPosition(robeAt);
            head_->addChild(left, 0);
        }
        if (Sprite* right = Sprite::create("body_body_3.png")) {
            right->setAnchorPoint({0, 1});
            right->setPosition(robeRight, robeAt.y);
            head_->addChild(right, 0);
        }
        for (int eye = 0; eye < 2; ++eye) {
            if (Sprite* lash = Sprite::create(kEyelashFrames[eye][0])) {
                lash->setAnchorPoint({0, 1});
                lash->setPosition(girlToHead(kEyelashAt[eye]));
                head_->addChild(lash, 2);
                eyelashes_[eye] = lash;
            }
            if (Sprite* circle = Sprite::create(kDarkCircles[eye])) {
                circle->setAnchorPoint({0, 1});
                circle->setPosition(girlToHead(kDarkCircleAt[eye]));
                head_->addChild(circle, 1);
                darkCircles_[eye] = circle;
            }
        }
    }

    blackheads_ = MLV_Element::spriteWithFileName("szt_wt_ht.png");
    if (blackheads_) {
        blackheads_->setAnchorPoint({0, 1});
        blackheads_->setPosition(kBlackheadsAt);
        girlLayer_->addChild(blackheads_, 4);
    }

    freckles_ = RenderTexture::create(W, H);
    if (freckles_) {
        // The texture is as big as the frame and centred in it, so a freckle's position in the
        // texture equals its position in the girl layer.
        freckles_->setPosition(W / 2, H / 2);
        girlLayer_->addChild(freckles_.get(), 3);
        paintFreckles();
    }
    eraser_ = Sprite::create("mouth.png");
    if (eraser_) {
        eraser_->setScale(1.2f);
        eraser_->setBlendFunc(blend::kErase);
    }

    if (Sprite* hair = Sprite::create("body_hair_1.png")) {
        hair->setAnchorPoint({0, 1});
        hair->setPosition(kHeadAt);
        girlLayer_->addChild(hair, 5);
    }
}

// Draws the freckles once into the texture. The sprites are visited between begin and end and
// don't become children of a layer. freckles_ must not be null.
void TPX_SpaScene::paintFreckles() {
    freckles_->beginWithClear(0, 0, 0, 0);
    for (const FreckleSpec& f : kFreckles) {
        Sprite* freckle = Sprite::create(f.picture);
        if (!freckle) continue;
        freckle->setAnchorPoint({0, 1});
        freckle->setPosition(f.at);
        freckle->visit(Renderer::instance());
    }
    freckles_->end();
}

void TPX_SpaScene::initFaceIll() {
    if (!head_) return;
    Size s = head_->getContentSize();
    for (int i = 0; i < kPimpleCount; ++i) {
        MLV_Element* pimple = MLV_Element::spriteWithFileName("szt_wt_dd_1.png");
        if (!pimple) continue;
        pimple->setPosition(kPimples[i].x * s.width, kPimples[i].y * s.height);
        // Six possible scales, from 0.8 to 1.3.
        pimple->setScale(0.8f + 0.1f * static_cast<float>(lrand48() % 6));
        // A skipped pimple leaves its tag unused, and getPimple then returns null. The z of 5
        // ranks it among the head's children alone, so freckles_ in the girl layer is still drawn
        // above it.
        head_->addChild(pimple, 5, kPimpleTag + i);
    }
    // Hairs come in pairs that spread out from the middle: even offsets go left, odd ones right.
    // With a head 400 wide, pair 2 and a dx of 18 give 168 - 36 = 132 and 232 + 36 = 268, tagged
    // kHairTag + 4 and + 5. An odd kHairCount would leave its last index without a hair.
    for (int i = 0; i < kHairCount / 2; ++i) {
        float dx = static_cast<float>(getRandom(15, 20));
        float dy = static_cast<float>(getRandom(-10, 10));
        float y = 0.46f * s.height + dy;
        if (MLV_Element* left = MLV_Element::spriteWithFileName("szt_wt_zm1.png")) {
            left->setPosition(0.42f * s.width - i * dx, y);
            head_->addChild(left, 0, kHairTag + 2 * i);
        }
        if (MLV_Element* right = MLV_Element::spriteWithFileName("szt_wt_zm.png")) {
            right->setPosition(0.58f * s.width + i * dx, y);
            head_->addChild(right, 0, kHairTag + 2 * i + 1);
        }
    }
}

// Null without a head, for an unused tag or for a node of another type, so callers have to check.
MLV_Element* TPX_SpaScene::getPimple(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kPimpleTag + i)) : nullptr;
}

// initFaceIll adds no red spots, so this gives null until one is put on the head.
MLV_Element* TPX_SpaScene::getRedSpot(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kRedSpotTag + i)) : nullptr;
}

MLV_Element* TPX_SpaScene::getHair(int i) const {
    return head_ ? dynamic_cast<MLV_Element*>(head_->getChildByTag(kHairTag + i)) : nullptr;
}

// Looked up by tag when needed, not kept in a member: the steam removes itself when finished, and
// a stored pointer could outlast it.
Node* TPX_SpaScene::getSteam() const {
    return tools_[kSteamer] ? tools_[kSteamer]->getChildByTag(kSteamTag) : nullptr;
}

Node* TPX_SpaScene::getPowder() const {
    return tools_[kPuff] ? tools_[kPuff]->getChildByTag(kPowderTag) : nullptr;
}

void TPX_SpaScene::initTool() {
    if (Sprite* shelf = Sprite::create("ui_zz_2.png")) {
        shelf->setAnchorPoint({0.5f, 0});
        shelf->setPosition(W / 2, 0);
        shelf->setScaleX(kAway / shelf->getContentSize().height);
        toolLayer_->addChild(shelf, 0);
    }
    if (Sprite* plate = Sprite::create(kPlatePicture)) {
        plate->setPosition(kPlateHome);
        toolLayer_->addChild(plate, 0);
        plate_ = plate;
    }
    if (Sprite* box = Sprite::create(kPowderBoxPicture)) {
        box->setPosition(kAway, 0.15f * H);
        toolLayer_->addChild(box, 2);
        powderBox_ = box;
    }
    // The same index serves kTools and tools_, so the table must keep the order of the tool
    // constants. Page 0 tools start at home; the others wait hidden at kAway.
    for (int i = 0; i < kToolCount; ++i) {
        const ToolSpec& t = kTools[i];
        KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
        if (!tool) continue;  // a missing picture only logs; its steps are skipped
        tool->setAnchorPoint(t.anchor);
        tool->setDelegate(this);
        if (t.page == 0) {
            tool->setPosition(t.home);
        } else {
            tool->setPosition(kAway, i == kSteamer ? 0.14f * H : 0.15f * H);
            tool->setVisible(false);
        }
        if (i == kSteamer) tool->setScale(kSteamerScale);
        if (i == kCuke1 || i == kCuke2) {
            Size s = tool->getContentSize();
            // Measured on the unscaled picture and half as tall again: 60 high gives 90.
            tool->setRect(Rect(0, 0, s.width, 1.5f * s.height));
            tool->setScaleX(kPlateScaleX);
            tool->setScaleY(kPlateScaleY);
        }
        toolLayer_->addChild(tool, t.z);
        tools_[i] = tool;
    }
}

// Neither places the strip nor stores it in tools_. Until a caller sets tools_[kStrip], toolIndex
// gives -1 for it and the delegate methods leave it alone.
KVTouchableSprite* TPX_SpaScene::makeStrip() {
    KVTouchableSprite* strip = KVTouchableSprite::spriteWithFileName(kTools[kStrip].picture);
    if (!strip) return nullptr;
    strip->setDelegate(this);
    toolLayer_->addChild(strip, kTools[kStrip].z);
    return strip;
}

// The null test matters: without it a null sprite would match the first tool whose picture was
// missing. -1 means that the sprite is not a current tool.
int TPX_SpaScene::toolIndex(const KVTouchableSprite* sprite) const {
    for (int i = 0; i < kToolCount; ++i)
        if (sprite && tools_[i] == sprite) return i;
    return -1;
}

void TPX_SpaScene::goHome(int tool) {
    if (KVTouchableSprite* t = tools_[tool])
        t->runAction(MoveTo::create(kBackHome, kTools[tool].home));
}

void TPX_SpaScene::restOnPlate(KVTouchableSprite* slice) {
    slice->setScaleX(kPlateScaleX);
    slice->setScaleY(kPlateScaleY);
}

void TPX_SpaScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int tool = toolIndex(sprite);
    if (tool == kCuke1 || tool == kCuke2) {
        // Undoes the plate scale of restOnPlate for as long as the slice is held.
        sprite->setScale(1);
    } else if (tool == kSteamer) {
        if (Node* old = getSteam()) old->removeFromParent();
        if (ParticleSystem* steam = ParticleSystem::create("frog1.plist")) {
            Size s = sprite->getContentSize();
            steam->setPosition(0.5f * s.width, 0.9f * s.height);
            steam->setScale(0.6f);
            steam->setAutoRemoveOnFinish(true);
            sprite->addChild(steam, -1, kSteamTag);
        }
    } else if (tool == kPuff) {
        if (Node* old = getPowder()) old->removeFromParent();
        if (ParticleSystem* powder = ParticleSystem::create("shuangshenfen.plist")) {
            Size s = sprite->getContentSize();
            powder->setPosition(0.5f * s.width, 0.55f * s.height);
            powder->setAutoRemoveOnFinish(true);
            sprite->addChild(powder, -1, kPowderTag);
        }
        setPicture(sprite, "szt_tool_fp.png");
    }
}

// The steamer has no case, and an unknown sprite ends in default, so neither does anything on a
// move.
void TPX_SpaScene::didMoveSprite(KVTouchableSprite* sprite) {
    switch (toolIndex(sprite)) {
        case kCuke1:
        case kCuke2:
            moveCuke(sprite);
            break;
        case kMaskTub:
            moveMianMo(sprite);
            break;
        case kRemover:
            moveChuDouQi(sprite);
            break;
        case kSwab:
            moveMianQian(sprite);
            break;
        case kStrip:
            moveNosePaste(sprite);
            break;
        case kTweezers:
            moveNipperSp(sprite);
            break;
        case kCurler:
            moveEyelashCurler(sprite);
            break;
        case kPuff:
            moveFreckle(sprite);
            break;
        default:
            break;
    }
}

void TPX_SpaScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int tool = toolIndex(sprite);
    // Must come before goHome, which uses the index on tools_ and kTools unchecked.
    if (tool < 0) return;
    goHome(tool);
    if (tool == kCuke1 || tool == kCuke2) {
        restOnPlate(sprite);
    } else if (tool == kSteamer) {
        if (Node* steam = getSteam()) steam->removeFromParent();
    } else if (tool == kSwab) {
        pauseRedSpots();
    } else if (tool == kPuff) {
        // Puts back the picture that didStartMovingSprite swapped when the drag began.
        setPicture(sprite, kTools[kPuff].picture);
        if (Node* powder = getPowder()) powder->removeFromParent();
    }
}
