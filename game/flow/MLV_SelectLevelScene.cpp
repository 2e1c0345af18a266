/*
 * Runs the level map: houses, mini-game stops and a car whose place on the road is kept in the
 * user defaults. Each onEnter compares the stored car position with the passed and unlocked flags,
 * then parks the car, drives it to the next stop, or drives it to the next house. A drive ends in
 * a callback that stores the new position before opening the stop's pop-up or the level intro.
 * Taps on open houses lead to the same intro, so targetIndex_ must be set just before
 * goToLevelScene. While the car moves, carMoving_ holds back both houses and stops.
 */
#include "game/flow/MLV_SelectLevelScene.h"

#include <cstdio>

#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Move.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/stage/Director.h"
#include "engine/stage/SceneTransition.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/GameSharedService.h"
#include "game/app/PNServices.h"
#include "game/app/SceneRoutes.h"
#include "game/app/ZRUtilities.h"
#include "game/flow/MLV_MiniGameTipLayer.h"
#include "game/flow/MLV_RoadEndLayer.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"

using namespace engine;

namespace {
// Everything below is in the map picture's own coordinates, scaled by s before use.
constexpr Vec2 kLevelPoints[MLV_SelectLevelScene::kLevelCount] = {
    {428, 704}, {266, 610}, {382, 488}, {348, 388}, {186, 280}};
// These points repeat the last waypoint of each stretch in kLevelUpPoints. Change both together: a
// drive to a stop ends on the waypoint, while the drive onward to the next house begins here, so a
// difference makes the car jump.
constexpr Vec2 kStopPoints[MLV_SelectLevelScene::kStopCount] = {
    {347, 650}, {286, 526}, {464, 452}, {268, 332}};
// Where a new player's car comes from before level 1.
constexpr Vec2 kStartPoint = {494, 732};
// The road: stretch n leads from house n to stop n over levelUpPointNum[n] waypoints.
constexpr Vec2 kLevelUpPoints[] = {{428, 704}, {347, 650}, {266, 610}, {204, 562}, {286, 526},
                                   {382, 488}, {464, 452}, {348, 388}, {268, 332}};
// The counts must add up to the number of waypoints: 2 + 3 + 2 + 2 = 9, so the stretches begin at
// indices 0, 2, 5 and 7.
constexpr int kLevelUpPointNum[MLV_SelectLevelScene::kStopCount] = {2, 3, 2, 2};
constexpr int kWaypointCount = sizeof kLevelUpPoints / sizeof kLevelUpPoints[0];
// Extra tap areas of the houses (x, y, width, height).
constexpr Rect kLevelRects[MLV_SelectLevelScene::kLevelCount] = {{123, 794, 274, 158},
                                                                 {0, 638, 170, 156},
                                                                 {404, 532, 232, 124},
                                                                 {0, 337, 190, 235},
                                                                 {294, 174, 240, 174}};

// The map picture's size, which the road is laid out on when the picture itself is missing.
constexpr Size kMapPictureSize = {320, 480};

constexpr float kCarFrameSeconds = 0.2f;
constexpr float kBlinkFrameSeconds = 0.2f;
// Car pictures: 1-4 driving downwards, 5-8 upwards, all facing left.
constexpr int kCarDownFirst = 1;
constexpr int kCarUpFirst = 5;
constexpr int kCarFrames = 4;

// Driving upwards takes n from kCarUpFirst to kCarUpFirst + kCarFrames - 1, that is 5 to 8.
std::string carPicture(int n) {
    return "ui_body_" + std::to_string(n) + ".png";
}

Rect scaled(const Rect& r, float s) {
    return Rect(r.origin.x * s, r.origin.y * s, r.size.width * s, r.size.height * s);
}

// A looping animation of whole pictures.
Action* loopOf(const std::vector<std::string>& pictures, float delay) {
    Animation* animation = Animation::create();
    for (const std::string& p : pictures) animation->addSpriteFrameWithFileName(p);
    // With no frames there is nothing to loop, so callers get null and must test for it before
    // running the action.
    if (animation->frameCount() == 0) return nullptr;
    animation->setDelayPerUnit(delay);
    Animate* animate = Animate::create(animation);
    return animate ? RepeatForever::create(animate) : nullptr;
}
}  // namespace

