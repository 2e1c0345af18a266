/*
 * Paints pictures without any art files: a row names a shape, and the shape is a signed distance
 * function sampled at pixel centres. paintPicture looks up a maker in shapes(), and the maker
 * returns a Shape whose closures measure the body and its detail. Distances become soft edges,
 * colours are blended in a float buffer, drawLabel puts the text on top, and the result is rounded
 * to bytes. Shapes are measured with y upwards, while buffers, plates and labels have row 0 at the
 * top. Noise is seeded from the row's path, so a picture comes out the same on each run.
 */
#include "tools/artgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

#include "engine/text/FontLibrary.h"
#include "engine/text/TextRasterizer.h"

namespace artgen {

namespace {

// Serves as a point, an offset and a pair of half sizes or radii, in pixels or as fractions of the
// picture.
struct V {
    float x, y;
};
V operator+(V a, V b) {
    return {a.x + b.x, a.y + b.y};
}
V operator-(V a, V b) {
    return {a.x - b.x, a.y - b.y};
}
V operator*(V a, float s) {
    return {a.x * s, a.y * s};
}
float dot(V a, V b) {
    return a.x * b.x + a.y * b.y;
}
float len(V a) {
    return std::sqrt(dot(a, a));
}

// Signed distances in pixels, negative inside; y grows upwards.
float sdCircle(V p, V c, float r) {
    return len(p - c) - r;
}

// The third argument is half the size, not the full size. Rounding cuts into the corners and does
// not make the box larger.
float sdBox(V p, V c, V half, float radius = 0) {
    // The box is shrunk by the radius here and grown back by the last term below. With half size
    // 10 and radius 3, a point 10 right of the centre has d = (3, -7), so the result is 3 + 0 - 3
    // = 0, right on the edge.
    V d = {std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    V outside = {std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return len(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}

float sdEllipse(V p, V c, V r) {
    // A scaled circle: exact on the axes, close enough elsewhere for 1-pixel edges.
    V q = {(p.x - c.x) / r.x, (p.y - c.y) / r.y};
    // The zero line is exactly the ellipse, which is what the edge needs. Away from it the value
    // is scaled by the shorter radius: with radii 20 and 10, a point 10 beyond the long end gives
    // (1.5 - 1) * 10 = 5. Both radii must be non-zero.
    float k = len(q);
    return (k - 1.0f) * std::min(r.x, r.y);
}

float sdSegment(V p, V a, V b, float radius) {
    V pa = p - a, ba = b - a;
    // h tells how far along the segment the nearest point lies. Clamping it to 0..1 gives the
    // stroke round ends, and the small floor avoids dividing by zero when both ends coincide,
    // which leaves a circle.
    float h = std::clamp(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f), 0.0f, 1.0f);
    return len(pa - ba * h) - radius;
}

// Works for any simple outline in either direction of travel. The list must not be empty, since
// the first vertex is read at once.
float sdPolygon(V p, const std::vector<V>& v) {
    float d = dot(p - v[0], p - v[0]);
    float s = 1.0f;
    // j trails i by one and starts at the last vertex, so the first pass handles the closing edge
    // and callers need not repeat the first point.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        V e = v[j] - v[i];
        V w = p - v[i];
        V b = w - e * std::clamp(dot(w, e) / std::max(dot(e, e), 1e-6f), 0.0f, 1.0f);
        // Squared distances are compared, so one square root at the end is enough.
        d = std::min(d, dot(b, b));
        // Counts the edges that a ray going right from p crosses. One group of tests catches
        // rising edges, the other falling ones, and each crossing flips the sign, so an odd count
        // ends up negative, meaning inside. Using >= at one end and < at the other counts a vertex
        // on the ray just once.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A point is inside the union when it is inside either shape, and the smaller distance says so.
float unite(float a, float b) {
    return std::min(a, b);
}
// Keeps a where b is not. A point 5 inside a and 2 inside b gives max(-5, 2) = 2, which is
// outside.
float subtract(float a, float b) {
    return std::max(a, -b);
}

// Gives the same seed for the same text on any platform, which std::hash does not promise. Reading
// unsigned chars matters for bytes above 127, as plain char may be signed. The multiplication
// wraps round by design of unsigned arithmetic.
uint32_t hashString(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// A number from 0 to 1, both ends included, that depends on nothing but the seed and the index. No
// state is kept, so closures may ask again for each pixel, in any order, and get the same answer.
float hashNoise(uint32_t seed, int i) {
    uint32_t h = seed ^ (static_cast<uint32_t>(i) * 2654435761u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return static_cast<float>(h & 0xffff) / 65535.0f;
}

// A shape: its body, and an optional detail drawn over the body in a darker shade.
struct Shape {
    // Called per pixel with a point in picture pixels; negative means inside. It runs after the
    // maker has returned, so closures must capture by value.
    std::function<float(V)> body;
    // May be left empty, except when ground is set: paintPicture then calls it without testing.
    std::function<float(V)> detail;
    bool soft = false;       // radial alpha falloff (brushes, particles)
    bool speckle = false;    // chalk grain
    bool ground = false;     // an opaque full-picture backdrop
    // The fraction for y counts upwards as well, so {0.5, 0.12} is near the bottom edge.
    V labelAt{0.5f, 0.5f};   // label centre, as fractions of the picture
    // drawLabel multiplies this by the picture's width: 0.86 of 100 pixels leaves 86 for the text.
    float labelBox = 0.86f;  // widest label, as a fraction of the smaller side's room
};

using ShapeMaker = Shape (*)(float w, float h, float m, uint32_t seed);

// Turns fractions of the picture into pixels, so a shape laid out on a unit square stretches with
// the picture.
V at(float w, float h, float fx, float fy) {
    return {w * fx, h * fy};
}

// The same conversion for a whole outline. Width and height scale separately, so a picture that is
// not square distorts the shape.
std::vector<V> scaled(float w, float h, std::initializer_list<V> unit) {
    std::vector<V> out;
    for (V u : unit) out.push_back({u.x * w, u.y * h});
    return out;
}

// The pattern for all makers: w and h are the picture's size and m is the margin to leave free at
// the edges. The unnamed last parameter is the seed, which shapes without noise ignore.
Shape makeRect(float w, float h, float m, uint32_t) {
    return {[=](V p) { return sdBox(p, {w / 2, h / 2}, {w / 2 - m, h / 2 - m}); }, {}};
}
Shape makeRoundRect(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) * 0.22f;
    return {[=](V p) { return sdBox(p, {w / 2, h / 2}, {w / 2 - m, h / 2 - m}, r); }, {}};
}
Shape makeCircle(float w, float h, float m, uint32_t) {
    return {[=](V p) { return sdCircle(p, {w / 2, h / 2}, std::min(w, h) / 2 - m); }, {}};
}
Shape makeEllipse(float w, float h, float m, uint32_t) {
    return {[=](V p) { return sdEllipse(p, {w / 2, h / 2}, {w / 2 - m, h / 2 - m}); }, {}};
}
Shape makeRing(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) / 2 - m;
    // The absolute value turns the disc into a band around its edge. With r = 50 the middle of the
    // band is at 39 and it reaches 11 each way, from 28 to 50, so the outer rim still respects the
    // margin.
    return {[=](V p) { return std::fabs(sdCircle(p, {w / 2, h / 2}, r * 0.78f)) - r * 0.22f; }, {}};
}
Shape makeStar(float w, float h, float m, uint32_t) {
    std::vector<V> pts;
    float r = std::min(w, h) / 2 - m;
    for (int i = 0; i < 10; ++i) {
        // Ten vertices 36 degrees apart, the first one straight up. Even ones are tips and odd
        // ones notches at 0.45 of the radius, and the whole star sits slightly low.
        float a = static_cast<float>(M_PI) / 2 + i * static_cast<float>(M_PI) / 5;
        float rr = (i % 2 == 0) ? r : r * 0.45f;
        pts.push_back({w / 2 + rr * std::cos(a), h / 2 + rr * std::sin(a) - r * 0.05f});
    }
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
Shape makeHeart(float w, float h, float m, uint32_t) {
    float r = std::min(w * 0.26f, h * 0.3f);
    // Two circles make the lobes and a triangle runs from their sides to the point. Only the point
    // uses the margin; the lobes are placed by fractions.
    auto body = [=](V p) {
        float lobes =
            unite(sdCircle(p, at(w, h, 0.3f, 0.66f), r), sdCircle(p, at(w, h, 0.7f, 0.66f), r));
        std::vector<V> tri = {at(w, h, 0.08f, 0.6f), at(w, h, 0.92f, 0.6f), {w / 2, m + 1}};
        return unite(lobes, sdPolygon(p, tri));
    };
    return {body, {}};
}
Shape makeCloud(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.5f, 0.32f), {w * 0.4f, h * 0.18f}, h * 0.16f);
        // Each puff's radius is limited by both width and height, so a very wide or very tall
        // picture does not get one that swallows the others.
        d = unite(d, sdCircle(p, at(w, h, 0.32f, 0.5f), std::min(w * 0.2f, h * 0.3f)));
        d = unite(d, sdCircle(p, at(w, h, 0.58f, 0.6f), std::min(w * 0.25f, h * 0.36f)));
        d = unite(d, sdCircle(p, at(w, h, 0.78f, 0.44f), std::min(w * 0.16f, h * 0.26f)));
        return d;
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.42f};
    return s;
}
Shape makeStorm(float w, float h, float m, uint32_t seed) {
    Shape s = makeCloud(w, h, m, seed);
    std::vector<V> bolt = scaled(w, h,
                                 {{0.52f, 0.3f},
                                  {0.42f, 0.08f},
                                  {0.5f, 0.12f},
                                  {0.46f, 0.0f},
                                  {0.6f, 0.18f},
                                  {0.53f, 0.16f}});
    s.detail = [=](V p) { return sdPolygon(p, bolt); };
    return s;
}
Shape makeDrop(float w, float h, float m, uint32_t) {
    float r = std::min(w / 2 - m, h * 0.32f);
    auto body = [=](V p) {
        // The triangle's base lies 0.4 r above the circle's centre, where the circle is about 0.92
        // r wide to each side. The sides therefore meet without a step; change 1.4 and 0.92
        // together.
        std::vector<V> tip = {
            {w / 2 - r * 0.92f, r * 1.4f + m}, {w / 2 + r * 0.92f, r * 1.4f + m}, {w / 2, h - m}};
        return unite(sdCircle(p, {w / 2, r + m}, r), sdPolygon(p, tip));
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.35f};
    return s;
}
Shape makeDiamond(float w, float h, float m, uint32_t) {
    std::vector<V> pts = {{w / 2, m}, {w - m, h / 2}, {w / 2, h - m}, {m, h / 2}};
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
Shape makeTriangle(float w, float h, float m, uint32_t) {
    std::vector<V> pts = {{m, m}, {w - m, m}, {w / 2, h - m}};
    Shape s{[=](V p) { return sdPolygon(p, pts); }, {}};
    s.labelAt = {0.5f, 0.35f};
    return s;
}
Shape makeArrowRight(float w, float h, float m, uint32_t) {
    std::vector<V> pts = scaled(w, h,
                                {{0.04f, 0.36f},
                                 {0.55f, 0.36f},
                                 {0.55f, 0.1f},
                                 {0.96f, 0.5f},
                                 {0.55f, 0.9f},
                                 {0.55f, 0.64f},
                                 {0.04f, 0.64f}});
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
// The outline of makeArrowRight with each x replaced by 1 - x, so 0.55 becomes 0.45. Change both
// to keep the pair matched.
Shape makeArrowLeft(float w, float h, float m, uint32_t) {
    std::vector<V> pts = scaled(w, h,
                                {{0.96f, 0.36f},
                                 {0.45f, 0.36f},
                                 {0.45f, 0.1f},
                                 {0.04f, 0.5f},
                                 {0.45f, 0.9f},
                                 {0.45f, 0.64f},
                                 {0.96f, 0.64f}});
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
// A hooked arrow turning back to the left: a head at the upper left, its shaft bending round
// on the right and coming back along the bottom.
Shape makeUndo(float w, float h, float m, uint32_t) {
    std::vector<V> head = scaled(w, h, {{0.06f, 0.66f}, {0.42f, 0.94f}, {0.42f, 0.38f}});
    V c = {w * 0.6f, h * 0.44f};
    float r = h * 0.22f, t = h * 0.085f;
    return {[=](V p) {
                // A band of half-width t around a circle, cut by a vertical line so that its right
                // half remains. The shaft and tail below join it at the top and bottom ends, c.y +
                // r and c.y - r, with the same thickness.
                float bend = std::max(std::fabs(len(p - c) - r) - t, c.x - p.x);
                float shaft = sdSegment(p, {w * 0.4f, c.y + r}, {c.x, c.y + r}, t);
                float tail = sdSegment(p, {w * 0.3f, c.y - r}, {c.x, c.y - r}, t);
                return unite(sdPolygon(p, head), unite(bend, unite(shaft, tail)));
            },
            {}};
}
Shape makeArrowDown(float w, float h, float m, uint32_t) {
    std::vector<V> pts = scaled(w, h,
                                {{0.36f, 0.96f},
                                 {0.36f, 0.45f},
                                 {0.1f, 0.45f},
                                 {0.5f, 0.04f},
                                 {0.9f, 0.45f},
                                 {0.64f, 0.45f},
                                 {0.64f, 0.96f}});
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
// Points at the bottom-left corner, where prompt arrows are anchored on their target.
Shape makeArrowDownLeft(float w, float h, float m, uint32_t) {
    std::vector<V> pts = scaled(w, h,
                                {{0.03f, 0.03f},
                                 {0.62f, 0.12f},
                                 {0.45f, 0.3f},
                                 {0.97f, 0.82f},
                                 {0.82f, 0.97f},
                                 {0.3f, 0.45f},
                                 {0.12f, 0.62f}});
    Shape s{[=](V p) { return sdPolygon(p, pts); }, {}};
    s.labelAt = {0.62f, 0.62f};
    return s;
}
Shape makeHouse(float w, float h, float m, uint32_t) {
    std::vector<V> pts = {{w * 0.14f, m},        {w * 0.86f, m}, {w * 0.86f, h * 0.56f},
                          {w - m, h * 0.56f},    {w / 2, h - m}, {m, h * 0.56f},
                          {w * 0.14f, h * 0.56f}};
    Shape s{[=](V p) { return sdPolygon(p, pts); },
            [=](V p) {
                return sdBox(p, at(w, h, 0.5f, 0.09f), {w * 0.08f, h * 0.09f});
            }};
    s.labelAt = {0.5f, 0.36f};
    return s;
}
Shape makeHouseLocked(float w, float h, float m, uint32_t seed) {
    Shape s = makeHouse(w, h, m, seed);
    // Replaces the door that makeHouse set, as a shape holds a single detail.
    s.detail = [=](V p) {
        float lock = sdBox(p, at(w, h, 0.5f, 0.62f), {w * 0.1f, h * 0.07f}, 1);
        float shackle = std::fabs(sdCircle(p, at(w, h, 0.5f, 0.7f), w * 0.06f)) - w * 0.02f;
        return unite(lock, subtract(shackle, -(p.y - h * 0.7f)));
    };
    return s;
}
Shape makeCar(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.5f, 0.38f), {w * 0.47f, h * 0.2f}, h * 0.08f);
        std::vector<V> cabin =
            scaled(w, h, {{0.22f, 0.5f}, {0.82f, 0.5f}, {0.72f, 0.9f}, {0.36f, 0.9f}});
        return unite(d, sdPolygon(p, cabin));
    };
    auto wheels = [=](V p) {
        float r = std::min(w * 0.12f, h * 0.18f);
        return unite(sdCircle(p, {w * 0.24f, r + m}, r), sdCircle(p, {w * 0.76f, r + m}, r));
    };
    Shape s{body, wheels};
    s.labelAt = {0.5f, 0.62f};
    return s;
}
Shape makeBottle(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.5f, 0.36f), {w * 0.44f, h * 0.34f}, w * 0.18f);
        return unite(d, sdBox(p, at(w, h, 0.5f, 0.82f), {w * 0.2f, h * 0.16f}, w * 0.05f));
    };
    Shape s{body, [=](V p) { return sdBox(p, at(w, h, 0.5f, 0.95f), {w * 0.24f, h * 0.04f}); }};
    s.labelAt = {0.5f, 0.36f};
    return s;
}
// A trigger spray: a bottle with a nozzle head sticking out at the top left.
Shape makeSpray(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.55f, 0.33f), {w * 0.38f, h * 0.31f}, w * 0.14f);
        d = unite(d, sdBox(p, at(w, h, 0.6f, 0.7f), {w * 0.16f, h * 0.08f}));
        return unite(d, sdBox(p, at(w, h, 0.45f, 0.84f), {w * 0.4f, h * 0.08f}, 2));
    };
    Shape s{body, [=](V p) { return sdBox(p, at(w, h, 0.08f, 0.84f), {w * 0.06f, h * 0.05f}); }};
    s.labelAt = {0.55f, 0.33f};
    return s;
}
Shape makeBrush(float w, float h, float m, uint32_t) {
    // A wide or square picture lays the brush on its side with the handle to the left. A tall one
    // stands it up with the handle at the top and the head at the bottom.
    bool wide = w >= h;
    auto body = [=](V p) {
        if (wide)
            return unite(sdSegment(p, at(w, h, 0.08f, 0.72f), at(w, h, 0.55f, 0.72f), h * 0.12f),
                         sdBox(p, at(w, h, 0.72f, 0.5f), {w * 0.24f, h * 0.36f}, 3));
        return unite(sdSegment(p, at(w, h, 0.5f, 0.95f), at(w, h, 0.5f, 0.45f), w * 0.12f),
                     sdBox(p, at(w, h, 0.5f, 0.22f), {w * 0.42f, h * 0.2f}, 3));
    };
    auto bristles = [=](V p) {
        // A huge distance stands for "nothing yet", so the first stroke always wins in unite.
        float d = 1e9f;
        for (int i = 0; i < 5; ++i) {
            // f runs from 0.15 to 0.85 in five steps. In the upright brush that puts the bristles
            // from 0.22 to 0.78 of the width, inside the head, which spans 0.08 to 0.92.
            float f = 0.15f + i * 0.175f;
            d = wide ? unite(d, sdSegment(p, at(w, h, 0.52f + f * 0.4f, 0.16f),
                                          at(w, h, 0.52f + f * 0.4f, 0.3f), 1))
                     : unite(d, sdSegment(p, at(w, h, 0.1f + f * 0.8f, 0.03f),
                                          at(w, h, 0.1f + f * 0.8f, 0.1f), 1));
        }
        return d;
    };
    Shape s{body, bristles};
    s.labelAt = wide ? V{0.72f, 0.55f} : V{0.5f, 0.24f};
    return s;
}
// Upside down: for a tool anchored near its top, where the finger holds it, the bulky part
// a child grabs is drawn there.
Shape upsideDown(Shape s, float h) {
    auto flip = [h](std::function<float(V)> f) -> std::function<float(V)> {
        // An empty detail has to stay empty. Wrapped in a lambda it would look present to
        // paintPicture, and calling it would throw.
        if (!f) return f;
        return [f, h](V p) { return f({p.x, h - p.y}); };
    };
    s.body = flip(s.body);
    s.detail = flip(s.detail);
    // The label has to move with the part it sits on: 0.35 in makeTriangle becomes 0.65.
    s.labelAt.y = 1 - s.labelAt.y;
    return s;
}
Shape makeBrushUp(float w, float h, float m, uint32_t seed) {
    return upsideDown(makeBrush(w, h, m, seed), h);
}
Shape makeTriangleDown(float w, float h, float m, uint32_t seed) {
    return upsideDown(makeTriangle(w, h, m, seed), h);
}
Shape makeTowel(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        return sdBox(p, {w / 2, h / 2}, {w / 2 - m, h / 2 - m}, std::min(w, h) * 0.12f);
    };
    auto stripes = [=](V p) {
        // The stripes end two pixels inside the body's sides, so they do not run into a thin
        // outline.
        return unite(sdBox(p, at(w, h, 0.5f, 0.18f), {w / 2 - m - 2, h * 0.04f}),
                     sdBox(p, at(w, h, 0.5f, 0.82f), {w / 2 - m - 2, h * 0.04f}));
    };
    return {body, stripes};
}
Shape makeDrill(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.58f, 0.7f), {w * 0.38f, h * 0.2f}, h * 0.1f);
        d = unite(d, sdBox(p, at(w, h, 0.13f, 0.7f), {w * 0.1f, h * 0.12f}));
        return unite(d, sdBox(p, at(w, h, 0.72f, 0.32f), {w * 0.12f, h * 0.3f}, w * 0.05f));
    };
    auto chuck = [=](V p) { return sdBox(p, at(w, h, 0.12f, 0.7f), {w * 0.08f, h * 0.1f}); };
    Shape s{body, chuck};
    s.labelAt = {0.58f, 0.7f};
    return s;
}
Shape makeGlove(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.5f, 0.36f), {w * 0.34f, h * 0.3f}, w * 0.14f);
        for (int i = 0; i < 4; ++i) {
            // The fingers stand 0.165 of the width apart and are 0.14 wide. In a picture 100 wide
            // that leaves gaps of 2.5 pixels, so thicker fingers would soon merge.
            float x = 0.25f + i * 0.165f;
            d = unite(d, sdSegment(p, at(w, h, x, 0.55f), at(w, h, x, 0.9f), w * 0.07f));
        }
        return unite(d, sdSegment(p, at(w, h, 0.2f, 0.35f), at(w, h, 0.05f, 0.6f), w * 0.07f));
    };
    Shape s{body, [=](V p) { return sdBox(p, at(w, h, 0.5f, 0.08f), {w * 0.34f, h * 0.05f}); }};
    s.labelAt = {0.5f, 0.36f};
    return s;
}
Shape makeSpanner(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float r = w * 0.3f;
        float d = sdSegment(p, at(w, h, 0.5f, 0.12f), at(w, h, 0.5f, 0.78f), w * 0.12f);
        // The slot is cut from the round head alone, before the shaft is joined on. In the union
        // afterwards the shaft would fill any part of a slot it reached, so keep the slot above
        // the shaft's end.
        float jaw = subtract(sdCircle(p, at(w, h, 0.5f, 0.86f), r),
                             sdBox(p, at(w, h, 0.5f, 0.98f), {w * 0.12f, h * 0.08f}));
        return unite(d, jaw);
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.45f};
    s.labelBox = 0.95f;
    return s;
}
Shape makeBin(float w, float h, float m, uint32_t) {
    std::vector<V> pts =
        scaled(w, h, {{0.15f, 0.03f}, {0.85f, 0.03f}, {0.95f, 0.86f}, {0.05f, 0.86f}});
    Shape s{[=](V p) { return sdPolygon(p, pts); },
            [=](V p) {
                return sdBox(p, at(w, h, 0.5f, 0.9f), {w * 0.47f, h * 0.06f}, 2);
            }};
    s.labelAt = {0.5f, 0.45f};
    return s;
}
Shape makeCross(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) / 2 - m;
    auto xmark = [=](V p) {
        float k = r * 0.45f;
        V c{w / 2, h / 2};
        return unite(sdSegment(p, c + V{-k, -k}, c + V{k, k}, r * 0.13f),
                     sdSegment(p, c + V{-k, k}, c + V{k, -k}, r * 0.13f));
    };
    Shape s{[=](V p) { return sdCircle(p, {w / 2, h / 2}, r); }, xmark};
    // Places the label near the bottom edge instead of over the mark, which has to stay readable.
    s.labelAt = {0.5f, 0.12f};
    return s;
}
Shape makeTick(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) / 2 - m;
    auto tick = [=](V p) {
        V c{w / 2, h / 2};
        // Both strokes share this point, and their round ends make a clean joint there.
        V corner = c + V{-r * 0.12f, -r * 0.38f};
        return unite(sdSegment(p, c + V{-r * 0.48f, r * 0.02f}, corner, r * 0.14f),
                     sdSegment(p, corner, c + V{r * 0.5f, r * 0.46f}, r * 0.14f));
    };
    Shape s{[=](V p) { return sdCircle(p, {w / 2, h / 2}, r); }, tick};
    s.labelAt = {0.5f, 0.12f};
    return s;
}
// A round face that frowns: two eyes over a mouth bent down.
Shape makeSadFace(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) / 2 - m;
    auto features = [=](V p) {
        V c{w / 2, h / 2};
        float eyes = unite(sdCircle(p, c + V{-r * 0.34f, r * 0.22f}, r * 0.12f),
                           sdCircle(p, c + V{r * 0.34f, r * 0.22f}, r * 0.12f));
        // The mouth is an arc of a circle centred low in the face. With r = 100 its top is 22
        // below the middle of the face, and the cut at half the mouth's radius ends it about 47
        // below, so the corners hang lower than the centre.
        V mouthCentre = c + V{0, -r * 0.72f};
        float mouthR = r * 0.5f;
        V q = p - mouthCentre;
        // The upper part of a ring: the corners of the mouth point down.
        float mouth = q.y > mouthR * 0.5f ? std::fabs(len(q) - mouthR) - r * 0.09f : 1e9f;
        return unite(eyes, mouth);
    };
    Shape s{[=](V p) { return sdCircle(p, {w / 2, h / 2}, r); }, features};
    s.labelAt = {0.5f, 0.12f};
    return s;
}
Shape makePerson(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float head = sdCircle(p, at(w, h, 0.5f, 0.8f), std::min(w * 0.3f, h * 0.17f));
        std::vector<V> dress =
            scaled(w, h, {{0.12f, 0.04f}, {0.88f, 0.04f}, {0.66f, 0.64f}, {0.34f, 0.64f}});
        return unite(head, sdPolygon(p, dress));
    };
    // The eyes are never smaller than 1.5 pixels in radius, or they would fade away in small
    // pictures.
    Shape s{body, [=](V p) {
                return unite(sdCircle(p, at(w, h, 0.42f, 0.82f), std::max(1.5f, w * 0.04f)),
                             sdCircle(p, at(w, h, 0.58f, 0.82f), std::max(1.5f, w * 0.04f)));
            }};
    s.labelAt = {0.5f, 0.3f};
    return s;
}
Shape makeFace(float w, float h, float m, uint32_t) {
    auto eyes = [=](V p) {
        float r = std::max(1.5f, std::min(w, h) * 0.05f);
        float d =
            unite(sdCircle(p, at(w, h, 0.34f, 0.42f), r), sdCircle(p, at(w, h, 0.66f, 0.42f), r));
        return unite(d, sdSegment(p, at(w, h, 0.44f, 0.11f), at(w, h, 0.56f, 0.11f), r * 0.45f));
    };
    Shape s{[=](V p) { return sdEllipse(p, {w / 2, h / 2}, {w / 2 - m, h / 2 - m}); }, eyes};
    s.labelAt = {0.5f, 0.72f};
    return s;
}
Shape makeHair(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float cap = sdEllipse(p, at(w, h, 0.5f, 0.62f), {w / 2 - m, h * 0.38f - m});
        float sides = unite(sdBox(p, at(w, h, 0.1f, 0.35f), {w * 0.09f, h * 0.33f}, w * 0.06f),
                            sdBox(p, at(w, h, 0.9f, 0.35f), {w * 0.09f, h * 0.33f}, w * 0.06f));
        float face = sdEllipse(p, at(w, h, 0.5f, 0.38f), {w * 0.33f, h * 0.36f});
        // The opening for the face is cut last, so it trims the side locks as well as the cap. It
        // reaches up to 0.74 of the height, which leaves the label at 0.86 on hair.
        return subtract(unite(cap, sides), face);
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.86f};
    return s;
}
Shape makeFish(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdEllipse(p, at(w, h, 0.42f, 0.5f), {w * 0.38f, h / 2 - m});
        std::vector<V> tail = scaled(w, h, {{0.72f, 0.5f}, {0.98f, 0.85f}, {0.98f, 0.15f}});
        return unite(d, sdPolygon(p, tail));
    };
    Shape s{body,
            [=](V p) { return sdCircle(p, at(w, h, 0.18f, 0.6f), std::max(1.5f, h * 0.07f)); }};
    s.labelAt = {0.45f, 0.45f};
    return s;
}
Shape makeBird(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdEllipse(p, at(w, h, 0.46f, 0.45f), {w * 0.38f, h * 0.36f});
        std::vector<V> beak = scaled(w, h, {{0.8f, 0.6f}, {0.99f, 0.52f}, {0.8f, 0.44f}});
        std::vector<V> wing = scaled(w, h, {{0.3f, 0.5f}, {0.55f, 0.55f}, {0.2f, 0.97f}});
        return unite(unite(d, sdPolygon(p, beak)), sdPolygon(p, wing));
    };
    Shape s{body,
            [=](V p) { return sdCircle(p, at(w, h, 0.66f, 0.56f), std::max(1.5f, h * 0.06f)); }};
    s.labelAt = {0.46f, 0.36f};
    return s;
}
Shape makeInsect(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdEllipse(p, at(w, h, 0.5f, 0.45f), {w * 0.2f, h * 0.36f});
        d = unite(d, sdEllipse(p, at(w, h, 0.28f, 0.6f), {w * 0.22f, h * 0.16f}));
        return unite(d, sdEllipse(p, at(w, h, 0.72f, 0.6f), {w * 0.22f, h * 0.16f}));
    };
    auto legs = [=](V p) {
        float d = sdCircle(p, at(w, h, 0.5f, 0.86f), std::min(w, h) * 0.1f);
        for (int i = 0; i < 3; ++i) {
            float y = 0.25f + i * 0.15f;
            d = unite(d, sdSegment(p, at(w, h, 0.3f, y), at(w, h, 0.1f, y - 0.08f), 1));
            d = unite(d, sdSegment(p, at(w, h, 0.7f, y), at(w, h, 0.9f, y - 0.08f), 1));
        }
        return d;
    };
    Shape s{body, legs};
    s.labelAt = {0.5f, 0.4f};
    return s;
}
Shape makeBalloon(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdEllipse(p, at(w, h, 0.5f, 0.62f), {w / 2 - m, h * 0.36f});
        std::vector<V> knot = scaled(w, h, {{0.44f, 0.22f}, {0.56f, 0.22f}, {0.5f, 0.28f}});
        return unite(d, sdPolygon(p, knot));
    };
    Shape s{body, [=](V p) { return sdSegment(p, at(w, h, 0.5f, 0.22f), {w / 2, m}, 0.8f); }};
    s.labelAt = {0.5f, 0.62f};
    return s;
}
Shape makeGiftBox(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        return unite(sdBox(p, at(w, h, 0.5f, 0.38f), {w * 0.42f, h * 0.34f}, 2),
                     sdBox(p, at(w, h, 0.5f, 0.78f), {w / 2 - m, h * 0.08f}, 2));
    };
    auto ribbon = [=](V p) {
        return unite(sdBox(p, at(w, h, 0.5f, 0.45f), {w * 0.06f, h * 0.42f}),
                     sdCircle(p, at(w, h, 0.5f, 0.92f), std::min(w, h) * 0.07f));
    };
    Shape s{body, ribbon};
    s.labelAt = {0.5f, 0.36f};
    return s;
}
Shape makeCoin(float w, float h, float m, uint32_t) {
    float r = std::min(w, h) / 2 - m;
    return {[=](V p) {
                return sdCircle(p, {w / 2, h / 2}, r);
            },
            [=](V p) {
                // The absolute value leaves a line along the circle at 0.8 r, one pixel to each
                // side. It stays two pixels wide at any picture size.
                return std::fabs(sdCircle(p, {w / 2, h / 2}, r * 0.8f)) - 1.0f;
            }};
}
Shape makeBomb(float w, float h, float m, uint32_t) {
    float r = std::min(w, h * 0.8f) / 2 - m;
    Shape s{[=](V p) {
                return sdCircle(p, {w / 2, r + m}, r);
            },
            [=](V p) {
                return sdSegment(p, {w / 2 + r * 0.5f, r * 1.8f + m}, {w * 0.85f, h - m - 1}, 1.5f);
            }};
    // Converts the centre of the ball from pixels to a fraction, since the ball rests on the
    // bottom margin and its centre depends on the radius.
    s.labelAt = {0.5f, (r + m) / h};
    return s;
}
Shape makeKey(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float r = std::min(w * 0.22f, h * 0.3f);
        // A band from 0.4 r to r around its centre. Putting the centre at r + m + 1 keeps the left
        // rim one pixel clear of the margin.
        float ring = std::fabs(sdCircle(p, {r + m + 1, h / 2}, r * 0.7f)) - r * 0.3f;
        float shaft = sdBox(p, at(w, h, 0.6f, 0.5f), {w * 0.3f, h * 0.08f});
        float teeth = unite(sdBox(p, at(w, h, 0.78f, 0.36f), {w * 0.04f, h * 0.1f}),
                            sdBox(p, at(w, h, 0.88f, 0.36f), {w * 0.04f, h * 0.1f}));
        return unite(unite(ring, shaft), teeth);
    };
    Shape s{body, {}};
    s.labelAt = {0.6f, 0.8f};
    return s;
}
// A prize cup: a bowl with two handles on a stem and a plinth, a star on the bowl.
Shape makeTrophy(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        // The ellipse is centred near the top and would reach far above the picture. Taking the
        // maximum with a horizontal line cuts it flat just under the margin, which leaves a bowl
        // with a level rim.
        float bowl = std::max(sdEllipse(p, at(w, h, 0.5f, 0.94f), {w * 0.32f, h * 0.46f}),
                              p.y - (h - m - 1));
        float handles = unite(std::fabs(sdCircle(p, at(w, h, 0.2f, 0.76f), w * 0.11f)) - w * 0.03f,
                              std::fabs(sdCircle(p, at(w, h, 0.8f, 0.76f), w * 0.11f)) - w * 0.03f);
        float stem = sdBox(p, at(w, h, 0.5f, 0.36f), {w * 0.06f, h * 0.12f});
        float knot = sdBox(p, at(w, h, 0.5f, 0.25f), {w * 0.14f, h * 0.03f}, 2);
        float plinth = sdBox(p, at(w, h, 0.5f, 0.12f), {w * 0.28f, h * 0.1f - m}, 3);
        return unite(unite(unite(bowl, handles), unite(stem, knot)), plinth);
    };
    std::vector<V> star;
    // The same ten-point construction as in makeStar, small and centred at 0.7 of the height. It
    // is built once here and captured, not rebuilt for each pixel.
    float r = std::min(w, h) * 0.15f;
    for (int i = 0; i < 10; ++i) {
        float a = static_cast<float>(M_PI) / 2 + i * static_cast<float>(M_PI) / 5;
        float rr = (i % 2 == 0) ? r : r * 0.45f;
        star.push_back({w / 2 + rr * std::cos(a), h * 0.7f + rr * std::sin(a)});
    }
    Shape s{body, [=](V p) { return sdPolygon(p, star); }};
    s.labelAt = {0.5f, 0.12f};
    return s;
}
Shape makeSplat(float w, float h, float m, uint32_t seed) {
    std::vector<V> pts;
    const int n = 14;
    for (int i = 0; i < n; ++i) {
        float a = i * 2 * static_cast<float>(M_PI) / n;
        // Each point lies between 0.72 and 1.0 of the way to the margin, so the blot is uneven but
        // cannot leave the picture. The seed gives differently named pictures different blots.
        float k = 0.72f + 0.28f * hashNoise(seed, i);
        pts.push_back(
            {w / 2 + (w / 2 - m) * k * std::cos(a), h / 2 + (h / 2 - m) * k * std::sin(a)});
    }
    return {[=](V p) { return sdPolygon(p, pts); }, {}};
}
Shape makeCrack(float w, float h, float m, uint32_t seed) {
    auto body = [=](V p) {
        float d = 1e9f;
        V prev{m + 1, h / 2};
        for (int i = 1; i <= 6; ++i) {
            // Six equal steps to the right with heights between 0.2 and 0.8 of the picture. For w
            // = 124 and m = 1 the joints are at x = 2, 22, 42 and so on to 122. The points are
            // worked out again for each pixel, which is sound because hashNoise keeps no state.
            V next{m + 1 + (w - 2 * m - 2) * i / 6.0f, h * (0.2f + 0.6f * hashNoise(seed, i))};
            d = unite(d, sdSegment(p, prev, next, std::max(1.0f, std::min(w, h) * 0.06f)));
            prev = next;
        }
        return d;
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.5f};
    return s;
}
Shape makeToilet(float w, float h, float m, uint32_t) {
    // Tank at the top, bowl and foot below; the picture is taller than the screen.
    auto body = [=](V p) {
        float tank = sdBox(p, at(w, h, 0.5f, 0.78f), {w * 0.34f, h * 0.13f}, 8);
        float bowl = sdEllipse(p, at(w, h, 0.55f, 0.5f), {w * 0.4f, h * 0.14f});
        float foot = sdBox(p, at(w, h, 0.55f, 0.27f), {w * 0.2f, h * 0.12f}, 6);
        return unite(unite(tank, bowl), foot);
    };
    auto rim = [=](V p) {
        return std::fabs(sdEllipse(p, at(w, h, 0.55f, 0.52f), {w * 0.3f, h * 0.08f})) - 1.5f;
    };
    Shape s{body, rim};
    s.labelAt = {0.5f, 0.8f};
    return s;
}
Shape makeTub(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float d = sdBox(p, at(w, h, 0.5f, 0.5f), {w / 2 - m, h * 0.46f}, w * 0.2f);
        return unite(d, sdBox(p, at(w, h, 0.5f, 0.96f), {w / 2 - m, h * 0.03f}, 3));
    };
    auto inner = [=](V p) {
        return std::fabs(sdBox(p, at(w, h, 0.5f, 0.52f), {w * 0.42f, h * 0.4f}, w * 0.16f)) - 1.5f;
    };
    Shape s{body, inner};
    s.labelAt = {0.5f, 0.08f};
    return s;
}
Shape makeSink(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        float counter = sdBox(p, at(w, h, 0.5f, 0.62f), {w / 2 - m, h * 0.36f}, 6);
        float pedestal = sdBox(p, at(w, h, 0.5f, 0.15f), {w * 0.12f, h * 0.14f}, 4);
        return unite(counter, pedestal);
    };
    auto basin = [=](V p) {
        return std::fabs(sdEllipse(p, at(w, h, 0.5f, 0.55f), {w * 0.4f, h * 0.2f})) - 2.0f;
    };
    Shape s{body, basin};
    s.labelAt = {0.5f, 0.34f};
    return s;
}
Shape makeBar(float w, float h, float m, uint32_t) {
    Shape s = makeRoundRect(w, h, m, 0);
    s.detail = [=](V p) { return sdBox(p, at(w, h, 0.5f, 0.78f), {w / 2 - m - 3, h * 0.06f}, 1); };
    return s;
}
Shape makeSoft(float w, float h, float m, uint32_t) {
    // The circle only bounds the glow and does not use the margin. The fading itself happens in
    // paintPicture, which the soft flag switches to another branch.
    Shape s{[=](V p) { return sdCircle(p, {w / 2, h / 2}, std::min(w, h) / 2 - 0.5f); }, {}};
    s.soft = true;
    return s;
}
Shape makeChalk(float w, float h, float m, uint32_t) {
    // Passing 0 does not affect the grain: makeCircle ignores its seed, and paintPicture uses the
    // seed of the row for the speckles.
    Shape s = makeCircle(w, h, m, 0);
    s.speckle = true;
    return s;
}
Shape makeScene(float w, float h, float m, uint32_t) {
    // Inside everywhere. The ground branch of paintPicture fills the whole picture and does not
    // call the body.
    Shape s{[=](V p) { return -1e9f; },
            [=](V p) {
                // A floor band over the lowest 22 per cent of the height. It is twice as wide as
                // the picture, so its side edges stay out of view. makeMap and makeRoom start from
                // this shape and put their own detail in its place.
                return sdBox(p, {w / 2, h * 0.11f}, {w, h * 0.11f});
            }};
    s.ground = true;
    s.labelAt = {0.5f, 0.85f};
    return s;
}

