#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace QuilloDraw {

// Takes back what was drawn into a render target, one step at a time, down to the pixels it
// held when the history was reset. It keeps a copy of the target's pixels as of the last step
// and, for each step, the former pixels of the rectangle that step changed; the rectangle is
// found by comparing the target with the copy, so every brush and blend is undone exactly.
// At the bound the oldest step is dropped.
class DrawUndoHistory {
public:
    static constexpr size_t kDefaultMaxSteps = 10;

    explicit DrawUndoHistory(size_t maxSteps = kDefaultMaxSteps);

    // The target's pixels become the state undo stops at; the steps are forgotten.
    bool reset(engine::RenderTarget* target);
    // Records what changed since the last step as a new step. False when nothing changed or
    // the pixels cannot be read.
    bool commit(engine::RenderTarget* target);
    // Puts the target back as it was before the last step.
    bool undo(engine::RenderTarget* target);

    bool canUndo() const { return !steps_.empty(); }
    size_t stepCount() const { return steps_.size(); }
    size_t maxSteps() const { return maxSteps_; }
    // Pixel bytes held by the steps, and by the copy of the whole target.
    size_t stepBytes() const;
    size_t copyBytes() const { return copy_.size(); }

private:
    struct Step {
        int x = 0, y = 0, w = 0, h = 0;  // in pixels, rows counted from the bottom
        std::vector<uint8_t> pixels;     // premultiplied RGBA, bottom-up rows
    };

    // Exchanges a step's pixels with the copy's pixels under its rectangle.
    void swapWithCopy(Step& step);
    bool readBottomUp(engine::RenderTarget* target, std::vector<uint8_t>& out) const;

    size_t maxSteps_;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> copy_;  // bottom-up rows, as the texture holds them
    std::deque<Step> steps_;
};

}  // namespace QuilloDraw
