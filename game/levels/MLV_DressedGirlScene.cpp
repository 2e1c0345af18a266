#include "game/levels/MLV_DressedGirlScene.h"

#include <cstdio>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/stage/Director.h"
#include "engine/stage/SceneTransition.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/levels/LevelKit.h"

using namespace engine;

namespace {
using levelframe::H;
using levelframe::W;

struct CategorySpec {
    const char* buttonNormal;
    const char* buttonPressed;
    const char* thumbnailFormat;
    const char* wornFormat;
    Vec2 topLeft;  // of the garment sprite, in the girl layer
    int z;
};
// Index = category - 1.
constexpr CategorySpec kCategories[MLV_DressedGirlScene::kCategoryCount] = {
    {"ui_gys_yj_1.png",
     "ui_gys_yj_2.png",
     "gys_sl_yj_yj_%d.png",
     "gys_xzt_yj_yj_%d.png",
     {137, 397},
     6},
    {"ui_gys_sz_1.png",
     "ui_gys_sz_2.png",
     "gys_sl_sz_sz_%d.png",
     "gys_xzt_sz_sz_%d.png",
     {100, 372},
     5},
    {"ui_gys_qz_1.png",
     "ui_gys_qz_2.png",
     "gys_sl_qz_qz_%d.png",
     "gys_xzt_qz_qz_%d.png",
     {92, 297},
     4},
    {"ui_gys_xz_1.png",
     "ui_gys_xz_2.png",
     "gys_sl_xz_xz_%d.png",
     "gys_xzt_xz_xz_%d.png",
     {132, 125},
     3},
    {"ui_gys_wz_1.png",
     "ui_gys_wz_2.png",
     "gys_sl_wz_wz_%d.png",
     "gys_xzt_wz_wz_%d.png",
     {113, 270},
     2},
};
// The column from top to bottom.
constexpr int kColumnOrder[] = {2, 3, 4, 5, 1};

struct PartSpec {
    const char* picture;
    Vec2 topLeft;
    int z;
    float scale;
};
constexpr PartSpec kShadow{"gys_yy.png", {120, 76}, 1, 1};
constexpr PartSpec kBody{"body_body_5.png", {100, 382}, 2, 1};
constexpr PartSpec kHead{"body_head.png", {135, 423.5f}, 3, 0.18f};
constexpr PartSpec kHair{"body_hair_1.png", {135, 423.5f}, 7, 0.18f};

constexpr const char* kBackground = "ui_bg_7.jpg";
constexpr const char* kCellNormal = "ui_xzk_1.png";
constexpr const char* kCellPressed = "ui_xzk_2.png";
constexpr const char* kSparkles = "jjy_spread.plist";
constexpr const char* kButtonSound = "main_button.wav";
constexpr int kDisplayFinishedScene = 6;
constexpr float kFadeTime = 0.2f;

const Vec2 kColumnAt(W * 0.14f, H * 0.5f);
const Vec2 kUndoAt(W * 0.18f, H * 0.06f);
const Vec2 kNextAt(W * 0.86f, H * 0.82f);
const Vec2 kGiftAt(W * 0.86f, H * 0.06f);
const Vec2 kSparklesAt(W * 0.5f, H * 0.4f);

std::string format(const char* fmt, int n) {
    char name[64];
    std::snprintf(name, sizeof name, fmt, n);
    return name;
}

bool validCategory(int category) {
    return category >= 1 && category <= MLV_DressedGirlScene::kCategoryCount;
}

Sprite* addPart(Node* layer, const std::string& picture, Vec2 topLeft, int z, float scale) {
    Sprite* part = Sprite::create(picture);
    if (!part) return nullptr;  // the texture cache has logged it
    part->setAnchorPoint({0, 1});
    part->setPosition(topLeft);
    part->setScale(scale);
    layer->addChild(part, z);
    return part;
}
}  // namespace

std::string MLV_DressedGirlScene::wornPicture(int category, int item) {
    if (!validCategory(category)) return {};
    return format(kCategories[category - 1].wornFormat, item);
}

std::string MLV_DressedGirlScene::thumbnailPicture(int category, int item) {
    if (!validCategory(category)) return {};
    return format(kCategories[category - 1].thumbnailFormat, item);
}

