#pragma once

#include <string>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"

namespace QuilloDraw {

// What the canvas draws with: a description only (pictures, colours and spacing live in the
// canvas). The type is fixed when the brush is made.
class Brush : public engine::Ref {
public:
    enum BrushType {
        kNormalPen = 0,
        kLightPen = 1,
        kDoubleColorPen = 2,
        kChalkPen = 3,
        kRandomColorPen = 4,
        kStamp = 5,
        kEraser = 6,
    };

    bool init() { return true; }

    virtual float getScale() const { return scale_; }
    virtual void setScale(float scale) { scale_ = scale; }
    virtual int getBrushType() const { return brushType_; }

protected:
    explicit Brush(int type) : brushType_(type) {}

private:
    float scale_ = 1.0f;
    int brushType_;
};

class NormalPen : public Brush {
public:
    static NormalPen* create() { return engine::createAutoreleased<NormalPen>(); }
    NormalPen() : Brush(kNormalPen) {}

    virtual engine::Color3B getColor() const { return color_; }
    virtual void setColor(engine::Color3B color) { color_ = color; }

private:
    engine::Color3B color_;
};

// A solid core with a faint wide glow, and a centre line drawn on the overlay.
class LightPen : public Brush {
public:
    static LightPen* create() { return engine::createAutoreleased<LightPen>(); }
    LightPen() : Brush(kLightPen) {}

    virtual engine::Color3B getMainColor() const { return mainColor_; }
    virtual void setMainColor(engine::Color3B color) { mainColor_ = color; }
    virtual engine::Color3B getShadowColor() const { return shadowColor_; }
    virtual void setShadowColor(engine::Color3B color) { shadowColor_ = color; }
    virtual engine::Color3B getCenterColor() const { return centerColor_; }
    virtual void setCenterColor(engine::Color3B color) { centerColor_ = color; }

private:
    engine::Color3B mainColor_, shadowColor_, centerColor_;
};

// A band in the outside colour twice as wide as the inside line on the overlay above it.
class DoubleColorPen : public Brush {
public:
    static DoubleColorPen* create() { return engine::createAutoreleased<DoubleColorPen>(); }
    DoubleColorPen() : Brush(kDoubleColorPen) {}

    virtual engine::Color3B getOutsideColor() const { return outsideColor_; }
    virtual void setOutsideColor(engine::Color3B color) { outsideColor_ = color; }
    virtual engine::Color3B getInsideColor() const { return insideColor_; }
    virtual void setInsideColor(engine::Color3B color) { insideColor_ = color; }

private:
    engine::Color3B outsideColor_, insideColor_;
};

class ChalkPen : public Brush {
public:
    static ChalkPen* create() { return engine::createAutoreleased<ChalkPen>(); }
    ChalkPen() : Brush(kChalkPen) {}

    virtual engine::Color3B getColor() const { return color_; }
    virtual void setColor(engine::Color3B color) { color_ = color; }

private:
    engine::Color3B color_;
};

// Takes a fresh catalogue colour at every touch event.
class RandomColorPen : public Brush {
public:
    static RandomColorPen* create() { return engine::createAutoreleased<RandomColorPen>(); }
    RandomColorPen() : Brush(kRandomColorPen) {}
};

// One picture placed once per touch.
class Stamp : public Brush {
public:
    static Stamp* create() { return engine::createAutoreleased<Stamp>(); }
    Stamp() : Brush(kStamp) {}

    // The name of a sprite frame.
    virtual std::string getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& name) { fileName_ = name; }

private:
    std::string fileName_;
};

class Eraser : public Brush {
public:
    static Eraser* create() { return engine::createAutoreleased<Eraser>(); }
    Eraser() : Brush(kEraser) {}
};

}  // namespace QuilloDraw