Shape makeShower(float w, float h, float m, uint32_t) {
    // The head at the top left (where the levels hold and aim it), the hose trailing off.
    const float r = std::min(w, h) * 0.16f;
    auto body = [=](V p) {
        float head = sdCircle(p, {r + m + 1, h - r - m - 1}, r);
        float hose = sdSegment(p, {r * 1.6f + m, h - r * 1.6f - m}, {w * 0.7f, h * 0.12f},
                               std::max(2.0f, r * 0.32f));
        return unite(head, hose);
    };
    Shape s{body, [=](V p) { return sdCircle(p, {r + m + 1, h - r - m - 1}, r * 0.45f); }};
    s.labelAt = {0.45f, 0.5f};
    return s;
}
Shape makeFigure(float w, float h, float m, uint32_t) {
    // A body without its head (the head is a picture of its own): torso, arms and legs.
    auto body = [=](V p) {
        std::vector<V> torso =
            scaled(w, h, {{0.3f, 0.42f}, {0.7f, 0.42f}, {0.78f, 0.97f}, {0.22f, 0.97f}});
        float d = sdPolygon(p, torso);
        d = unite(d, sdSegment(p, at(w, h, 0.25f, 0.9f), at(w, h, 0.08f, 0.5f), w * 0.07f));
        d = unite(d, sdSegment(p, at(w, h, 0.75f, 0.9f), at(w, h, 0.92f, 0.5f), w * 0.07f));
        d = unite(d, sdSegment(p, at(w, h, 0.4f, 0.45f), at(w, h, 0.38f, 0.04f), w * 0.08f));
        return unite(d, sdSegment(p, at(w, h, 0.6f, 0.45f), at(w, h, 0.62f, 0.04f), w * 0.08f));
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.72f};
    return s;
}
// A short-sleeved top for the dress-up girl, fitted to body_body_5.png at the same x: its
// shoulders start below the picture's top edge and a round neckline is cut out under the
// middle, so the head's chin (just above that edge) is never covered.
Shape makeShirt(float w, float h, float m, uint32_t) {
    auto body = [=](V p) {
        std::vector<V> shirt = scaled(w, h,
                                      {{0.37f, 0.93f},
                                       {0.17f, 0.98f},
                                       {0.05f, 0.6f},
                                       {0.27f, 0.5f},
                                       {0.27f, 0.68f},
                                       {0.24f, 0.03f},
                                       {0.76f, 0.03f},
                                       {0.73f, 0.68f},
                                       {0.73f, 0.5f},
                                       {0.95f, 0.6f},
                                       {0.83f, 0.98f},
                                       {0.63f, 0.93f}});
        // Centred on the top edge, so only the lower half of the ellipse cuts into the cloth, down
        // to 0.83 of the height in the middle.
        float neck = sdEllipse(p, at(w, h, 0.5f, 1.0f), {w * 0.15f, h * 0.17f});
        return subtract(sdPolygon(p, shirt), neck);
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.4f};
    s.labelBox = 0.56f;
    return s;
}
Shape makeLowerHalf(float w, float h, float m, uint32_t) {
    // Covers the picture up to 0.56 of its height and leaves the rest transparent.
    Shape s{[=](V p) { return sdBox(p, {w / 2, h * 0.28f}, {w / 2 - m, h * 0.28f - m}, 3); }, {}};
    s.labelAt = {0.5f, 0.28f};
    return s;
}
Shape makeGround(float w, float h, float m, uint32_t seed) {
    // A band along the bottom edge with a wavy top: grass, hills, the floor of a strip.
    auto body = [=](V p) {
        // Three full waves across the width, between 0.11 and 0.21 of the height. Because the
        // number of waves is whole, the left and right ends have the same height and strips can be
        // set side by side.
        float top = h * (0.16f + 0.05f * std::sin(p.x / std::max(w, 1.0f) * 6.2831f * 3));
        // This is the vertical gap, not a true distance. It serves as one while the slope is
        // gentle; on a steep slope the soft edge gets narrower.
        return p.y - top;
    };
    Shape s{body, {}};
    s.labelAt = {0.5f, 0.92f};
    return s;
}

