#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "game/draw/QNSingleton.h"

namespace QuilloDraw {

struct DoubleColor {
    engine::Color3B outsideColor;
    engine::Color3B insideColor;
};

struct NormalPenFile {
    engine::Color3B color;
};

struct LightPenFile {
    engine::Color3B color;
};

struct DoubleColorPenFile {
    engine::Color3B outsideColor;
    engine::Color3B insideColor;
};

struct ChalkPenFile {
    engine::Color3B color;
};

struct StampFile {
    std::string fileName;  // a frame of "DrawResources/stamp/stamp.plist"
};

// The studio's fixed catalogue of colours, pen rows and stamps, built once from constants.
// Menus, the top bar and the canvas refer to its entries by index; every pen-file list has one
// row per palette entry, in palette order.
class ResourcesLoader {
public:
    const std::vector<engine::Color3B>& getUsedColors() const { return usedColors_; }
    const std::vector<DoubleColor>& getDoubleColors() const { return doubleColors_; }
    const std::vector<engine::Color3B>& getRandomColors() const { return randomColors_; }
    const std::vector<NormalPenFile>& getNormalPenFiles() const { return normalPenFiles_; }
    const std::vector<LightPenFile>& getLightPenFiles() const { return lightPenFiles_; }
    const std::vector<DoubleColorPenFile>& getDoubleColorPenFiles() const {
        return doubleColorPenFiles_;
    }
    const std::vector<ChalkPenFile>& getChalkPenFiles() const { return chalkPenFiles_; }
    const std::vector<StampFile>& getStampFiles() const { return stampFiles_; }

    // A random entry of the random colours, never the one returned by the previous call.
    const engine::Color3B& randomColor() const;

private:
    friend class QNSingleton<ResourcesLoader>;
    ResourcesLoader();

    std::vector<engine::Color3B> usedColors_;
    std::vector<DoubleColor> doubleColors_;
    std::vector<engine::Color3B> randomColors_;
    std::vector<NormalPenFile> normalPenFiles_;
    std::vector<LightPenFile> lightPenFiles_;
    std::vector<DoubleColorPenFile> doubleColorPenFiles_;
    std::vector<ChalkPenFile> chalkPenFiles_;
    std::vector<StampFile> stampFiles_;
};

}  // namespace QuilloDraw
