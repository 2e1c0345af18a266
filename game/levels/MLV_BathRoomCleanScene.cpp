// The bathtub level: its screen, the coordinates between its layers, and the tools' delegate.
#include "game/levels/MLV_BathRoomCleanScene.h"

#include <initializer_list>

#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "game/app/PNServices.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"
#include "game/levels/MLV_BathRoomCleanSceneData.h"
#include "game/levels/MLV_CleaningScene.h"

using namespace engine;
using namespace bathroom;

MLV_BathRoomCleanScene::MLV_BathRoomCleanScene() : steps_(kSteps) {}

Scene* MLV_BathRoomCleanScene::scene() {
    MLV_BathRoomCleanScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_BathRoomCleanScene: the level could not be built");
        // An empty scene is returned instead of null, so the caller still gets something to show.
        return Scene::create();
    }
    // The four layers become siblings of the level in the scene, not its children; until this call
    // the level's own members hold them.
    return assembleLevelScene("ui_bg_4.jpg", level,
                              {{level->tubLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->topLayer_.get(), 5},
                               {level->celebrationLayer_.get(), 10}});
}

bool MLV_BathRoomCleanScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_BathRoomCleanScene");

    tubLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    topLayer_ = Layer::create();
    celebrationLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(tubLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(toolLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), kFrame);
    ZRUtilities::scaleLayerToLeftbottom(celebrationLayer_.get(), kFrame);

    addTopStrip(topLayer_.get());
    // The tub comes first: attach copies its pointer, and the soil is added to it as children.
    initPoolNode();
    // The tools are not built yet, which is fine because the steps keep the address of the array
    // and read its entries when needed. This level shows nothing extra after a hand-over, hence
    // the null hook.
    steps_.attach({this, tub_, toolLayer_.get(), celebrationLayer_.get(), tools_},
                  {[this](int tool) { return isStepComplete(tool); }, nullptr,
                   [] { return MLV_CleaningScene::scene(); }});
    initSoil();
    initTool();
    initMenu();
    return true;
}

void MLV_BathRoomCleanScene::initPoolNode() {
    holder_ = Node::create();
    holder_->setAnchorPoint({0, 0});
    holder_->setPosition(0, 0);
    tubLayer_->addChild(holder_, 1);

    tub_ = Sprite::create("xyg_wt_yg.png");
    // Without its picture the tub still holds its parts, so the level stays playable.
    if (!tub_) tub_ = Sprite::create();
    tub_->setAnchorPoint({0.5f, 0});
    // Anchored at the middle of its bottom edge, the tub stands on the frame's lower edge at x =
    // 320 / 2 = 160.
    tub_->setPosition(W / 2, 0);
    holder_->addChild(tub_, 1);

    drain_ = Sprite::create("xyg_wt_xsd.png");
    // A missing picture leaves drain_ null, so code that uses the drain has to check it.
    if (drain_) {
        drain_->setAnchorPoint({0, 1});
        drain_->setPosition(kDrainAt);
        tub_->addChild(drain_, 1);
    }
}

void MLV_BathRoomCleanScene::initSoil() {
    for (const PartSpec& s : kCracks) {
        MLV_Element* crack = MLV_Element::spriteWithFileName(s.picture);
        if (!crack) continue;  // a missing picture only logs
        crack->setAnchorPoint({0, 1});
        crack->setPosition(s.position);
        // The cracks are not kept in a list; getCrack finds them again by this tag, so tags must
        // be unique among the tub's children.
        tub_->addChild(crack, kDirtZ, s.tag);
    }
    for (const PartSpec& s : kStains) {
        MLV_Element* stain = MLV_Element::spriteWithFileName(s.picture);
        if (!stain) continue;
        // The shared steps work out a stain's centre from a top-left anchor; another anchor would
        // put foam and arrows in the wrong place.
        stain->setAnchorPoint({0, 1});
        stain->setPosition(s.position);
        tub_->addChild(stain, kDirtZ, s.tag);
    }
}

// Makes tool `index` at its home place, owned by the tool layer. The index is not checked and must
// be below kToolCount. Touch and colour are left at their defaults, so the greying out is up to
// initTool and a drill built again later comes out lit.
KVTouchableSprite* MLV_BathRoomCleanScene::makeTool(int index) {
    const ToolSpec& t = kTools[index];
    KVTouchableSprite* tool = KVTouchableSprite::spriteWithFileName(t.picture);
    if (!tool) return nullptr;  // logged by the texture cache
    tool->setAnchorPoint(t.anchor);
    tool->setPosition(t.home);
    tool->setScale(kHomeScale);
    tool->setDelegate(this);
    toolLayer_->addChild(tool, kToolZ);
    return tool;
}

// The drill with its bit behind it; built again at home after every drag.
KVTouchableSprite* MLV_BathRoomCleanScene::buildDrill() {
    KVTouchableSprite* drill = makeTool(kDrill);
    if (!drill) return nullptr;
    if (Sprite* bit = Sprite::create(kBitPicture)) {
        // The bit is a child at the drill's centre, so it follows every drag without being moved
        // itself; z -1 draws it behind the drill.
        Size s = drill->getContentSize();
        bit->setPosition(s.width / 2, s.height / 2);
        drill->addChild(bit, -1);
    }
    return drill;
}