// The button layer and the colour layer are siblings of the map rather than its children, because
// init stretches the map unevenly to the window and children would be distorted with it.
Scene* MLV_SelectLevelScene::scene() {
    Scene* scene = Scene::create();
    MLV_SelectLevelScene* map = create();
    if (!map) {
        // Still a screen with a way out: the back key asks for the exit dialog.
        if (ZRKeyPadScence* keys = ZRKeyPadScence::create()) scene->addChild(keys, 0);
        return scene;
    }
    scene->addChild(map, 0);
    scene->addChild(map->leftTopLayer_.get(), 0);
    scene->addChild(map->colorLayer_.get(), 0);
    return scene;
}

MLV_SelectLevelScene::~MLV_SelectLevelScene() = default;

// Each level owns two consecutive pictures, the odd one closed and the even one open: level 3 uses
// 5 when closed and 6 when open.
std::string MLV_SelectLevelScene::housePicture(int level, bool open) {
    char name[32];
    std::snprintf(name, sizeof name, "ui_gk_%d.png", open ? 2 * level : 2 * level - 1);
    return name;
}

// Levels count from 1. A number out of range gives the first house's point instead of reading past
// the table.
Vec2 MLV_SelectLevelScene::levelPoint(int level) {
    if (level < 1 || level > kLevelCount) return kLevelPoints[0];
    return kLevelPoints[level - 1];
}

Vec2 MLV_SelectLevelScene::stopPoint(int stop) {
    if (stop < 1 || stop > kStopCount) return kStopPoints[0];
    return kStopPoints[stop - 1];
}

Vec2 MLV_SelectLevelScene::waypoint(int index) {
    if (index < 0 || index >= kWaypointCount) return kLevelUpPoints[0];
    return kLevelUpPoints[index];
}

// Adds up the lengths of the stretches before n, counted from 0. For n = 2 that is 2 + 3 = 5, and
// waypoint 5 is the third house. An n beyond the last stretch gives the full count, which is no
// valid waypoint.
int MLV_SelectLevelScene::levelUpPointArrayStartIndex(int n) {
    int sum = 0;
    for (int k = 0; k < n && k < kStopCount; ++k) sum += kLevelUpPointNum[k];
    return sum;
}

bool MLV_SelectLevelScene::init() {
    if (!ZRSceneBase::init()) return false;
    PNAD::logFlurryEvent("MLV_SelectLevelScene");
    setTouchEnabled(true);

    // Halves the table coordinates to fit the map's own size: the first house at (428, 704) lands
    // at (214, 352) on a 320 x 480 map.
    s_ = 0.5f;
    carMoving_ = false;
    targetLevel_ = 0;
    reachedWaypoints_ = 0;
    reference_ = Size(320, 480);
    // Must be read before initStops, which uses it to decide which stops can be tapped.
    maxLevelPassed_ = getMaxLevelPassed();

    leftTopLayer_ = Layer::create();
    ZRUtilities::scaleLayerToLeftTop(leftTopLayer_.get(), reference_, ZRUtilities::Fit::Corner);
    colorLayer_ = ColorLayer::create(Color4B(0, 0, 0, 0));

    background_ = Sprite::create("ui_bg_1.jpg");
    if (!background_) {
        // Logged by the loader; the road, houses and car keep their places on a blank map.
        background_ = Sprite::create();
        // The stretch below divides by this size, and a sprite without a picture has none of its
        // own to offer.
        background_->setContentSize(kMapPictureSize);
    }
    background_->setAnchorPoint({0, 0});
    background_->setPosition(0, 0);
    addChild(background_);
    // Stretched to fill the window exactly, whatever its aspect ratio.
    Size win = Director::instance().winSize();
    Size picture = background_->getContentSize();
    setAnchorPoint({0, 0});
    // Width and height get separate factors. A 320 x 480 map in a 640 x 1200 window is scaled by 2
    // across and 2.5 up, and houses, stops and car follow as descendants.
    setScale(win.width / picture.width, win.height / picture.height);
    setPosition(0, 0);

    initLevels();
    initStops();
    initButton();
    initCar();
    return true;
}

