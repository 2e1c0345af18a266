/*
 * Shows the finished picture and lets the player save it, mail it, doodle on it or leave. The
 * static scene() creates the display node, whose init() builds the layers, then hangs those layers
 * in the scene and moves the level's nodes under the picture node. Saving is asynchronous: a click
 * renders the file and asks the host, and a notification later brings the answer, with a time
 * limit in case none comes. The studio borrows the picture and doodle through the delegate
 * methods, so nodes change parents during a visit while the RefPtr members keep them alive.
 */
#include "game/flow/MLV_DisplayScene.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Fade.h"
#include "engine/actions/Move.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Rotate.h"
#include "engine/actions/Scale.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/NotificationCenter.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "engine/ui/Menu.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/HostServices.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/flow/PortalButton.h"

using namespace engine;

namespace {
struct BackgroundSpec {
    int finishedScene;
    const char* picture;
};
// 3 (the bathtub) never reaches this scene: the shower (4) follows it.
constexpr BackgroundSpec kBackgrounds[] = {{1, "ui_bg_2.jpg"},
                                           {2, "ui_bgd.jpg"},
                                           {4, "ui_bg_6.jpg"},
                                           {5, "ui_bg_7.jpg"},
                                           {6, "ui_bg_5.jpg"}};

constexpr Color3B kDrawDiscTint(241, 158, 194);
constexpr float kDrawDiscTurnSeconds = 4.0f;
constexpr float kPortalHeight = 0.78f;  // of the reference height
constexpr const char* kMailPicture = "screen.png";
constexpr int kSaveFeedbackZ = 2;  // over the buttons of the button layer
// Separate tags let the shake and the busy timer run on the save button together and be stopped
// one without the other.
constexpr int kSaveShakeTag = 0x5a7e;
constexpr int kSaveBusyTag = 0x5a7f;
constexpr float kShakeDistance = 6;
constexpr float kSparkleDistance = 64;
constexpr float kSparkleFanFrom = 100;  // degrees, anticlockwise from the right
constexpr float kSparkleFanTo = 350;

// Moves a node under a new parent at `z`, keeping its position values. A node that had a parent
// is cleaned up first: its actions and timers stop, and those of everything under it.
void reparent(Node* node, Node* parent, int z) {
    // Either node may be null, so callers can pass on optional nodes without checking them.
    if (!node || !parent) return;
    if (node->getParent()) node->cleanup();
    node->moveToParent(parent, z, false);
}

// The menu sits at its parent's origin, so an item's position can be given directly in the layer's
// coordinates. Callers check the item for null first.
Menu* menuWith(MenuItem* item) {
    Menu* menu = Menu::createWithItem(item);
    menu->setPosition(0, 0);
    return menu;
}

// A head-shake: left and right, then back to rest exactly at `home`.
Action* headShake(Vec2 home) {
    // The moves last 0.4 seconds in all. They aim at absolute points, so rounding or a start off
    // centre cannot leave the node away from `home`.
    Vec2 left = home - Vec2(kShakeDistance, 0), right = home + Vec2(kShakeDistance, 0);
    return Sequence::create({MoveTo::create(0.05f, left), MoveTo::create(0.1f, right),
                             MoveTo::create(0.1f, left), MoveTo::create(0.1f, right),
                             MoveTo::create(0.05f, home)});
}

float random01() {
    // drand48 gives values from 0 up to but not including 1, though narrowing to float can round
    // the very highest up to 1.
    return static_cast<float>(drand48());
}
}  // namespace

// A number without a table entry, such as 3, gives null. init() then leaves the background layer
// unset, which is why its users test it first.
const char* MLV_DisplayScene::backgroundForFinishedScene(int finishedScene) {
    for (const BackgroundSpec& b : kBackgrounds)
        if (b.finishedScene == finishedScene) return b.picture;
    return nullptr;
}

// The flag is ignored; both overloads build the same scene.
Scene* MLV_DisplayScene::scene(Node* pictureNode, RenderTexture* renderTexture, Node* overlayNode,
                               bool) {
    return scene(pictureNode, renderTexture, overlayNode);
}