// The level map: a meadow with the road the car drives, through the start point, the five
// houses, the bend and the four stops (map points halved, drawn on a 320 x 480 picture).
Shape makeMap(float w, float h, float m, uint32_t seed) {
    static const V kRoad[] = {{494, 732}, {428, 704}, {347, 650}, {266, 610},
                              {204, 562}, {286, 526}, {382, 488}, {464, 452},
                              {348, 388}, {268, 332}, {186, 280}};
    Shape s = makeScene(w, h, m, seed);
    s.detail = [=](V p) {
        float d = 1e9f;
        for (size_t i = 0; i + 1 < std::size(kRoad); ++i) {
            // Halves the map point, then scales it to the real size: x 494 becomes 247 on a
            // picture 320 wide and 494 on one 640 wide. The road's half-width of 7 pixels below
            // does not scale.
            V a{kRoad[i].x * 0.5f * w / 320, kRoad[i].y * 0.5f * h / 480};
            V b{kRoad[i + 1].x * 0.5f * w / 320, kRoad[i + 1].y * 0.5f * h / 480};
            d = unite(d, sdSegment(p, a, b, 7));
        }
        return d;
    };
    s.labelAt = {0.5f, 0.93f};
    return s;
}

// A tiled room: wall tiles over a floor band, for the bathroom backdrops.
Shape makeRoom(float w, float h, float m, uint32_t seed) {
    Shape s = makeScene(w, h, m, seed);
    s.detail = [=](V p) {
        const float tile = 32;
        float floor = sdBox(p, {w / 2, h * 0.11f}, {w, h * 0.11f});
        // Distance from the middle of the tile, from 0 up to 16 at its border.
        float gx = std::fabs(std::fmod(p.x, tile) - tile / 2);
        float gy = std::fabs(std::fmod(p.y, tile) - tile / 2);
        // Negative within 0.7 pixels of a tile border in either direction. At x = 32 the remainder
        // is 0, gx is 16 and the value is -0.7, on a line; in the middle of a tile it is 15.3,
        // well off it.
        float grid = tile / 2 - std::max(gx, gy) - 0.7f;  // lines between the tiles
        return unite(floor, grid);
    };
    return s;
}