void MLV_SelectLevelScene::initLevels() {
    for (int level = 1; level <= kLevelCount; ++level) {
        // The base is only a tap target; its child shows the house. Without its picture the
        // house's tap area still answers.
        Sprite* base = Sprite::create(housePicture(level, true));
        // An empty base still carries the tag and the position, which the blinking, the refresh
        // and the tap test all look up.
        if (!base) base = Sprite::create();
        base->setPosition(kLevelPoints[level - 1] * s_);
        base->setOpacity(0);
        background_->addChild(base, 2, kHouseTagBase + level - 1);
        houses_.add(base);
        // House 1 is open from the start; house n opens with the mini-game flag of stop n - 1, not
        // with the passing of level n - 1.
        bool open = level == 1 || bMiniGameLevelUnlocked(level - 1);
        Sprite* face = Sprite::create(housePicture(level, open));
        if (face) {
            Size b = base->getContentSize();
            face->setPosition(b.width / 2, b.height / 2);
            base->addChild(face, 0, kHouseFaceTag);
        }
        if (!open) closedHouses_.add(base);
    }
}

void MLV_SelectLevelScene::initStops() {
    stopMenu_ = Menu::create();
    stopMenu_->setPosition(0, 0);
    stopMenu_->setAnchorPoint({0, 0});
    background_->addChild(stopMenu_, 2);
    for (int n = 1; n <= kStopCount; ++n) {
        ImageMenuItem* item =
            ImageMenuItem::create("ui_gkt_1.png", "ui_gkt_1.png", "ui_gkt_2.png",
                                  MenuItem::bind(this, &MLV_SelectLevelScene::miniItemSelected));
        if (!item) continue;
        item->setPosition(kStopPoints[n - 1] * s_);
        stopMenu_->addChild(item, 1, kHouseTagBase + n - 1);
        stopItems_.add(item);
        // Stop n answers once level n is passed. With two levels passed, stops 1 and 2 stay
        // enabled and stop 3 (2 >= 2) is switched off.
        if (n - 1 >= maxLevelPassed_) item->setEnabled(false);
    }
}

void MLV_SelectLevelScene::initButton() {
    ImageMenuItem* home = ImageMenuItem::create(
        "anniu8.png", "anniu9.png", MenuItem::bind(this, &MLV_SelectLevelScene::clickHome));
    if (!home) return;
    Size h = home->getContentSize();
    // Starts beyond the left edge; onEnter slides it into the corner after a short delay.
    home->setPosition(-h.width, reference_.height - h.height / 2);
    Menu* menu = Menu::createWithItem(home);
    menu->setPosition(0, 0);
    leftTopLayer_->addChild(menu);
    homeItem_ = home;
}

void MLV_SelectLevelScene::initCar() {
    // Without its picture the car drives invisibly, so it still arrives and opens the intro.
    car_ = Sprite::create(carPicture(kCarDownFirst));
    if (!car_) car_ = Sprite::create();
    // The car is placed by the middle of its bottom edge, so that edge rests on the road points.
    car_->setAnchorPoint({0.5f, 0});
    car_->setPosition(kLevelUpPoints[0] * s_);
    background_->addChild(car_, 2);
}

// Also runs when a scene pushed over the map is popped, so progress made there is picked up here
// and moves the car on. The cases are tested in order: all levels passed, car at a house, car
// waiting at a stop, and otherwise a drive to the next house.
void MLV_SelectLevelScene::onEnter() {
    ZRSceneBase::onEnter();
    if (homeItem_) {
        Size h = homeItem_->getContentSize();
        homeItem_->runAction(Sequence::create(
            {DelayTime::create(0.9f),
             MoveTo::create(0.3f, Vec2(h.width / 2, reference_.height - h.height / 2))}));
    }
    int passed = getMaxLevelPassed();
    // Must come before the car is placed: displayCarwithOutMove reads the maxLevelPassed_
    // refreshed here.
    refreshlevels();
    if (passed == kLevelCount) {
        displayCarwithOutMove();
        celebrateRoadEnd();
        return;
    }
    int l = carIndex();
    if (l >= 1 && l <= kLevelCount) {
        // The car leaves a house only when that house's level is the highest passed. With l = 2
        // and two levels passed it drives to stop 2 (target 3); with l = 3 and two passed it waits
        // at house 3, which blinks.
        if (passed == l)
            carMoveToMiniGame(l + 1);
        else
            displayCarwithOutMove();
        return;
    }
    // At a stop whose mini-game flag is still unset the car stays put; the stop's button can open
    // the pop-up again.
    if (l > 10 && !bMiniGameLevelUnlocked(passed)) {
        displayCarInMiniGamewithOutMove();
        return;
    }
    // Reached with no valid stored position, as for a new player, or from a stop whose flag is
    // set. With two levels passed the car heads for house 3.
    carStartMove(passed + 1);
}