Scene* MLV_DressedGirlScene::scene() {
    TextureCache::instance().removeUnusedTextures();
    MLV_DressedGirlScene* level = create();
    if (!level) {
        ENGINE_WARN("MLV_DressedGirlScene: the level could not be built");
        return Scene::create();
    }
    return assembleLevelScene(kBackground, level,
                              {{level->girlLayer_.get(), 2},
                               {level->toolLayer_.get(), 3},
                               {level->undoLayer_.get(), 4},
                               {level->popupLayer_.get(), 5},
                               {level->topLayer_.get(), 6}});
}

bool MLV_DressedGirlScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_DressedGirlScene");

    girlLayer_ = Layer::create();
    undoLayer_ = Layer::create();
    toolLayer_ = Layer::create();
    popupLayer_ = Layer::create();
    topLayer_ = Layer::create();
    if (!girlLayer_ || !undoLayer_ || !toolLayer_ || !popupLayer_ || !topLayer_) return false;
    for (Node* layer : {static_cast<Node*>(girlLayer_.get()), static_cast<Node*>(toolLayer_.get()),
                        static_cast<Node*>(undoLayer_.get()), static_cast<Node*>(popupLayer_.get()),
                        static_cast<Node*>(this)})
        ZRUtilities::scaleLayerToRightbottom(layer, size_);
    ZRUtilities::scaleLayerToLeftTop(topLayer_.get(), size_);

    initTool();
    initMenu();
    initGirl();
    return true;
}

void MLV_DressedGirlScene::initTool() {
    Menu* column = Menu::create();
    if (!column) return;
    for (int category : kColumnOrder) {
        const CategorySpec& entry = kCategories[category - 1];
        ImageMenuItem* button = ImageMenuItem::create(
            entry.buttonNormal, entry.buttonPressed,
            MenuItem::bind(this, &MLV_DressedGirlScene::selectToolMenuItemMenuCallFunc));
        if (!button) continue;
        button->setTag(kToolTagBase + category);
        column->addChild(button);
        toolButtons_[category - 1] = button;
    }
    column->alignItemsVerticallyWithPadding(1);
    column->setPosition(kColumnAt);
    toolLayer_->addChild(column, 1);
}

void MLV_DressedGirlScene::initMenu() {
    if (ImageMenuItem* undo =
            ImageMenuItem::create("ui_undo_1.png", "ui_undo_2.png",
                                  MenuItem::bind(this, &MLV_DressedGirlScene::undoButtonClick))) {
        undo->setPosition(kUndoAt);
        undo->setVisible(false);
        if (Menu* menu = Menu::create({undo})) {
            menu->setPosition(0, 0);
            undoLayer_->addChild(menu, 3);
            undoButton_ = undo;
        }
    }
    if (ImageMenuItem* next =
            ImageMenuItem::create("ui_next_1.png", "ui_next_2.png",
                                  MenuItem::bind(this, &MLV_DressedGirlScene::menuCallBack))) {
        next->setPosition(kNextAt);
        if (Menu* menu = Menu::create({next})) {
            menu->setPosition(0, 0);
            topLayer_->addChild(menu, 1);
            nextButton_ = next;
        }
    }
    MenuItem* gift = addMiniGameButton(topLayer_.get());
    if (gift && gift->getParent()) gift->getParent()->setPosition(kGiftAt - gift->getPosition());
}

void MLV_DressedGirlScene::initGirl() {
    Layer* girl = girlLayer_.get();
    auto garment = [this, girl](int category) {
        const CategorySpec& entry = kCategories[category - 1];
        garments_[category - 1] =
            addPart(girl, wornPicture(category, 0), entry.topLeft, entry.z, 1);
    };
    // In stacking order: equal z-orders draw in the order they are added.
    addPart(girl, kShadow.picture, kShadow.topLeft, kShadow.z, kShadow.scale);
    addPart(girl, kBody.picture, kBody.topLeft, kBody.z, kBody.scale);
    garment(5);
    garment(4);
    head_ = addPart(girl, kHead.picture, kHead.topLeft, kHead.z, kHead.scale);
    garment(3);
    garment(2);
    garment(1);
    addPart(girl, kHair.picture, kHair.topLeft, kHair.z, kHair.scale);
}

Sprite* MLV_DressedGirlScene::getGarment(int category) const {
    return validCategory(category) ? garments_[category - 1] : nullptr;
}

MenuItem* MLV_DressedGirlScene::getToolButton(int category) const {
    return validCategory(category) ? toolButtons_[category - 1] : nullptr;
}

int MLV_DressedGirlScene::getWorn(int category) const {
    return validCategory(category) ? worn_[category - 1] : 0;
}

