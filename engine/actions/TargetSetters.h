#pragma once

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

// How a step sets its target. Through the virtual setters, so that a node class which reacts
// to a change sees it; or, for a target whose class is known to keep the node's own setters
// (a plain node or sprite), straight through those, which then inline.
template <bool kPlain>
struct TargetSetters {
    static void position(Node* n, const Vec2& p) {
        if constexpr (kPlain)
            n->Node::setPosition(p);
        else
            n->setPosition(p);
    }
    static void rotation(Node* n, float degrees) {
        if constexpr (kPlain)
            n->Node::setRotation(degrees);
        else
            n->setRotation(degrees);
    }
    static void scale(Node* n, float s) {
        if constexpr (kPlain)
            n->Node::setScale(s);
        else
            n->setScale(s);
    }
    static void scaleX(Node* n, float s) {
        if constexpr (kPlain)
            n->Node::setScaleX(s);
        else
            n->setScaleX(s);
    }
    static void scaleY(Node* n, float s) {
        if constexpr (kPlain)
            n->Node::setScaleY(s);
        else
            n->setScaleY(s);
    }
    static void color(Node* n, const Color3B& c) {
        if constexpr (kPlain)
            n->Node::setColor(c);
        else
            n->setColor(c);
    }
    static void opacity(Node* n, uint8_t o) {
        if constexpr (kPlain)
            n->Node::setOpacity(o);
        else
            n->setOpacity(o);
    }
};

}  // namespace engine