// Searches from the top and returns the highest level flagged as passed, even if a lower one is
// not; 0 means none.
int MLV_SelectLevelScene::getMaxLevelPassed() {
    UserDefaults& store = UserDefaults::instance();
    for (int level = kLevelCount; level >= 1; --level)
        if (store.getBoolForKey(GameKeys::kLevelPassed[level - 1])) return level;
    return 0;
}

bool MLV_SelectLevelScene::bMiniGameLevelUnlocked(int n) {
    // onEnter may ask with 0 when no level is passed; that counts as locked and keeps the index
    // inside the key table.
    if (n < 1 || n > kStopCount) return false;
    return UserDefaults::instance().getBoolForKey(GameKeys::kLevelMini[n - 1]);
}

// Decodes the stored position: 1 to 5 is a house, 11 to 14 is stop 1 to 4. Anything else,
// including a value never stored, becomes 0, so callers need not guard against stray numbers.
int MLV_SelectLevelScene::carIndex() {
    int l = UserDefaults::instance().getIntegerForKey(GameKeys::kLevelIndexCarIn);
    bool atHouse = l >= 1 && l <= kLevelCount;
    bool atStop = l >= 11 && l <= 10 + kStopCount;
    return atHouse || atStop ? l : 0;
}

void MLV_SelectLevelScene::storeCarIndex(int value) {
    UserDefaults& store = UserDefaults::instance();
    store.setIntegerForKey(GameKeys::kLevelIndexCarIn, value);
    store.flush();
}

// Brings house pictures, the closed list and the stops into line with the stored flags. House 1 is
// left out since it never closes.
void MLV_SelectLevelScene::refreshlevels() {
    closedHouses_.clear();
    for (int level = 2; level <= kLevelCount; ++level) {
        Node* base = background_->getChildByTag(kHouseTagBase + level - 1);
        if (!base) continue;
        bool open = bMiniGameLevelUnlocked(level - 1);
        if (auto* face = dynamic_cast<Sprite*>(base->getChildByTag(kHouseFaceTag)))
            face->setTexture(TextureCache::instance().addImage(housePicture(level, open)));
        if (!open) closedHouses_.add(static_cast<Sprite*>(base));
    }
    maxLevelPassed_ = getMaxLevelPassed();
    int n = 1;
    for (MenuItem* item : stopItems_) {
        // A stop disappears once its flag is set, as the house behind it is then open.
        item->setVisible(!bMiniGameLevelUnlocked(n));
        item->setEnabled(n - 1 < maxLevelPassed_);
        ++n;
    }
}

void MLV_SelectLevelScene::celebrateRoadEnd() {
    UserDefaults& store = UserDefaults::instance();
    Node* scene = getParent();
    // The stored flag makes the celebration play once only, although onEnter comes here on every
    // entry after the last level.
    if (!scene || store.getBoolForKey(GameKeys::kRoadEndShown)) return;
    Node* lastHouse = background_->getChildByTag(kHouseTagBase + kLevelCount - 1);
    MLV_RoadEndLayer* party = MLV_RoadEndLayer::create(lastHouse, [this] {
        // The stops answer again once it is over (the houses never heard its taps).
        if (stopMenu_) stopMenu_->setEnabled(!carMoving_);
    });
    if (!party) return;
    // Stored only after the layer exists, so a failed creation leaves the celebration for the next
    // entry.
    store.setBoolForKey(GameKeys::kRoadEndShown, true);
    store.flush();
    // The celebration's touch priority lets menus answer first, so without this a tap meant to
    // skip it could open a stop's pop-up.
    if (stopMenu_) stopMenu_->setEnabled(false);
    scene->addChild(party, kRoadEndZOrder);
}

void MLV_SelectLevelScene::setCarMoving(bool moving) {
    carMoving_ = moving;
    // Taps on the stops wait for the car as well.
    if (stopMenu_) stopMenu_->setEnabled(!moving);
}

