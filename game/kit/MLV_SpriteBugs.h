#pragma once

#include <string>

#include "engine/scene/Sprite.h"

// A bug crawling round the sink, with the track it runs and whether it is still alive.
class MLV_SpriteBugs : public engine::Sprite {
public:
    // Null (and one log line from the texture cache) when the picture cannot be loaded.
    static MLV_SpriteBugs* create(const std::string& fileName);
    const char* className() const override { return "MLV_SpriteBugs"; }

    // Alive and counted as work left; cleared when it is sprayed.
    void setShow(bool s) { show = s; }
    bool getShow() const { return show; }

    // Which mirror-image track it runs: 0 for a bug drawn flipped vertically, 1 for an
    // unflipped one.
    int runDirection = 0;
    // Base heading in degrees; the bug's rotation is its negative.
    float headingAngle = 0;

protected:
    MLV_SpriteBugs() = default;

    bool show = true;
};
