#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"

namespace engine {

// Shows part of a sprite as a bar. The shown part is a box of the sprite's fractions [0, 1]^2
// that grows from the mid-point as the percentage goes from 0 to 100, along the axes the
// change rate names: mid-point (0, 0) with rate (1, 0) grows from the left edge to the right,
// full height throughout. The box is pushed back inside the sprite when the mid-point would
// carry it out. Colour and opacity are the sprite's, times what the ancestors pass down.
class ProgressBar : public Node {
public:
    // Null (with a log line) for a null sprite.
    static ProgressBar* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    const char* className() const override { return "ProgressBar"; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    // Clamped to [0, 100].
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return rate_; }
    // The shown box in fractions of the sprite: lower-left and upper-right.
    void shownFractions(Vec2& lower, Vec2& upper) const;

    void setColor(const Color3B& c) override;
    void setOpacity(uint8_t opacity) override;
    bool cascadesOpacity() const override { return false; }
    void draw(Renderer& renderer, const Affine& toWorld) override;

private:
    RefPtr<Sprite> sprite_;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
};

}  // namespace engine