Scene* MLV_DisplayScene::scene(Node* pictureNode, RenderTexture* renderTexture, Node* overlayNode) {
    Scene* scene = Scene::create();
    MLV_DisplayScene* display = create();
    if (!display) return scene;
    scene->addChild(display);
    // The layers are siblings of the display node, not its children. init() has already fitted
    // each one to the window, and under the display node they would also take on the scaling
    // applied to it below.
    if (display->backgroundLayer_) scene->addChild(display->backgroundLayer_.get());
    scene->addChild(display->contentLayer_.get());
    ZRUtilities::scaleLayerToRightbottom(display, display->reference_);
    Node* picture = display->pictureNode_.get();
    display->contentLayer_->addChild(picture, kPictureZ);
    reparent(pictureNode, picture, 1);
    if (renderTexture) {
        // The middle of the 320 by 480 reference, which is also the picture node's size, so the
        // texture lies centred on the picture.
        renderTexture->setPosition(160, 240);
        reparent(renderTexture, picture, 5);
    }
    reparent(overlayNode, picture, 5);
    scene->addChild(display->doneLayer_.get(), 3);
    scene->addChild(display->buttonLayer_.get(), 3);
    scene->addChild(display->starLayer_.get(), 11);
    return scene;
}

MLV_DisplayScene::~MLV_DisplayScene() {
    // The observer registered in init() captures `this`, so it must be gone before the object is.
    NotificationCenter::instance().removeAllObservers(this);
}

bool MLV_DisplayScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_DisplayScene");
    scheduleOnce(&MLV_DisplayScene::loadChartBoost, 1.2f);

    int finished = GameSharedService::getGameInstance()->finishedScene;
    if (const char* picture = backgroundForFinishedScene(finished))
        backgroundLayer_ = ZRBgLayer::layerWithFile(picture);
    // The layers must exist before addButtons() and startStar() run, because those add their nodes
    // to them.
    contentLayer_ = Layer::create();
    doneLayer_ = Layer::create();
    buttonLayer_ = Layer::create();
    starLayer_ = Layer::create();
    ZRUtilities::scaleLayerToRightbottom(contentLayer_.get(), reference_);
    ZRUtilities::scaleLayerToRightbottom(doneLayer_.get(), reference_);
    ZRUtilities::scaleLayerToLeftTop(buttonLayer_.get(), reference_);
    ZRUtilities::scaleLayerToLeftTop(starLayer_.get(), reference_);

    pictureNode_ = Node::create();
    pictureNode_->setContentSize(reference_);
    pictureNode_->setAnchorPoint({0.5f, 0.5f});
    pictureNode_->setPosition(160, 240);

    addButtons();
    doodleNode_ = Node::create();
    // Starts empty, so the first visit to the studio already has a doodle node to borrow.
    contentLayer_->addChild(doodleNode_.get(), kDoodleZ);
    for (int i = 0; i < kStarCount; ++i) startStar();

    // The message text is not used; pictureDidSave() asks lastPictureSaveSucceeded() for the
    // result.
    NotificationCenter::instance().addObserver(this, kPictureDidSaveNotification,
                                               [this](const std::string&) { pictureDidSave(); });
    return true;
}

void MLV_DisplayScene::loadChartBoost(float) {
    PNSpread::loadChartBoost();
}

void MLV_DisplayScene::addButtons() {
    float w = reference_.width, h = reference_.height;
    // Stays 0 when the save button cannot be created, and the mail button then moves into the
    // corner. With a save button 60 wide and a mail button 50 wide, the mail button's x is 320 -
    // 60 - 25 = 235.
    float saveWidth = 0;
    if (ImageMenuItem* save = ImageMenuItem::create(
            "ui_save_1.png", "ui_save_2.png",
            MenuItem::bind(this, &MLV_DisplayScene::screenshotsClickCallBack))) {
        Size s = save->getContentSize();
        saveWidth = s.width;
        // The resting point is remembered because the button's own position is off centre during a
        // shake, and the feedback pictures are placed here too.
        saveHome_ = Vec2(w - s.width / 2, h - s.height / 2);
        save->setPosition(saveHome_);
        buttonLayer_->addChild(menuWith(save));
        saveItem_ = save;
    }
    // Feedback has a node of its own, so clearing it with removeAllChildren() leaves the buttons
    // alone.
    saveFeedback_ = Node::create();
    buttonLayer_->addChild(saveFeedback_.get(), kSaveFeedbackZ);
    if (ImageMenuItem* mail =
            ImageMenuItem::create("ui_mail_1.png", "ui_mail_2.png",
                                  MenuItem::bind(this, &MLV_DisplayScene::emailClickCallBack))) {
        Size m = mail->getContentSize();
        mail->setPosition(w - saveWidth - m.width / 2, h - m.height / 2);
        buttonLayer_->addChild(menuWith(mail));
    }
    if (ImageMenuItem* done =
            ImageMenuItem::create("ui_done_1.png", "ui_done_2.png",
                                  MenuItem::bind(this, &MLV_DisplayScene::doneMenuCallBack))) {
        done->setPosition(w / 2, done->getContentSize().height / 2);
        doneLayer_->addChild(menuWith(done));
        doneItem_ = done;
    }
    addDrawButton();
    addPortalButton();
}

