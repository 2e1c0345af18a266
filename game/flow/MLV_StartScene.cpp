/*
 * Assembles the first screen from a main layer and three side layers, each scaled to its own edge
 * or corner of the window. init() creates and scales the side layers, then fills them with the
 * title and buttons, most of which slide, drop or grow into place. The start button leads to the
 * map, while the music button switches sound, pictures and the shared musicOn flag together. That
 * flag outlives the screen, so a newly made one shows the current setting.
 */
#include "game/flow/MLV_StartScene.h"

#include "engine/actions/Jump.h"
#include "engine/actions/Move.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/stage/Director.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/Menu.h"
#include "game/app/GameSharedService.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/flow/PortalButton.h"

using namespace engine;

namespace {
// The music switch's pictures (normal, selected) for music on and off.
constexpr const char* kMusicOn[] = {"ui_music_1.png", "ui_music_2.png"};
constexpr const char* kMusicOff[] = {"ui_music_3.png", "ui_music_4.png"};
}  // namespace

// The layers all have z-order 0, so only the order of adding sets them apart; the background goes
// in first.
Scene* MLV_StartScene::scene() {
    Scene* scene = Scene::create();
    if (ZRBgLayer* bg = ZRBgLayer::layerWithFile("ui_bg_kj.jpg")) scene->addChild(bg, 0);
    MLV_StartScene* layer = MLV_StartScene::create();
    if (!layer) return scene;
    scene->addChild(layer, 0);
    scene->addChild(layer->leftBottom_.get(), 0);
    scene->addChild(layer->middleBottom_.get(), 0);
    scene->addChild(layer->leftTop_.get(), 0);
    return scene;
}

MLV_StartScene* MLV_StartScene::create() {
    return createAutoreleased<MLV_StartScene>();
}

bool MLV_StartScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_StartScene");
    // The add methods below put their nodes into these layers, so all three have to be made first.
    leftBottom_ = Layer::create();
    middleBottom_ = Layer::create();
    leftTop_ = Layer::create();
    ZRUtilities::scaleLayerToLeftbottom(leftBottom_, ref_);
    ZRUtilities::scaleLayerToMiddleBottom(middleBottom_, ref_);
    ZRUtilities::scaleLayerToLeftTop(leftTop_, ref_, ZRUtilities::Fit::Corner);
    addTitle();
    addMusicSwitch();
    addStartButton();
    addGiftButton();
    addPortalButton();
    return true;
}

void MLV_StartScene::addTitle() {
    Sprite* title = Sprite::create("ui_yw.png");
    if (!title) return;
    float w = ref_.width, h = ref_.height;
    // In the 320 x 480 reference the title rests at (160, 364.8) and starts at y = 624, above the
    // top edge. Both jumps end where they began, at rest: the first dips 48 down, the second rises
    // 96.
    Vec2 rest(w * 0.5f, h * 0.76f);
    title->setPosition(w * 0.5f, h * 1.3f);
    leftBottom_->addChild(title, 2);
    // Drops in, dips and bounces.
    title->runAction(
        Sequence::create({MoveTo::create(0.5f, rest), JumpTo::create(0.3f, rest, -h * 0.1f, 1),
                          JumpTo::create(0.3f, rest, h * 0.2f, 1)}));
}

// Only picks the pictures that match the shared flag; it does not start or stop the music.
void MLV_StartScene::addMusicSwitch() {
    bool on = GameSharedService::getGameInstance()->musicOn;
    const char* const* pictures = on ? kMusicOn : kMusicOff;
    musicItem_ = ImageMenuItem::create(pictures[0], pictures[1],
                                       MenuItem::bind(this, &MLV_StartScene::toMusicMenuItem));
    if (!musicItem_) return;
    // With the anchor at the lower left, the menu's position is the button's lower left corner. A
    // button 50 high ends at (0, 430), its top on the upper edge, after sliding in from x = -64.
    musicItem_->setAnchorPoint({0, 0});
    Menu* menu = Menu::createWithItem(musicItem_);
    float itemH = musicItem_->getContentSize().height;
    menu->setPosition(ref_.width * -0.2f, ref_.height - itemH);
    leftTop_->addChild(menu, 0);
    menu->runAction(MoveTo::create(0.3f, Vec2(0, ref_.height - itemH)));
}

void MLV_StartScene::addStartButton() {
    startItem_ = ImageMenuItem::create("ui_start_1.png", "ui_start_2.png",
                                       MenuItem::bind(this, &MLV_StartScene::toStartMenuItem));
    if (!startItem_) return;
    Menu* menu = Menu::createWithItem(startItem_);
    // The menu moves and the button rides on it, from (320, 288) to (160, 201.6) in 0.3 s.
    menu->setPosition(ref_.width, ref_.height * 0.6f);
    leftBottom_->addChild(menu, 0);
    menu->runAction(MoveTo::create(0.3f, Vec2(ref_.width * 0.5f, ref_.height * 0.42f)));
}

void MLV_StartScene::addGiftButton() {
    giftItem_ = addMiniGameButton(middleBottom_);
    // The placing is done on the button's parent, so a button without one is left alone. A 60 x 50
    // button puts the parent at (30, 25).
    if (!giftItem_ || !giftItem_->getParent()) return;
    Size s = giftItem_->getContentSize();
    giftItem_->getParent()->setPosition(s.width / 2, s.height / 2);
}

void MLV_StartScene::addPortalButton() {
    // The handler captures this layer as a plain pointer, so the layer has to live as long as the
    // portal can be tapped.
    ControlButton* portal = createPortalButton([this] { openKipzoClick(nullptr); });
    if (!portal) return;
    Size p = portal->getContentSize();
    // Places the centre so that the full-size button ends at x = 320. A button 100 wide is centred
    // at 270; once settled at scale 0.8 its right edge is at 310.
    portal->setPosition(320 - p.width / 2, p.height / 2);
    middleBottom_->addChild(portal, 1);
}

void MLV_StartScene::toStartMenuItem(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    Director::instance().replaceScene(routes::mapScene());
}

void MLV_StartScene::toMusicMenuItem(Ref*) {
    GameSharedService* shared = GameSharedService::getGameInstance();
    AudioEngine& audio = AudioEngine::instance();
    // Checked before anything changes, so the flag and the music cannot switch without the
    // pictures following.
    if (!musicItem_) return;
    if (shared->musicOn) {
        audio.stopBackgroundMusic();
        musicItem_->setNormalImageFile(kMusicOff[0]);
        musicItem_->setSelectedImageFile(kMusicOff[1]);
        shared->musicOn = false;
    } else {
        audio.playBackgroundMusic("game.mp3", true);
        musicItem_->setNormalImageFile(kMusicOn[0]);
        musicItem_->setSelectedImageFile(kMusicOn[1]);
        shared->musicOn = true;
    }
}

void MLV_StartScene::openKipzoClick(Ref*) {
    PNSpread::openKipzoUrl();
}