void MLV_DressedGirlScene::selectToolMenuItemMenuCallFunc(Ref* node) {
    auto* button = dynamic_cast<Node*>(node);
    if (!button) return;
    AudioEngine::instance().playEffect(kButtonSound);
    int category = button->getTag() - kToolTagBase;
    if (!validCategory(category)) {
        ENGINE_WARN("MLV_DressedGirlScene: no category for button tag %d", button->getTag());
        return;
    }
    category_ = category;
    cellCount_ = kItemCount;
    cellsPerRow_ = 4;
    cellSize_ = Size(80, 80);
    tagBase_ = kCellTagBase * category;
    ZRScrollView* view = nullptr;
    ZRScrollView::showPopupScrollViewWithDelegate(this, &view);
    picker_ = view;
}

int MLV_DressedGirlScene::numberOfCellInScrollView(ZRScrollView*) {
    return cellCount_;
}

int MLV_DressedGirlScene::numberOfCellInARow(ZRScrollView*) {
    return cellsPerRow_;
}

Size MLV_DressedGirlScene::sizeOfCellInScrollView(ZRScrollView*) {
    return cellSize_;
}

MenuItem* MLV_DressedGirlScene::itemInScrollViewAtIndex(ZRScrollView*, int index) {
    ImageMenuItem* cell = ImageMenuItem::create(
        kCellNormal, kCellPressed, kCellPressed,
        MenuItem::bind(this, &MLV_DressedGirlScene::selectCellInScrollItemMenuCallFunc));
    if (!cell) return nullptr;
    cell->setTag(tagBase_ + index + 1);
    if (Sprite* thumbnail = Sprite::create(thumbnailPicture(category_, index + 1))) {
        Size s = cell->getContentSize();
        thumbnail->setPosition(s.width / 2, s.height / 2);
        cell->addChild(thumbnail);
    }
    return cell;
}

void MLV_DressedGirlScene::selectCellInScrollItemMenuCallFunc(Ref* node) {
    auto* cell = dynamic_cast<Node*>(node);
    if (!cell) return;
    AudioEngine::instance().playEffect(kButtonSound);
    int tag = cell->getTag();
    int category = tag / kCellTagBase;
    if (picker_) {
        picker_->removePopScrollView();
        picker_ = nullptr;
    }
    int item = tag - kCellTagBase * category;
    if (category < 1 || category > 4) category = kCategoryCount;
    if (item < 1 || item > kItemCount) {
        ENGINE_WARN("MLV_DressedGirlScene: no garment for cell tag %d", tag);
        return;
    }
    if (undoButton_) undoButton_->setVisible(true);
    particleEffect();
    dress(category, item);
}

void MLV_DressedGirlScene::particleEffect() {
    ParticleSystem* sparkles = ParticleSystem::create(kSparkles);
    if (!sparkles) return;  // logged by the loader
    sparkles->setAutoRemoveOnFinish(true);
    sparkles->setPosition(kSparklesAt);
    girlLayer_->addChild(sparkles, kSparkleZ);
}

void MLV_DressedGirlScene::dress(int category, int item) {
    Sprite* garment = garments_[category - 1];
    if (!garment) return;
    Texture* picture = TextureCache::instance().addImage(wornPicture(category, item));
    if (!picture) return;  // the texture cache has logged it
    garment->setTexture(picture);
    worn_[category - 1] = item;
}

void MLV_DressedGirlScene::undoButtonClick(Ref*) {
    for (int category = 1; category <= kCategoryCount; ++category) dress(category, 0);
    if (undoButton_) undoButton_->setVisible(false);
}

void MLV_DressedGirlScene::menuCallBack(Ref*) {
    // The fade delays the switch; a second tap meanwhile does nothing.
    if (finished_) return;
    finished_ = true;
    if (nextButton_) nextButton_->setEnabled(false);
    UserDefaults& store = UserDefaults::instance();
    store.setBoolForKey(GameKeys::kLevelPassed[4], true);
    store.flush();
    GameSharedService::getGameInstance()->finishedScene = kDisplayFinishedScene;
    AudioEngine::instance().playEffect(kButtonSound);
    Scene* display = routes::displayScene(girlLayer_.get(), nullptr, nullptr);
    if (!display) {
        ENGINE_WARN("MLV_DressedGirlScene: no display scene");
        return;
    }
    Scene* next = SceneTransition::create(SceneTransition::Kind::Fade, kFadeTime, display);
    Director::instance().replaceScene(next ? next : display);
}