void MLV_DisplayScene::addDrawButton() {
    ImageMenuItem* draw =
        ImageMenuItem::create("ui_draw_button1.png", "ui_draw_button2.png",
                              MenuItem::bind(this, &MLV_DisplayScene::clickDrawButton));
    if (!draw) return;
    Size d = draw->getContentSize();
    Vec2 at(d.width / 2, reference_.height - d.height / 2);
    // The disc is optional decoration: without its picture the button still works. It is added
    // before the button so that it lies beneath it.
    if (Sprite* disc = Sprite::create("ui_draw_button_bg.png")) {
        disc->setColor(kDrawDiscTint);
        disc->setPosition(at);
        disc->runAction(RepeatForever::create(RotateBy::create(kDrawDiscTurnSeconds, 360)));
        buttonLayer_->addChild(disc);
    }
    draw->setPosition(at);
    buttonLayer_->addChild(menuWith(draw));
}

void MLV_DisplayScene::addPortalButton() {
    // openKipzoClick() ignores its sender, so null is fine here.
    ControlButton* portal = createPortalButton([this] { openKipzoClick(nullptr); });
    if (!portal) return;
    float p = portal->getContentSize().width;
    portal->setPosition(reference_.width - p / 2, reference_.height * kPortalHeight);
    buttonLayer_->addChild(portal, 1);
}

// Runs one twinkle at a random place. The last step of the sequence starts the next star, so the
// calls made in init() keep the number of stars steady without a timer. If the picture cannot be
// loaded, that chain ends.
void MLV_DisplayScene::startStar() {
    Sprite* star = Sprite::create("ui_gy.png");
    if (!star) return;
    star->setPosition(reference_.width * random01(), reference_.height * random01());
    star->setOpacity(0);
    star->setScale(0);
    float grow = random01(), fadeIn = random01(), shrink = random01(), fadeOut = random01();
    // A Spawn lasts as long as its longest part: with a growth of 0.3 and a fade of 0.8 seconds,
    // the star is full size at 0.3 and the pause begins at 0.8.
    star->runAction(Sequence::create(
        {Spawn::create({ScaleTo::create(grow, 1), FadeIn::create(fadeIn)}), DelayTime::create(0.1f),
         Spawn::create({ScaleTo::create(shrink, 0), FadeOut::create(fadeOut)}),
         CallFuncN::create([this](Node* done) {
             // A new star takes the place of the one that went out.
             startStar();
             // Comes last, because removing the star may release the action that holds this
             // closure.
             done->removeFromParent();
         })}));
    starLayer_->addChild(star);
}

// The number is only read here, so a stored 7 gives "7.png" each time, and saving again writes to
// the same name until the stored value changes.
std::string MLV_DisplayScene::getPicturePath() {
    int n = UserDefaults::instance().getIntegerForKey(GameKeys::kCakePicture);
    return ZRUtilities::convertIntToString(n) + ".png";
}

bool MLV_DisplayScene::renderPicture(const std::string& fileName) {
    std::vector<Node*> nodes;
    // The background goes first so that it is drawn beneath the content.
    if (backgroundLayer_) nodes.push_back(backgroundLayer_.get());
    nodes.push_back(contentLayer_.get());
    return ZRUtilities::saveScreenToFile(fileName, &nodes);
}

// The flag alone does not block: after an ask at 10.0 seconds this is true at 12.9 and false from
// 13.0, even if no answer has cleared the flag.
bool MLV_DisplayScene::isSaveAwaitingAnswer() const {
    return saveAwaitingAnswer_ && Director::instance().totalTime() - saveAskedAt_ < kSaveAnswerWait;
}

