#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {
class Node;
class TouchSet;
}  // namespace engine

// Screen fitting and small utilities of the main game. Every screen is composed at a reference
// size and fitted into the design area, whose width is 320 and height follows the window.
class ZRUtilities {
public:
    static float calculateFitScaleTimes(const engine::Size& ref);
    static float calculateFillScaleTimes(const engine::Size& ref);
    // Anchor (0, 0), scale by the fit scale, and pin the ref-sized content to a side. On a
    // landscape or square window the frame is centred across the window instead, so a screen
    // reads as one piece; a layer that holds only what belongs in a window corner (a home or
    // back button) passes Fit::Corner and stays pinned there.
    enum class Fit { Frame, Corner };
    static void scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& ref);
    static void scaleLayerToRightbottom(engine::Node* layer, const engine::Size& ref);
    static void scaleLayerToLeftTop(engine::Node* layer, const engine::Size& ref);
    static void scaleLayerToRightTop(engine::Node* layer, const engine::Size& ref);
    static void scaleLayerToLeftbottom(engine::Node* layer, const engine::Size& ref, Fit fit);
    static void scaleLayerToRightbottom(engine::Node* layer, const engine::Size& ref, Fit fit);
    static void scaleLayerToLeftTop(engine::Node* layer, const engine::Size& ref, Fit fit);
    static void scaleLayerToRightTop(engine::Node* layer, const engine::Size& ref, Fit fit);
    static void scaleLayerToMiddleTop(engine::Node* layer, const engine::Size& ref);
    static void scaleLayerToMiddleBottom(engine::Node* layer, const engine::Size& ref);

    // The first touch of the set in `node`'s space.
    static engine::Vec2 getLocationByTouchesInNode(const engine::TouchSet& touches,
                                                   const engine::Node* node);
    static std::string convertIntToString(int n);
    static bool isGlVersionCorrect() { return true; }
    static bool isIpad() { return false; }
    static bool shouldShowHighRetinaImages() { return false; }

    // Renders the nodes, in order and in their places on screen, into a window-sized picture
    // without alpha at writable directory + fileName. False (and a log line) when it failed;
    // the file is written under a temporary name and renamed, so a reader never sees half.
    static bool saveScreenToFile(const std::string& fileName,
                                 const std::vector<engine::Node*>* nodes);
    // Asks the host to copy the current picture (named by "CAKE_PICTURE") into the album; once
    // the host answers that it has it, the file here is removed (see hostPictureDidSave).
    static void save(engine::Ref* sender);
    // Asks the host to mail "screen.png".
    static void mail(engine::Ref* sender);
    // writable directory + decimal "CAKE_PICTURE" + ".png"
    static std::string currentPicturePath();
};
