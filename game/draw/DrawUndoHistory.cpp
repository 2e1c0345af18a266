/*
 * Keeps undo steps for a render target by comparing pixels, not by recording drawing. reset takes
 * the starting copy; commit compares the target with it, saves the old pixels of the changed
 * rectangle and brings the copy up to date; undo exchanges them back and uploads the whole copy.
 * The copy stands for the target as of the last successful call, so commit belongs after each
 * finished drawing action and before an undo.
 */
#include "game/draw/DrawUndoHistory.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"

namespace QuilloDraw {

// At least one step is kept, or commit would drop the step it had just added.
DrawUndoHistory::DrawUndoHistory(size_t maxSteps) : maxSteps_(std::max<size_t>(maxSteps, 1)) {}

bool DrawUndoHistory::readBottomUp(engine::RenderTarget* target, std::vector<uint8_t>& out) const {
    if (!target) return false;
    engine::RefPtr<engine::Image> image(target->newImage());  // rows top-down
    if (!image || image->width() != target->pixelsWide() ||
        image->height() != target->pixelsHigh()) {
        ENGINE_ERROR("draw undo: cannot read the canvas's pixels");
        return false;
    }
    const size_t stride = static_cast<size_t>(image->width()) * 4;
    const int h = image->height();
    out.resize(stride * static_cast<size_t>(h));
    // Flips the rows: with h = 4, output row 0 comes from image row 3.
    for (int row = 0; row < h; ++row)
        std::memcpy(out.data() + static_cast<size_t>(row) * stride,
                    image->data() + static_cast<size_t>(h - 1 - row) * stride, stride);
    return true;
}

bool DrawUndoHistory::reset(engine::RenderTarget* target) {
    steps_.clear();
    std::vector<uint8_t> pixels;
    if (!readBottomUp(target, pixels)) {
        // With the copy empty, the next commit starts over through reset.
        copy_.clear();
        width_ = height_ = 0;
        return false;
    }
    width_ = target->pixelsWide();
    height_ = target->pixelsHigh();
    copy_ = std::move(pixels);
    return true;
}

bool DrawUndoHistory::commit(engine::RenderTarget* target) {
    if (!target) return false;
    if (target->pixelsWide() != width_ || target->pixelsHigh() != height_ || copy_.empty()) {
        reset(target);  // a target the history never saw: start from it
        return false;
    }
    std::vector<uint8_t> now;
    if (!readBottomUp(target, now)) return false;

    // The rectangle around every pixel that differs from the copy.
    const size_t stride = static_cast<size_t>(width_) * 4;
    // The start values lie outside the canvas, so the first differing row sets all four. Changed
    // pixels at (3, 2) and (5, 4) give left 3, right 5, bottom 2 and top 4, a 3 by 3 step of 36
    // bytes.
    int left = width_, right = -1, bottom = height_, top = -1;
    for (int row = 0; row < height_; ++row) {
        const uint8_t* a = copy_.data() + row * stride;
        const uint8_t* b = now.data() + row * stride;
        if (std::memcmp(a, b, stride) == 0) continue;
        auto samePixel = [&](int x) { return std::memcmp(a + x * 4, b + x * 4, 4) == 0; };
        // The row is known to differ, so both scans stop inside it without a bounds check.
        int first = 0, last = width_ - 1;
        while (samePixel(first)) ++first;
        while (samePixel(last)) --last;
        left = std::min(left, first);
        right = std::max(right, last);
        bottom = std::min(bottom, row);
        top = row;
    }
    if (top < 0) return false;

    Step step;
    step.x = left;
    step.y = bottom;
    step.w = right - left + 1;
    step.h = top - bottom + 1;
    const size_t rowBytes = static_cast<size_t>(step.w) * 4;
    step.pixels.resize(rowBytes * static_cast<size_t>(step.h));
    // The old pixels go into the step before the new ones overwrite them in the copy.
    for (int r = 0; r < step.h; ++r) {
        size_t at = static_cast<size_t>(step.y + r) * stride + static_cast<size_t>(step.x) * 4;
        std::memcpy(step.pixels.data() + r * rowBytes, copy_.data() + at, rowBytes);
        std::memcpy(copy_.data() + at, now.data() + at, rowBytes);
    }
    steps_.push_back(std::move(step));
    // Once the oldest step is dropped, undo can no longer reach the reset state.
    if (steps_.size() > maxSteps_) steps_.pop_front();
    return true;
}

void DrawUndoHistory::swapWithCopy(Step& step) {
    const size_t stride = static_cast<size_t>(width_) * 4;
    const size_t rowBytes = static_cast<size_t>(step.w) * 4;
    for (int r = 0; r < step.h; ++r) {
        uint8_t* mine = step.pixels.data() + r * rowBytes;
        uint8_t* copy = copy_.data() + static_cast<size_t>(step.y + r) * stride +
                        static_cast<size_t>(step.x) * 4;
        std::swap_ranges(mine, mine + rowBytes, copy);
    }
}

bool DrawUndoHistory::undo(engine::RenderTarget* target) {
    if (steps_.empty() || !target || !target->texture()) return false;
    if (target->pixelsWide() != width_ || target->pixelsHigh() != height_) return false;
    Step& step = steps_.back();
    // The swap is its own inverse, so after a failed upload a second one restores both the copy
    // and the step, and the undo can be tried again.
    swapWithCopy(step);
    if (!target->texture()->updatePixels(copy_.data())) {
        swapWithCopy(step);  // the copy stays what the target shows
        return false;
    }
    steps_.pop_back();
    return true;
}

size_t DrawUndoHistory::stepBytes() const {
    size_t bytes = 0;
    for (const Step& s : steps_) bytes += s.pixels.size();
    return bytes;
}

}  // namespace QuilloDraw