void MLV_DisplayScene::screenshotsClickCallBack(Ref*) {
    // While the host may still be copying the last picture, its file is not rewritten.
    if (isSaveAwaitingAnswer()) return;
    AudioEngine::instance().playEffect("main_button.wav");
    if (!renderPicture(getPicturePath())) {
        // Logged; there is nothing to hand to the album, and the child is told so.
        showPictureNotSaved();
        return;
    }
    // The ask is recorded before the host is called. An answer arriving during that call would
    // otherwise find a count of 0 and be dropped.
    saveAwaitingAnswer_ = true;
    saveAskedAt_ = Director::instance().totalTime();
    ++savesAsked_;
    setSaveBusy(true);
    ZRUtilities::save(this);
}

void MLV_DisplayScene::pictureDidSave() {
    saveAwaitingAnswer_ = false;
    setSaveBusy(false);
    // Only an answer to this scene's own ask is shown: a late one for an earlier screen's
    // picture would puzzle the child.
    if (savesAsked_ == 0) return;
    // The count can pass 1: an ask whose wait ran out is still counted when the player asks again,
    // and each answer then takes one off.
    --savesAsked_;
    if (lastPictureSaveSucceeded())
        showPictureSaved();
    else
        showPictureNotSaved();
}

void MLV_DisplayScene::setSaveBusy(bool busy) {
    if (!saveItem_) return;
    // Stops the timer of an earlier ask. Without this, an ask at 0 seconds answered at 1 and
    // followed by another at 1.5 would show the button as ready at 3, in the middle of the second
    // wait.
    saveItem_->stopActionByTag(kSaveBusyTag);
    // Only the look changes; the clicks themselves are turned away by isSaveAwaitingAnswer().
    saveItem_->setOpacity(busy ? kSaveBusyOpacity : 255);
    if (!busy) return;
    // A host that never answers frees the button after the wait: it looks ready again then.
    Action* ready = Sequence::create({DelayTime::create(static_cast<float>(kSaveAnswerWait)),
                                      CallFunc::create([this] { saveItem_->setOpacity(255); })});
    ready->setTag(kSaveBusyTag);
    saveItem_->runAction(ready);
}

void MLV_DisplayScene::showPictureSaved() {
    AudioEngine::instance().playEffect(kSavedSound);
    saveFeedback_->removeAllChildren();
    if (Sprite* tick = Sprite::create(kSavedBadge)) {
        tick->setPosition(saveHome_);
        tick->setScale(0);
        // What remains after the other steps: 1.5 - 0.2 - 0.1 - 0.3 = 0.9 seconds. The total has
        // to stay above 0.6, or the hold would be negative.
        float hold = kSavedFeedbackSeconds - 0.2f - 0.1f - 0.3f;
        tick->runAction(Sequence::create({EaseOut::create(ScaleTo::create(0.2f, 1.2f), 2),
                                          ScaleTo::create(0.1f, 1), DelayTime::create(hold),
                                          FadeOut::create(0.3f), RemoveSelf::create()}));
        saveFeedback_->addChild(tick, 1);
    }
    // Sparkles fly out of the button in a fan towards the middle of the screen (the button
    // sits in its top-right corner), growing and fading as they go.
    for (int i = 0; i < kSparkleCount; ++i) {
        Sprite* sparkle = Sprite::create("ui_gy.png");
        if (!sparkle) break;
        // The angles are spread evenly with both ends included: 8 sparkles are 250 / 7, about 35.7
        // degrees, apart, from 100 to 350. The count must be at least 2, as count - 1 is the
        // divisor.
        float degrees =
            kSparkleFanFrom + (kSparkleFanTo - kSparkleFanFrom) * i / (kSparkleCount - 1);
        float a = static_cast<float>(degrees * M_PI / 180);
        // Every second sparkle flies only 0.7 x 64 = 44.8 units, which gives the fan two rings.
        float reach = kSparkleDistance * (i % 2 ? 0.7f : 1.0f);
        Vec2 out(std::cos(a) * reach, std::sin(a) * reach);
        sparkle->setPosition(saveHome_);
        sparkle->setScale(0.5f);
        // The fade waits 0.4 seconds and takes 0.3, so it ends together with the 0.7 second flight
        // and growth, and then the sparkle removes itself.
        sparkle->runAction(Sequence::create(
            {Spawn::create({EaseOut::create(MoveBy::create(0.7f, out), 2),
                            ScaleTo::create(0.7f, 1.3f),
                            Sequence::create({DelayTime::create(0.4f), FadeOut::create(0.3f)})}),
             RemoveSelf::create()}));
        saveFeedback_->addChild(sparkle);
    }
}