// The names a manifest may use. Both isKnownShape and paintPicture read this table, so an entry
// here is all it takes to make a new maker available. It is built on the first call and kept.
const std::map<std::string, ShapeMaker>& shapes() {
    static const std::map<std::string, ShapeMaker> table = {
        {"rect", makeRect},
        {"round-rect", makeRoundRect},
        {"circle", makeCircle},
        {"ellipse", makeEllipse},
        {"ring", makeRing},
        {"star", makeStar},
        {"heart", makeHeart},
        {"cloud", makeCloud},
        {"storm", makeStorm},
        {"drop", makeDrop},
        {"diamond", makeDiamond},
        {"triangle", makeTriangle},
        {"arrow", makeArrowRight},
        {"arrow-left", makeArrowLeft},
        {"undo", makeUndo},
        {"arrow-down", makeArrowDown},
        {"arrow-corner", makeArrowDownLeft},
        {"house", makeHouse},
        {"house-locked", makeHouseLocked},
        {"car", makeCar},
        {"bottle", makeBottle},
        {"spray", makeSpray},
        {"brush", makeBrush},
        {"towel", makeTowel},
        {"drill", makeDrill},
        {"glove", makeGlove},
        {"spanner", makeSpanner},
        {"bin", makeBin},
        {"cross", makeCross},
        {"tick", makeTick},
        {"sad-face", makeSadFace},
        {"person", makePerson},
        {"face", makeFace},
        {"hair", makeHair},
        {"fish", makeFish},
        {"bird", makeBird},
        {"insect", makeInsect},
        {"balloon", makeBalloon},
        {"gift", makeGiftBox},
        {"coin", makeCoin},
        {"bomb", makeBomb},
        {"key", makeKey},
        {"trophy", makeTrophy},
        {"splat", makeSplat},
        {"crack", makeCrack},
        {"toilet", makeToilet},
        {"tub", makeTub},
        {"sink", makeSink},
        {"bar", makeBar},
        {"soft", makeSoft},
        {"chalk", makeChalk},
        {"brush-up", makeBrushUp},
        {"triangle-down", makeTriangleDown},
        {"scene", makeScene},
        {"map", makeMap},
        {"room", makeRoom},
        {"shower", makeShower},
        {"figure", makeFigure},
        {"lower-half", makeLowerHalf},
        {"shirt", makeShirt},
        {"ground", makeGround},
    };
    return table;
}

