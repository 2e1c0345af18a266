/*
 * Gives the mini-games one static front for layout, device questions, coins and file paths, and
 * holds no data itself. Layout, touch and number calls pass their arguments unchanged to
 * ZRUtilities, so a change there reaches the mini-games as well. The path functions only join
 * text: they do not look for the file.
 */
#pragma once

#include <string>

#include "game/app/ZRUtilities.h"

// The mini-games' utilities: the fitting functions of ZRUtilities, the coin total, and the
// resource folders of each game.
class MiniGameUtil {
public:
    static float calculateFitScaleTimes(const engine::Size& ref) {
        return ZRUtilities::calculateFitScaleTimes(ref);
    }
    // ZRBgLayer scales its picture with this same function and kMiniGameSizeDevice, so content
    // scaled from that size stays in step with the background behind it.
    static float calculateFillScaleTimes(const engine::Size& ref) {
        return ZRUtilities::calculateFillScaleTimes(ref);
    }
    static void scaleLayerToLeftbottom(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToLeftbottom(l, r);
    }
    static void scaleLayerToRightbottom(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToRightbottom(l, r);
    }
    static void scaleLayerToLeftTop(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToLeftTop(l, r);
    }
    static void scaleLayerToRightTop(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToRightTop(l, r);
    }
    static void scaleLayerToMiddleTop(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToMiddleTop(l, r);
    }
    static void scaleLayerToMiddleBottom(engine::Node* l, const engine::Size& r) {
        ZRUtilities::scaleLayerToMiddleBottom(l, r);
    }
    static engine::Vec2 getLocationByTouchesInNode(const engine::TouchSet& t,
                                                   const engine::Node* n) {
        return ZRUtilities::getLocationByTouchesInNode(t, n);
    }
    static std::string convertIntToString(int n) { return ZRUtilities::convertIntToString(n); }
    // These three answers are fixed and ask nothing of the device, so code that branches on them
    // takes the same side on every screen.
    static bool isIpad() { return false; }
    static bool isPhoneRetina() { return false; }
    static bool shouldShowHighRetinaImages() { return false; }

    static int getTotalCoins();
    static void setTotalCoins(int coins);

    // The name is appended as it stands, so it brings its own extension and no leading slash:
    // "coin.png" gives "MiniGames/UICommon/coin.png". An empty name gives the folder with its
    // trailing slash.
    static std::string getUICommonPath(const std::string& name) {
        return "MiniGames/UICommon/" + name;
    }
    static std::string getBetFlyPath(const std::string& name) { return "MiniGames/BetFly/" + name; }
    static std::string getBirdFlyPath(const std::string& name) {
        return "MiniGames/BirdFly/" + name;
    }
    static std::string getBreakOutPath(const std::string& name) {
        return "MiniGames/BreakOut/" + name;
    }
    static std::string getCardMemoryPath(const std::string& name) {
        return "MiniGames/CardMemory/" + name;
    }
    // The folder's name is longer than the method's: "a.png" gives
    // "MiniGames/FindDifferences/a.png". Renaming a resource folder means changing the text here.
    static std::string getFindDiffPath(const std::string& name) {
        return "MiniGames/FindDifferences/" + name;
    }
    static std::string getFishingPath(const std::string& name) {
        return "MiniGames/Fishing/" + name;
    }
    static std::string getGetThingPath(const std::string& name) {
        return "MiniGames/GetThing/" + name;
    }
    static std::string getJumpPath(const std::string& name) { return "MiniGames/Jump/" + name; }
    static std::string getSortingPath(const std::string& name) {
        return "MiniGames/Sorting/" + name;
    }
    static std::string getWhackBooPath(const std::string& name) {
        return "MiniGames/WhackBoo/" + name;
    }
};