// Picks the picture set by vertical direction and mirrors the car when it heads right. From (286,
// 526) to (382, 488) it uses pictures 1 to 4, flipped.
void MLV_SelectLevelScene::orientCar(Vec2 from, Vec2 to, bool driving) {
    if (!car_) return;
    if (from.x == to.x || from.y == to.y) return;  // no stretch of this map runs straight
    int first = to.y < from.y ? kCarDownFirst : kCarUpFirst;
    car_->setScaleX(to.x < from.x ? 1 : -1);
    // This stops a running move too, so orientCar has to be called before driveCar, never after.
    car_->stopAllActions();
    if (driving) {
        std::vector<std::string> frames;
        for (int k = 0; k < kCarFrames; ++k) frames.push_back(carPicture(first + k));
        if (Action* loop = loopOf(frames, kCarFrameSeconds)) car_->runAction(loop);
    } else if (Texture* t = TextureCache::instance().addImage(carPicture(first))) {
        car_->setTexture(t);
    }
}

// Moves the car in a straight line, alongside the frame loop from orientCar, then calls `arrived`.
// The loop has no end of its own, so each arrival callback must stop the car's actions.
void MLV_SelectLevelScene::driveCar(Vec2 to, void (MLV_SelectLevelScene::*arrived)()) {
    car_->runAction(Sequence::create({MoveTo::create(kDriveSeconds, to),
                                      CallFunc::create([this, arrived] { (this->*arrived)(); })}));
    setCarMoving(true);
}

// Marks the house the player should go to by alternating its open and closed pictures. The old
// loop is stopped first so that repeated calls do not stack.
void MLV_SelectLevelScene::blinkHouse(int level) {
    Node* base = background_->getChildByTag(kHouseTagBase + level - 1);
    auto* face = base ? dynamic_cast<Sprite*>(base->getChildByTag(kHouseFaceTag)) : nullptr;
    if (!face) return;
    face->stopAllActions();
    if (Action* blink =
            loopOf({housePicture(level, true), housePicture(level, false)}, kBlinkFrameSeconds))
        face->runAction(blink);
}

void MLV_SelectLevelScene::carStartMove(int targetLevel) {
    if (targetLevel < 1 || targetLevel > kLevelCount || !car_) return;
    targetIndex_ = targetLevel - 1;
    targetLevel_ = targetLevel;
    blinkHouse(targetLevel);
    // Any stored position counts as coming from the stop before the target: target 3 starts at
    // kStopPoints[1], which is stop 2. Without one, or for level 1, the car comes in from
    // kStartPoint.
    bool fromStop = carIndex() != 0 && targetLevel >= 2;
    Vec2 origin = (fromStop ? kStopPoints[targetLevel - 2] : kStartPoint) * s_;
    Vec2 destination = kLevelPoints[targetLevel - 1] * s_;
    car_->setPosition(origin);
    car_->setVisible(true);
    orientCar(origin, destination, true);
    driveCar(destination, &MLV_SelectLevelScene::carAutoMoveToTargetCall);
}

void MLV_SelectLevelScene::carAutoMoveToTargetCall() {
    car_->stopAllActions();
    // Released before the scene change, so that the map still takes taps if no intro can be made.
    setCarMoving(false);
    storeCarIndex(targetLevel_);
    goToLevelScene();
}

// `target` is the house after the stop, so 3 means stretch 1, from house 2 to stop 2. This only
// starts the first leg; the callback drives the remaining ones.
void MLV_SelectLevelScene::carMoveToMiniGame(int target) {
    int stretch = target - 2;
    if (stretch < 0 || stretch >= kStopCount || !car_) return;
    targetIndex_ = stretch;
    reachedWaypoints_ = 0;
    int start = levelUpPointArrayStartIndex(stretch);
    Vec2 origin = kLevelUpPoints[start] * s_;
    Vec2 destination = kLevelUpPoints[start + 1] * s_;
    car_->setPosition(origin);
    car_->setVisible(true);
    orientCar(origin, destination, true);
    driveCar(destination, &MLV_SelectLevelScene::carMoveToMiniGameCallBack);
}

void MLV_SelectLevelScene::carMoveToMiniGameCallBack() {
    int stretch = targetIndex_;
    ++reachedWaypoints_;
    car_->stopAllActions();
    // The starting waypoint is not counted as reached, hence the + 1. Stretch 1 has three
    // waypoints from index 2: after the first leg 2 >= 3 fails and the car goes on to index 4;
    // after the second 3 >= 3 ends the drive.
    if (reachedWaypoints_ + 1 >= kLevelUpPointNum[stretch]) {
        setCarMoving(false);
        // Stops are stored from 11 up, so stretch 1 becomes 12, while the pop-up takes the stop
        // number counted from 1, here 2.
        storeCarIndex(stretch + 11);
        Node* scene = Director::instance().getRunningScene();
        if (!scene) scene = getParent();
        if (scene) {
            if (MLV_MiniGameTipLayer* tip = MLV_MiniGameTipLayer::create(stretch + 1))
                scene->addChild(tip, 10);
        }
        return;
    }
    int next = levelUpPointArrayStartIndex(stretch) + reachedWaypoints_ + 1;
    Vec2 destination = kLevelUpPoints[next] * s_;
    orientCar(car_->getPosition(), destination, true);
    driveCar(destination, &MLV_SelectLevelScene::carMoveToMiniGameCallBack);
}