// Channels from 0 to 1, with the colour not multiplied by alpha.
struct Color4 {
    float r, g, b, a;
};

Color4 toColor(Rgba c) {
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}
// Darkens the colour and leaves alpha alone, so a translucent fill stays as translucent.
Color4 shade(Color4 c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
// Alpha is mixed along with the colour, so a white meant to lighten a fill without making it more
// solid must be given the fill's alpha.
Color4 mixColor(Color4 a, Color4 b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
float luminance(Color4 c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// Source-over onto straight-alpha pixels.
void blendPixel(float* dst, Color4 c, float coverage) {
    float sa = c.a * coverage;
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0) return;
    float da = dst[3];
    float oa = sa + da * (1 - sa);
    for (int k = 0; k < 3; ++k) {
        float sc = k == 0 ? c.r : (k == 1 ? c.g : c.b);
        // Dividing by the new alpha keeps the colour free of it. Half coverage of white on an
        // empty pixel gives pure white at alpha 0.5, not grey; on opaque black it gives 0.5 grey
        // at alpha 1.
        dst[k] = (sc * sa + dst[k] * da * (1 - sa)) / oa;
    }
    dst[3] = oa;
}

// Turns a distance into coverage over one pixel: -0.5 or less is full, 0 is half, 0.5 or more is
// nothing.
float edge(float d) {
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Clamped before the conversion, as a value outside the range would not fit the byte. 0.5 becomes
// 128.
uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Splits a label into at most two lines, at the space nearest the middle.
std::string wrapLabel(const std::string& text, bool twoLines) {
    if (!twoLines || text.find(' ') == std::string::npos) return text;
    size_t best = std::string::npos;
    // In "go to big shop" the middle is index 7 and the spaces are at 2, 5 and 9. The last two are
    // equally near; the strict comparison keeps the earlier, which gives "go to" over "big shop".
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ' &&
            (best == std::string::npos ||
             std::labs(static_cast<long>(i) - static_cast<long>(text.size() / 2)) <
                 std::labs(static_cast<long>(best) - static_cast<long>(text.size() / 2))))
            best = i;
    std::string out = text;
    out[best] = '\n';
    return out;
}

// A white rounded plate with a thin dark rim, in picture pixels (y down).
void drawPlate(std::vector<float>& px, int w, int h, int x, int y, int pw, int ph) {
    const V c{x + pw / 2.0f, y + ph / 2.0f};
    const V half{pw / 2.0f, ph / 2.0f};
    const float radius = std::min(3.0f, std::min(pw, ph) / 2.0f);
    // The loops are clipped to the picture, so a plate that sticks out cannot write outside the
    // buffer.
    for (int ty = std::max(0, y); ty < std::min(h, y + ph); ++ty)
        for (int tx = std::max(0, x); tx < std::min(w, x + pw); ++tx) {
            float d = sdBox({tx + 0.5f, ty + 0.5f}, c, half, radius);
            float* dst = &px[(static_cast<size_t>(ty) * w + tx) * 4];
            // The whole plate is painted dark first. The white is then drawn with its edge moved
            // in by one pixel, and what it leaves uncovered is the rim.
            blendPixel(dst, {0.2f, 0.2f, 0.22f, 1}, edge(d));
            blendPixel(dst, {1, 1, 1, 1}, edge(d + 1));
        }
}

void drawLabel(std::vector<float>& px, int w, int h, const PictureRow& row, const Shape& shape,
               Color4 ground, const LabelFont& font) {
    if (row.label.empty() || !font.ok()) return;
    // A plate keeps this much room around the text, inside the picture.
    const int pad = row.labelPlate ? 2 : 0;
    // The label gets a share of the width, but never so much that a plate's padding would leave
    // the picture.
    const float roomW = std::min(w * shape.labelBox, w - 2.0f * pad);
    // Normally 0.45 of the height, with at least 14 pixels for small pictures and at most 0.8 for
    // tiny ones. Without a plate, a height of 100 gives 45, 20 gives 14 and 10 gives 8.
    const float roomH = std::min(h * 0.8f, std::max(h * 0.45f, 14.0f)) - 2.0f * pad;
    std::vector<uint8_t> mask;
    int mw = 0, mh = 0;
    // Largest size that fits, on one line or on two (a binary search: text grows with its
    // size); below 7 pixels no label is readable.
    for (bool twoLines : {false, true}) {
        const std::string text = wrapLabel(row.label, twoLines);
        // A label without a space comes back unchanged, and a second search would only repeat the
        // first.
        if (twoLines && text == row.label) break;
        // When the room is under 7 pixels high, hi starts below lo, the loop does not run and the
        // picture gets no label.
        int lo = 7, hi = std::min(40, static_cast<int>(roomH));
        while (lo <= hi) {
            int size = (lo + hi) / 2;
            int tw = 0, th = 0;
            std::vector<uint8_t> m = font.render(text, size, tw, th);
            // A failed rendering has width 0 and is treated like one that is too large, so the
            // search goes on with smaller sizes.
            if (tw > 0 && tw <= roomW && th <= roomH) {
                // Keeps the mask with the largest area over both passes, so two lines replace one
                // only if the text really fills more room. On a tie the single line stays.
                if (tw * th > mw * mh) {
                    mask = std::move(m);
                    mw = tw;
                    mh = th;
                }
                lo = size + 1;
            } else {
                hi = size - 1;
            }
        }
    }
    if (mask.empty()) return;
    // Judged by the colour passed in, so a detail or outline under the text is not taken into
    // account. The halo has the opposite tone to the ink and keeps the letters legible there.
    const bool darkText = luminance(ground) > 0.62f;
    Color4 ink = darkText ? Color4{0.1f, 0.1f, 0.12f, 1} : Color4{1, 1, 1, 1};
    Color4 halo = darkText ? Color4{1, 1, 1, 0.85f} : Color4{0.08f, 0.08f, 0.1f, 0.9f};
    int x0 = static_cast<int>(std::lround(w * shape.labelAt.x - mw / 2.0f));
    // Turns the label's centre upside down, since the mask and the buffer have their first row at
    // the top.
    int y0 = static_cast<int>(std::lround(h * (1 - shape.labelAt.y) - mh / 2.0f));
    // Moves a label near an edge back into the picture. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    x0 = std::clamp(x0, pad, std::max(pad, w - mw - pad));
    y0 = std::clamp(y0, pad, std::max(pad, h - mh - pad));
    if (row.labelPlate) {
        // Near-black ink on a white plate: when the game tints the picture dark, the two stay
        // as far apart as the tint allows, where a coloured ground would sink to the ink.
        drawPlate(px, w, h, x0 - pad, y0 - pad, mw + 2 * pad, mh + 2 * pad);
        ink = {0.05f, 0.05f, 0.06f, 1};
        // Zero alpha switches the halo off, because blendPixel returns at once; the plate already
        // provides the contrast.
        halo = {1, 1, 1, 0};
    }
    // Returns 0 outside the mask, so the loops below can look one pixel past its borders.
    auto cov = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= mw || y >= mh) return 0;
        return mask[static_cast<size_t>(y) * mw + x] / 255.0f;
    };
    // Starts one pixel before the mask and ends one after it, as the halo is that much wider than
    // the text.
    for (int y = -1; y <= mh; ++y)
        for (int x = -1; x <= mw; ++x) {
            int tx = x0 + x, ty = y0 + y;
            if (tx < 0 || ty < 0 || tx >= w || ty >= h) continue;
            float ring = 0;
            // The strongest coverage among the pixel and its eight neighbours makes the letters
            // one pixel fatter. This is drawn first and the true letters over it, so the order of
            // the two blends matters.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) ring = std::max(ring, cov(x + dx, y + dy));
            float* dst = &px[(static_cast<size_t>(ty) * w + tx) * 4];
            blendPixel(dst, halo, ring);
            blendPixel(dst, ink, cov(x, y));
        }
}

}  // namespace

