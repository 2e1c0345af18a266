#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Image;
class Node;

// Looks at a drawn node tree the way a child meets it: every node a finger can use
// (Node::layoutRole() is TouchTarget) that shows on the screen must lie wholly inside it (one
// wholly outside is parked there, out of sight and reach), and no text
// (role Text) may be covered by an opaque picture drawn after it. Run it after a frame was
// drawn, so displayed opacities are current.
//
// Coverage is judged from the covering picture's own pixels (its file is decoded once and
// kept), so the clear corners of a round button do not count as covering.
class LayoutCheck {
public:
    struct Problem {
        enum class Kind { OffScreen, Covered };
        Kind kind;
        std::string path;    // from the scene down, e.g. Scene/Layer/Menu/ImageMenuItem(x1.png)
        std::string detail;  // the box, and for a covered label what covers it
        std::string describe() const;
    };

    // Share of a label's area that may be covered before it counts as covered.
    static constexpr float kCoveredShare = 0.1f;

    // The visible screen in design points, origin bottom-left.
    explicit LayoutCheck(const Rect& screen);
    std::vector<Problem> check(Node* root);

    // A node's path as the problems name it.
    static std::string pathOf(const Node* node);
    // The node's box in world space; for a node without a size of its own (a label made of
    // glyph sprites), the union of its drawn descendants' boxes.
    static Rect worldBox(const Node* node);

private:
    struct Drawn {
        Node* node;
        size_t end;  // one past the node's last drawn descendant
    };
    Rect screen_;
    std::vector<Drawn> order_;

    void collect(Node* node);
    void checkTouchTarget(Node* node, std::vector<Problem>& out);
    void checkText(size_t index, std::vector<Problem>& out);
    // Whether the drawn node shows an opaque pixel at a world point.
    bool opaqueAt(Node* node, Vec2 world);
    // Decoded once per process: the pictures are package files.
    static Image* pictureOf(const std::string& file);
};

}  // namespace engine
