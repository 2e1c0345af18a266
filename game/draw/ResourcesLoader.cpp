/*
 * Fills the drawing studio's catalogue from constant tables and picks random colours from it. The
 * constructor copies the tables into vectors, and each pen list is filled in the same loop as its
 * palette, so one index means the same colour in both. After that only the random pick changes
 * anything: an index shared by the whole file.
 */
#include "game/draw/ResourcesLoader.h"

#include <cstdlib>

namespace QuilloDraw {

namespace {

using engine::Color3B;

// Each entry also becomes a row in the normal, light and chalk pen lists, so reordering the table
// shifts the indexes of all four lists together.
constexpr Color3B kUsedColors[] = {
    {0, 0, 0},     {255, 255, 255}, {127, 127, 127}, {196, 0, 0},   {121, 1, 1},   {255, 99, 161},
    {0, 120, 255}, {0, 18, 255},    {78, 0, 255},    {144, 0, 255}, {255, 0, 210}, {246, 120, 254},
    {0, 198, 255}, {133, 236, 255}, {95, 255, 182},  {0, 255, 42},  {19, 185, 1},  {0, 111, 29},
    {255, 0, 0},   {255, 120, 0},   {255, 180, 0},   {255, 222, 0}, {252, 255, 0}, {228, 255, 0},
};

// Outside colour, inside colour.
constexpr Color3B kDoubleColors[][2] = {
    {{0, 0, 0}, {255, 255, 255}},     {{230, 230, 230}, {127, 127, 127}},
    {{255, 255, 255}, {0, 0, 0}},     {{255, 233, 0}, {196, 0, 0}},
    {{203, 253, 0}, {121, 1, 1}},     {{255, 250, 199}, {255, 99, 161}},
    {{255, 252, 0}, {0, 120, 255}},   {{0, 251, 255}, {0, 18, 255}},
    {{12, 255, 0}, {78, 0, 255}},     {{216, 255, 0}, {144, 0, 255}},
    {{255, 222, 159}, {255, 0, 210}}, {{225, 254, 182}, {246, 120, 254}},
    {{3, 33, 100}, {0, 198, 255}},    {{0, 78, 255}, {133, 236, 255}},
    {{42, 2, 254}, {95, 255, 182}},   {{22, 1, 134}, {0, 255, 42}},
    {{255, 246, 0}, {19, 185, 1}},    {{0, 254, 191}, {0, 111, 29}},
    {{246, 254, 0}, {255, 0, 0}},     {{122, 253, 0}, {255, 120, 0}},
    {{255, 0, 0}, {255, 180, 0}},     {{0, 0, 0}, {255, 222, 0}},
    {{0, 78, 255}, {252, 255, 0}},    {{162, 0, 255}, {228, 255, 0}},
};

// A hue wheel for the random-colour pen.
constexpr Color3B kRandomColors[] = {
    {255, 218, 0}, {218, 255, 0}, {145, 255, 0}, {72, 255, 0},  {0, 255, 0},   {0, 255, 72},
    {0, 255, 145}, {0, 255, 218}, {0, 218, 255}, {0, 145, 255}, {0, 72, 255},  {0, 0, 255},
    {72, 0, 255},  {145, 0, 255}, {218, 0, 255}, {255, 0, 218}, {255, 0, 145}, {255, 0, 72},
    {255, 0, 0},   {255, 72, 0},  {255, 145, 0},
};

constexpr int kStampCount = 24;

// The index randomColor returned last; it outlives studio visits.
size_t g_lastRandomIndex = 0;

}  // namespace

ResourcesLoader::ResourcesLoader() {
    for (const Color3B& c : kUsedColors) {
        usedColors_.push_back(c);
        normalPenFiles_.push_back({c});
        lightPenFiles_.push_back({c});
        chalkPenFiles_.push_back({c});
    }
    for (const auto& pair : kDoubleColors) {
        doubleColors_.push_back({pair[0], pair[1]});
        doubleColorPenFiles_.push_back({pair[0], pair[1]});
    }
    randomColors_.assign(std::begin(kRandomColors), std::end(kRandomColors));
    // File numbers start at 1 but list indexes at 0: index 0 holds "stamp_1.png" and index 23
    // holds "stamp_24.png".
    for (int n = 1; n <= kStampCount; ++n)
        stampFiles_.push_back({"stamp_" + std::to_string(n) + ".png"});
}

const engine::Color3B& ResourcesLoader::randomColor() const {
    size_t n = randomColors_.size();
    // lrand48 never returns a negative number, so the remainder is a valid index. The list must
    // not be empty, since n is the divisor.
    size_t i = static_cast<size_t>(lrand48()) % n;
    // A repeat moves on to the next entry and wraps at the end: with 21 colours, drawing 20 after
    // 20 gives 21, which becomes 0.
    if (i == g_lastRandomIndex) {
        ++i;
        if (i == n) i = 0;
    }
    g_lastRandomIndex = i;
    return randomColors_[i];
}

}  // namespace QuilloDraw