// Copies pixels as they are, alpha included, and does not blend: transparent source pixels erase
// what was there. Parts that fall outside the target are skipped, so negative positions are
// allowed.
void Bitmap::blit(const Bitmap& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        if (y + row < 0 || y + row >= height) continue;
        for (int col = 0; col < src.width; ++col) {
            if (x + col < 0 || x + col >= width) continue;
            const uint8_t* s = &src.rgba[(static_cast<size_t>(row) * src.width + col) * 4];
            uint8_t* d = &rgba[(static_cast<size_t>(y + row) * width + x + col) * 4];
            std::copy(s, s + 4, d);
        }
    }
}

namespace {
// Used both to find the font file and to render, so that the two always ask for the same font.
constexpr const char* kLabelFont = "DejaVu Sans-Bold";
}

LabelFont::LabelFont() : file_(engine::FontLibrary::instance().fontFileFor(kLabelFont)) {}

// Gives one byte of coverage per pixel, row by row. On failure the result is empty and both sizes
// are 0, which drawLabel relies on.
std::vector<uint8_t> LabelFont::render(const std::string& text, int pixelSize, int& width,
                                       int& height) const {
    width = height = 0;
    engine::TextStyle style;
    style.fontName = kLabelFont;
    style.pixelSize = static_cast<float>(pixelSize);
    style.align = engine::TextAlignment::Center;
    engine::TextBitmap out;
    if (!engine::rasterizeText(text, style, out) || out.width <= 0 || out.height <= 0) return {};
    width = out.width;
    height = out.height;
    // The coverage is a member of a local object, which the compiler would otherwise copy on
    // return.
    return std::move(out.coverage);
}