// Parks the car at its house, facing as if it had just come from the stop before. A stored stop
// (11 to 14) is taken as the last house, which happens when all levels are passed. With nothing
// stored the car keeps its present place.
void MLV_SelectLevelScene::displayCarwithOutMove() {
    int l = carIndex();
    if (l < 1 || !car_) return;
    int level = l > kLevelCount ? kLevelCount : l;
    // Once all levels are passed there is no next house to point out, so nothing blinks.
    if (maxLevelPassed_ != kLevelCount) blinkHouse(level);
    Vec2 at = kLevelPoints[level - 1] * s_;
    Vec2 from = (level == 1 ? kStartPoint : kStopPoints[level - 2]) * s_;
    car_->setPosition(at);
    car_->setVisible(true);
    orientCar(from, at, false);
}

void MLV_SelectLevelScene::displayCarInMiniGamewithOutMove() {
    int stretch = carIndex() - 11;
    if (stretch < 0 || stretch >= kStopCount || !car_) return;
    // Last waypoint of the stretch: for stretch 1 that is 2 + 3 - 1 = 4. The one before it gives
    // the direction the car faces.
    int last = levelUpPointArrayStartIndex(stretch) + kLevelUpPointNum[stretch] - 1;
    Vec2 at = kLevelUpPoints[last] * s_;
    car_->setPosition(at);
    car_->setVisible(true);
    orientCar(kLevelUpPoints[last - 1] * s_, at, false);
}

// Opens the intro for targetIndex_ + 1. carMoveToMiniGame stores a stretch in the same field, so
// callers set or keep a house index there first.
void MLV_SelectLevelScene::goToLevelScene() {
    int level = targetIndex_ + 1;
    GameSharedService::getGameInstance()->setCharactor(level);
    Scene* intro = MLV_SelectLevelTipLayer::scene(level);
    SceneTransition* move =
        intro ? SceneTransition::create(SceneTransition::Kind::MoveInFromBottom, 0.2f, intro)
              : nullptr;
    if (!move) {
        ENGINE_WARN("level map: no intro for level %d", level);
        return;
    }
    Director::instance().replaceScene(move);
}

void MLV_SelectLevelScene::clickHome(Ref*) {
    AudioEngine::instance().playEffect("sub_button.wav");
    Director::instance().replaceScene(routes::startScene());
}

void MLV_SelectLevelScene::miniItemSelected(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    Node* scene = Director::instance().getRunningScene();
    if (!item || !scene) return;
    // Undoes the tag given in initStops; the 99 fits only while kHouseTagBase is 100, so that tag
    // 101 gives stop 2.
    if (MLV_MiniGameTipLayer* tip = MLV_MiniGameTipLayer::create(item->getTag() - 99))
        scene->addChild(tip, 10);
}

void MLV_SelectLevelScene::touchesBegan(TouchSet& touches, Event*) {
    if (carMoving_ || !background_) return;
    Vec2 p = ZRUtilities::getLocationByTouchesInNode(touches, background_);
    for (int level = 1; level <= kLevelCount; ++level) {
        Node* base = background_->getChildByTag(kHouseTagBase + level - 1);
        if (!base) continue;
        // Houses open in road order, so the first closed one ends the search and those after it
        // are not tested.
        if (closedHouses_.contains(static_cast<Sprite*>(base))) return;
        bool hit = base->boundingBox().containsPoint(p) ||
                   scaled(kLevelRects[level - 1], s_).containsPoint(p);
        if (!hit) continue;
        targetIndex_ = level - 1;
        // At house 3 this lets houses 1 to 3 open (indices 0 to 2). At a stop the stored 11 or
        // more admits every open house, and with 0 none answers.
        if (targetIndex_ < carIndex()) goToLevelScene();
        return;
    }
}
