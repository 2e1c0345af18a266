#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Control.h"

namespace engine {

// A horizontal slider: a track, a progress sprite showing the part of the track left of the
// thumb, and a thumb at the value's place. Its content size is the track's.
//
// Mapping: for a touch at x in the slider's space, value = min + (max - min) *
// clamp(x / track width, 0, 1); the thumb's centre sits at that x. A touch that begins on the
// track or on the thumb, and every move of it, set the value and send value-changed. Setting
// the value (clamped to [min, max]) always sends value-changed.
class ControlSlider : public Control {
public:
    // Null (with a log line) when a sprite is null or a picture cannot be loaded.
    static ControlSlider* create(Sprite* track, Sprite* progress, Sprite* thumb);
    static ControlSlider* create(const std::string& trackFile, const std::string& progressFile,
                                 const std::string& thumbFile);

    bool initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb);
    const char* className() const override { return "ControlSlider"; }

    void setValue(float value);
    float getValue() const { return value_; }
    // Keeps min < max by moving the other end; the value is clamped again.
    void setMinimumValue(float minimum);
    float getMinimumValue() const { return min_; }
    void setMaximumValue(float maximum);
    float getMaximumValue() const { return max_; }
    float valueForLocation(Vec2 local) const;

    Sprite* getTrackSprite() const { return track_.get(); }
    Sprite* getProgressSprite() const { return progress_.get(); }
    Sprite* getThumbSprite() const { return thumb_.get(); }

    void setEnabled(bool enabled) override;
    void needsLayout() override;

    bool isTouchInside(const Touch* touch) const override;
    bool touchBegan(Touch* touch, Event* event) override;
    void touchMoved(Touch* touch, Event* event) override;
    void touchEnded(Touch* touch, Event* event) override;
    void touchCancelled(Touch* touch, Event* event) override;

protected:
    RefPtr<Sprite> track_, progress_, thumb_;
    Rect progressRect_;  // the progress sprite's full texture rectangle
    Size progressSize_;
    float value_ = 0, min_ = 0, max_ = 1;
};

}  // namespace engine