bool isKnownShape(const std::string& shape) {
    return shapes().count(shape) != 0;
}

Bitmap paintPicture(const PictureRow& row, const LabelFont& font) {
    const int w = row.width, h = row.height;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto found = shapes().find(row.shape);
    // The fallback keeps this function usable for any name. writePack rejects unknown names before
    // it gets here.
    const ShapeMaker make = found == shapes().end() ? makeRoundRect : found->second;
    const uint32_t seed = hashString(row.path);
    // One clear pixel around the shape leaves room for its soft edge. An opaque picture has no
    // transparency to fade into, so its shape may touch the border.
    const float margin = row.opaque ? 0.0f : 1.0f;
    const Shape shape = make(fw, fh, margin, seed);

    const Color4 fill = toColor(row.fill);
    const Color4 outline = row.hasOutline ? toColor(row.outline) : fill;
    // A 24th of the smaller side, held between 1 and 4 pixels: 48 gives 2, 16 gives 1 and 200
    // gives 4.
    const float stroke = row.hasOutline ? std::clamp(std::min(fw, fh) / 24.0f, 1.0f, 4.0f) : 0.0f;
    // Light fills get a darker detail and dark fills a lighter one, so that it stays visible on
    // both.
    const Color4 detailColor =
        luminance(fill) > 0.35f ? shade(fill, 0.55f) : mixColor(fill, {1, 1, 1, 1}, 0.5f);

    // All zeros, so each pixel starts fully transparent.
    std::vector<float> px(static_cast<size_t>(w) * h * 4, 0.0f);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float* dst = &px[(static_cast<size_t>(y) * w + x) * 4];
            // Takes the centre of the pixel and turns y upwards: in a picture 100 high, row 0 is
            // at 99.5 and row 99 at 0.5.
            V p{x + 0.5f, fh - (y + 0.5f)};
            if (shape.ground) {
                // Light at the top, deeper towards the floor band.
                Color4 top = mixColor(fill, {1, 1, 1, 1}, 0.35f);
                Color4 c = mixColor(fill, top, p.y / fh);
                c.a = 1;
                blendPixel(dst, c, 1);
                // At nine tenths strength, a little of the gradient shows through the detail.
                blendPixel(dst, shade(fill, 0.7f), edge(shape.detail(p)) * 0.9f);
                if (row.hasOutline) {
                    // Distance to the nearest side, which makes a frame about 3 pixels wide
                    // whatever the picture's size.
                    float border = std::min({p.x, fw - p.x, p.y, fh - p.y});
                    blendPixel(dst, outline, edge(border - 3));
                }
                continue;
            }
            // Opaque pictures get white under everything, so the area around the shape and its
            // soft edges blend into white.
            if (row.opaque) blendPixel(dst, {1, 1, 1, 1}, 1);
            float d = shape.body(p);
            float body = edge(d);
            // Ends the work for pixels outside the body. A detail is therefore visible only where
            // it overlaps the body.
            if (body <= 0) continue;
            if (shape.soft) {
                // Brushes and particles: bright core fading to nothing at the rim.
                float r = std::min(fw, fh) / 2;
                float t = std::clamp(len(p - V{fw / 2, fh / 2}) / r, 0.0f, 1.0f);
                // Falls off smoothly from 1 in the centre to 0 at the rim; halfway out it is 0.75
                // * 0.75, about 0.56. Outline, detail and highlight are skipped for these shapes.
                float a = (1 - t * t) * (1 - t * t);
                blendPixel(dst, fill, a * body);
                continue;
            }
            // Around three pixels in ten drop to a quarter of their coverage. The pixel's index
            // picks the noise, so the grain is fixed for a given path and size.
            if (shape.speckle && hashNoise(seed, y * w + x) < 0.3f) body *= 0.25f;
            // Coverage of the body without its outline. With a stroke of 2, a point 1 pixel inside
            // gives 0 and takes the outline colour, while one 3 pixels inside gives 1 and takes
            // the fill.
            float inner = edge(d + stroke);
            Color4 c = mixColor(outline, fill, row.hasOutline ? inner : 1.0f);
            // A soft highlight in the upper part gives the flat shapes some volume.
            float lift = std::clamp((p.y / fh - 0.55f) * 0.5f, 0.0f, 0.18f);
            c = mixColor(c, {1, 1, 1, c.a}, lift * inner);
            if (shape.detail) c = mixColor(c, detailColor, edge(shape.detail(p)) * inner);
            // The colour is settled first and laid down once. Blending fill, highlight and detail
            // one after another would build up too much alpha along the soft edge.
            blendPixel(dst, c, body);
        }
    }
    Color4 ground = fill;
    // Estimates the gradient where a scene's label sits: at 0.85 of the height the mix towards
    // white is 0.35 * 0.85, about 0.3. drawLabel needs this to pick dark or light ink.
    if (shape.ground) ground = mixColor(fill, {1, 1, 1, 1}, 0.3f);
    drawLabel(px, w, h, row, shape, ground, font);

    Bitmap out(w, h);
    for (size_t i = 0; i < px.size(); ++i) out.rgba[i] = toByte(px[i]);
    // Sets alpha to exactly 255, so rounding in the blends cannot leave an opaque picture slightly
    // transparent.
    if (row.opaque)
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return out;
}

}  // namespace artgen
