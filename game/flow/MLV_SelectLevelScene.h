#pragma once

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/app/ZRSceneBase.h"

// The level map: five houses along a road, a mini-game stop between each pair, and the car
// that drives itself to the next open place when the map is entered. Progress lives only in
// the store; the map rebuilds from the keys when made and re-reads them when entered.
class MLV_SelectLevelScene : public ZRSceneBase {
public:
    static constexpr int kLevelCount = 5;
    static constexpr int kStopCount = 4;
    static constexpr int kHouseTagBase = 100;  // house L: 100 + L - 1; stop n: 100 + n - 1
    static constexpr int kHouseFaceTag = 10;   // the house's picture, child of its tap target
    static constexpr float kDriveSeconds = 1.2f;
    // The celebration at the end of the road: over the map's layers, under the stop pop-up.
    static constexpr int kRoadEndZOrder = 5;

    // The map layer, its left-top layer and its transparent colour layer.
    static engine::Scene* scene();
    static MLV_SelectLevelScene* create() {
        return engine::createAutoreleased<MLV_SelectLevelScene>();
    }
    bool init() override;
    ~MLV_SelectLevelScene() override;
    const char* className() const override { return "MLV_SelectLevelScene"; }
    void onEnter() override;

    // 5 when "LEVEL_5_PASSED", else 4 ... 1, else 0; only the highest key found counts.
    int getMaxLevelPassed();
    // The key of stop n (1-4); false for any other n.
    bool bMiniGameLevelUnlocked(int n);
    // The first waypoint of stretch n (0-based): the sum of the counts before it.
    static int levelUpPointArrayStartIndex(int n);
    // Opens the intro of the target level over a 0.2 s move in from the bottom.
    void goToLevelScene();
    void clickHome(engine::Ref* sender);
    void miniItemSelected(engine::Ref* item);

    void touchesBegan(engine::TouchSet& touches, engine::Event* event) override;

    engine::Layer* getLeftTopLayer() const { return leftTopLayer_.get(); }
    engine::Layer* getColorLayer() const { return colorLayer_.get(); }
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getCar() const { return car_; }
    engine::MenuItem* getHomeItem() const { return homeItem_; }
    engine::Menu* getStopMenu() const { return stopMenu_; }
    const engine::RefArray<engine::Sprite>& getHouses() const { return houses_; }
    const engine::RefArray<engine::Sprite>& getClosedHouses() const { return closedHouses_; }
    const engine::RefArray<engine::MenuItem>& getStopItems() const { return stopItems_; }
    bool isCarMoving() const { return carMoving_; }
    int getTargetIndex() const { return targetIndex_; }

    // Picture of house L, open or closed.
    static std::string housePicture(int level, bool open);
    // Map points (art coordinates, before the scale).
    static engine::Vec2 levelPoint(int level);
    static engine::Vec2 stopPoint(int stop);
    static engine::Vec2 waypoint(int index);

private:
    void initLevels();
    void initStops();
    void initButton();
    void initCar();
    void refreshlevels();
    // The first time the map is entered with every level passed: the celebration, once.
    void celebrateRoadEnd();

    // "LevelIndexCarIn", with anything outside 0, 1-5 and 11-14 read as 0.
    int carIndex();
    void storeCarIndex(int value);

    void carStartMove(int targetLevel);
    void carAutoMoveToTargetCall();
    void carMoveToMiniGame(int target);
    void carMoveToMiniGameCallBack();
    void displayCarwithOutMove();
    void displayCarInMiniGamewithOutMove();

    // Picture pair and flip for a drive from `from` to `to`; animated while driving.
    void orientCar(engine::Vec2 from, engine::Vec2 to, bool driving);
    void driveCar(engine::Vec2 to, void (MLV_SelectLevelScene::*arrived)());
    void setCarMoving(bool moving);
    void blinkHouse(int level);

    float s_ = 0.5f;
    engine::Size reference_{320, 480};
    bool carMoving_ = false;
    int targetIndex_ = 0;
    int targetLevel_ = 0;
    int reachedWaypoints_ = 0;
    int maxLevelPassed_ = 0;

    engine::RefPtr<engine::Layer> leftTopLayer_;
    engine::RefPtr<engine::Layer> colorLayer_;
    engine::Sprite* background_ = nullptr;  // children while attached
    engine::Sprite* car_ = nullptr;
    engine::Menu* stopMenu_ = nullptr;
    engine::MenuItem* homeItem_ = nullptr;
    engine::RefArray<engine::Sprite> houses_;
    engine::RefArray<engine::Sprite> closedHouses_;
    engine::RefArray<engine::MenuItem> stopItems_;
};
