/*
 * Turns touches and setter calls into one clamped value, and that value into the thumb's place and
 * the visible share of the progress sprite. Data runs one way: a touch is converted to the
 * slider's own space, valueForLocation maps it to a value, setValue clamps and stores it,
 * needsLayout places the sprites, and only then do listeners hear value-changed. The pushed flag,
 * set in touchBegan and dropped when the touch ends or is cancelled, holds a drag together.
 */
#include "engine/ui/ControlSlider.h"

#include "engine/core/Log.h"

namespace engine {

ControlSlider* ControlSlider::create(Sprite* track, Sprite* progress, Sprite* thumb) {
    auto* slider = new ControlSlider();
    if (!slider->initWithSprites(track, progress, thumb)) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

ControlSlider* ControlSlider::create(const std::string& trackFile, const std::string& progressFile,
                                     const std::string& thumbFile) {
    Sprite* track = Sprite::create(trackFile);
    Sprite* progress = Sprite::create(progressFile);
    Sprite* thumb = Sprite::create(thumbFile);
    if (!track || !progress || !thumb) return nullptr;  // the texture cache logged it
    return create(track, progress, thumb);
}

bool ControlSlider::initWithSprites(Sprite* track, Sprite* progress, Sprite* thumb) {
    if (!track || !progress || !thumb) {
        ENGINE_WARN("control slider: track, progress and thumb are all needed");
        return false;
    }
    if (!Control::init()) return false;
    track_ = track;
    progress_ = progress;
    thumb_ = thumb;
    // Taken before the first needsLayout trims the sprite. Later layouts scale from these full
    // measures, so repeated trimming does not add up.
    progressRect_ = progress->getTextureRect();
    progressSize_ = progress->getContentSize();
    setContentSize(track->getContentSize());
    Size s = contentSize_;
    track->setAnchorPoint({0.5f, 0.5f});
    track->setPosition(s.width / 2, s.height / 2);
    addChild(track);
    // Anchored at its left edge, so a change of width moves only the right end.
    progress->setAnchorPoint({0, 0.5f});
    progress->setPosition(0, s.height / 2);
    addChild(progress);
    thumb->setAnchorPoint({0.5f, 0.5f});
    addChild(thumb);
    // Lays out directly instead of through setValue, so building a slider sends no value-changed.
    needsLayout();
    return true;
}

void ControlSlider::setValue(float value) {
    value_ = clampValue(value, min_, max_);
    needsLayout();
    sendActionsForControlEvents(kControlEventValueChanged);
}

void ControlSlider::setMinimumValue(float minimum) {
    min_ = minimum;
    // Keeps the divisor in needsLayout from being zero: with a range of 0 to 1, a minimum of 5
    // moves the maximum to 6, and the value is then clamped up to 5.
    if (max_ <= min_) max_ = min_ + 1;
    setValue(value_);
}

void ControlSlider::setMaximumValue(float maximum) {
    max_ = maximum;
    if (min_ >= max_) min_ = max_ - 1;
    setValue(value_);
}

// With a width of 200 and a range of 0 to 10, x = 50 gives 2.5 and x = -20 gives 0. A slider
// without width yields the minimum instead of dividing by zero.
float ControlSlider::valueForLocation(Vec2 local) const {
    float w = contentSize_.width;
    float f = w > 0 ? clampValue(local.x / w, 0.0f, 1.0f) : 0.0f;
    return min_ + (max_ - min_) * f;
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    if (thumb_) thumb_->setOpacity(enabled ? 255 : 128);
}

void ControlSlider::needsLayout() {
    // initWithSprites assigns thumb_ last, so a thumb here means progress_ is set as well.
    if (!thumb_) return;
    float f = (value_ - min_) / (max_ - min_);
    float x = contentSize_.width * f;
    thumb_->setPosition(x, contentSize_.height / 2);
    if (progress_->getTexture()) {
        // Show the left part of the picture, up to the thumb.
        float part = progressRect_.size.width * f;
        Rect r = progressRect_;
        // Only the width is cut and the origin stays: a picture 100 wide at f = 0.3 shows its left
        // 30.
        r.size.width = part;
        progress_->setTextureRect(r);
    } else {
        progress_->setContentSize({progressSize_.width * f, progressSize_.height});
    }
}

bool ControlSlider::isTouchInside(const Touch* touch) const {
    if (!touch) return false;
    if (Control::isTouchInside(touch)) return true;
    // The thumb may stand out of the track.
    return thumb_ && thumb_->boundingBox().containsPoint(convertTouchToNodeSpace(touch));
}

bool ControlSlider::touchBegan(Touch* touch, Event*) {
    // While one finger drags, a second one is refused.
    if (pushed_ || declinesTouch(touch)) return false;
    pushed_ = true;
    Control::setHighlighted(true);
    setValue(valueForLocation(convertTouchToNodeSpace(touch)));
    return true;
}

void ControlSlider::touchMoved(Touch* touch, Event*) {
    // A slider disabled in mid-drag stops following the finger, but touchEnded still clears the
    // flag.
    if (!pushed_ || !enabled_) return;
    setValue(valueForLocation(convertTouchToNodeSpace(touch)));
}

void ControlSlider::touchEnded(Touch*, Event*) {
    pushed_ = false;
    Control::setHighlighted(false);
}

void ControlSlider::touchCancelled(Touch*, Event*) {
    pushed_ = false;
    Control::setHighlighted(false);
}

}  // namespace engine