void MLV_DisplayScene::showPictureNotSaved() {
    AudioEngine::instance().playEffect(kNotSavedSound);
    saveFeedback_->removeAllChildren();
    if (Sprite* face = Sprite::create(kNotSavedBadge)) {
        face->setPosition(saveHome_);
        face->setOpacity(0);
        // 1.4 - 0.1 - 0.3 leaves 1.0 second at full opacity.
        float hold = kNotSavedFeedbackSeconds - 0.1f - 0.3f;
        face->runAction(Sequence::create({FadeIn::create(0.1f), DelayTime::create(hold),
                                          FadeOut::create(0.3f), RemoveSelf::create()}));
        face->runAction(headShake(saveHome_));  // the face shakes with the button
        saveFeedback_->addChild(face, 1);
    }
    if (!saveItem_) return;
    saveItem_->stopActionByTag(kSaveShakeTag);
    // A shake stopped halfway leaves the button to one side, so it is put back before the next one
    // starts.
    saveItem_->setPosition(saveHome_);
    Action* shake = headShake(saveHome_);
    shake->setTag(kSaveShakeTag);
    saveItem_->runAction(shake);
}

void MLV_DisplayScene::emailClickCallBack(Ref*) {
    AudioEngine::instance().playEffect("main_button.wav");
    // Uses its own file name, so mailing does not overwrite the picture kept for the album. If
    // rendering fails, no mail is started.
    if (!renderPicture(kMailPicture)) return;
    ZRUtilities::mail(this);
}

void MLV_DisplayScene::clickDrawButton(Ref*) {
    AudioEngine::instance().playEffect("main_button.wav");
    // The studio borrows the picture through this layer and hands it back when it closes.
    if (Scene* studio = routes::drawScene(this)) Director::instance().pushScene(studio);
}

void MLV_DisplayScene::doneMenuCallBack(Ref*) {
    // Disabled at once, so a second tap cannot ask for the map scene again.
    if (doneItem_) doneItem_->setEnabled(false);
    AudioEngine::instance().playEffect("main_button.wav");
    Director::instance().replaceScene(routes::mapScene());
}

void MLV_DisplayScene::openKipzoClick(Ref*) {
    PNSpread::openKipzoUrl();
}

// Does more than return a node: it moves the background layer out of the scene into the picture
// node, behind the rest, so both are lent as one. didDoodleFinish() undoes the move.
Node* MLV_DisplayScene::backgroundNode(Node*) {
    reparent(backgroundLayer_.get(), pictureNode_.get(), kBackgroundInPictureZ);
    return pictureNode_.get();
}

// Null after a visit that brought no doodle back, so the borrower has to cope with having none.
Node* MLV_DisplayScene::coverDoodleNode(Node*) {
    return doodleNode_.get();
}

void MLV_DisplayScene::didDoodleFinish(Node* background, Node* doodle) {
    if (!background) return;
    // Keeps the doodle alive while the members are reassigned and nodes change parents, since
    // either step could drop its last other reference.
    RefPtr<Node> holdDoodle(doodle);
    pictureNode_ = background;
    Node* scene = getParent();
    // The background layer is lifted out of the picture only if it is still inside it. It returns
    // to the scene, where its low z puts it behind the content layer.
    if (backgroundLayer_ && backgroundLayer_->getParent() == background && scene)
        reparent(backgroundLayer_.get(), scene, kBackgroundInPictureZ);
    reparent(background, contentLayer_.get(), kPictureZ);
    background->setPosition(160, 240);
    if (!doodle) {
        // Nothing drawn comes back: no doodle until the next visit to the studio.
        if (doodleNode_ && doodleNode_->getParent() == contentLayer_.get())
            doodleNode_->removeFromParent();
        doodleNode_ = nullptr;
        return;
    }
    doodleNode_ = doodle;
    reparent(doodle, contentLayer_.get(), kDoodleZ);
    // Takes the position just given to the picture, 160, 240, so the drawing lines up with it.
    doodle->setPosition(pictureNode_->getPosition());
}