void MLV_BathRoomCleanScene::initTool() {
    for (int i = 0; i < kToolCount; ++i) {
        KVTouchableSprite* tool = i == kDrill ? buildDrill() : makeTool(i);
        tools_[i] = tool;
        // The spray is due first and stays lit. The other tools wait, grey and without touch,
        // until handOverTool turns them white and switches touch on.
        if (!tool || i == kSpray) continue;
        tool->setTouchEnabled(false);
        tool->setColor(kGrey);
    }
}

void MLV_BathRoomCleanScene::initMenu() {
    placeMiniGameButton(addMiniGameButton(topLayer_.get()));
}

MLV_Element* MLV_BathRoomCleanScene::getCrack(int i) const {
    return i >= 0 && i < kCrackCount ? elementByTag(kCracks[i].tag) : nullptr;
}

MLV_Element* MLV_BathRoomCleanScene::getScrew(int i) const {
    return i >= 0 && i < kScrewCount ? elementByTag(kScrewTags[i]) : nullptr;
}

Vec2 MLV_BathRoomCleanScene::nodeToTub(const Node* node, Vec2 p) const {
    // Goes through world space because the tub and the given node hang under different layers,
    // each with its own fit to the screen.
    return tub_->convertToNodeSpace(node->convertToWorldSpace(p));
}

Vec2 MLV_BathRoomCleanScene::toolLayerToTub(Vec2 p) const {
    return nodeToTub(toolLayer_.get(), p);
}

void MLV_BathRoomCleanScene::didStartMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    // A sprite that is not one of this level's tools is ignored, which also keeps -1 from indexing
    // kTools below.
    if (index < 0) return;
    // A glide home still under way stops too, so a tool caught on its way back does not pull away
    // from the finger.
    sprite->stopAllActions();  // ends its pulse
    switch (index) {
        case kSpray:
            steps_.startSpray();
            // The arrows go up as the drag starts, before any stain can be foamed, because the
            // spray step counts arrows still standing. After stain 1 has been foamed, a new drag
            // asks for arrows 2 and 3 only.
            for (int n = 1; n <= kStainCount; ++n) {
                MLV_Element* stain = getStain(n - 1);
                if (stain && !stain->getHaveChild()) showPrompt(n);
            }
            break;
        case kPlug:
            showPlugPrompt();
            break;
        case kPaintCan:
            // The paint can plays an animated effect in place of the mist and shares only the
            // repeating sound with the spray.
            steps_.playEffect(sprite);
            steps_.startSpraySound();
            break;
        default:
            break;
    }
    // Set after the pulse has been stopped, since a running pulse would overwrite this scale.
    sprite->setScale(kTools[index].dragScale);
}

void MLV_BathRoomCleanScene::didMoveSprite(KVTouchableSprite* sprite) {
    // The tool is looked up afresh on each move; an unknown sprite gives -1 and falls through to
    // default.
    switch (indexOf(sprite)) {
        case kSpray:
            steps_.moveDetergent(sprite);
            break;
        case kTowel:
            steps_.moveWipe(sprite);
            break;
        case kPlug:
            movePlug(sprite);
            break;
        case kDrill:
            moveBit(sprite);
            break;
        case kPaintCan:
            movepaintCan(sprite);
            break;
        default:
            break;
    }
}

void MLV_BathRoomCleanScene::didEndMovingSprite(KVTouchableSprite* sprite) {
    int index = indexOf(sprite);
    if (index < 0) return;
    switch (index) {
        case kSpray:
            // Ends both the mist and the sound schedule that the start of the drag set up; without
            // it they would go on after release.
            steps_.stopSpray();
            break;
        case kDrill:
            // Built again at home; the dragged one goes last, as it is the one calling.
            tools_[kDrill] = nullptr;
            sprite->setScale(kHomeScale);
            // Stops whatever the drill's children are running, such as an action on the bit,
            // before the old drill is dropped.
            for (Node* child : sprite->getChildren()) child->stopAllActions();
            // The old drill takes no more touches while its replacement is being put in place.
            sprite->setTouchEnabled(false);
            // Progress is kept in the steps, not in the sprite, so swapping the drill loses
            // nothing. The new one is already at home and at home scale.
            tools_[kDrill] = buildDrill();
            sprite->removeFromParent();
            // Leaves at once, because the removed sprite may be gone and the scaling and move
            // below must not touch it.
            return;
        case kPaintCan:
            steps_.removeEffect();
            // Pairs with startSpraySound at the start of the drag; the sound schedule would
            // otherwise keep playing with the can at rest.
            steps_.stopSpraySound();
            break;
        default:
            break;
    }
    sprite->setScale(kHomeScale);
    // The scale snaps back at once while the position takes kBackHome seconds; picking the tool up
    // again cancels the rest of the move.
    sprite->runAction(MoveTo::create(kBackHome, kTools[index].home));
}
