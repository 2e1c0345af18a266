#pragma once

#include "engine/core/RefArray.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

// The portal's nine dancing letters, in a row or on an arc over the node's origin; each pops in
// turn, 0.1 s apart, and the wave repeats every animStartDelay + 1.1 s.
class ZRKipzoSprite : public engine::Node {
public:
    static ZRKipzoSprite* create(float offsetAlpha, float radius, float animStartDelay);
    using Node::init;
    bool init(float offsetAlpha, float radius, float animStartDelay);
    const char* className() const override { return "ZRKipzoSprite"; }

    virtual float getRadius() const { return radius; }
    virtual void setRadius(float r) { radius = r; }
    virtual float getOffsetAlpha() const { return offsetAlpha; }
    virtual void setOffsetAlpha(float a) { offsetAlpha = a; }
    virtual float getAnimStartDelay() const { return animStartDelay; }
    virtual void setAnimStartDelay(float d) { animStartDelay = d; }

    const engine::RefArray<engine::Sprite>& letters() const { return letters_; }

protected:
    float radius = 0;
    float offsetAlpha = 0;
    float animStartDelay = 0;
    engine::RefArray<engine::Sprite> letters_;

    void layOut();
    void dance();
};
