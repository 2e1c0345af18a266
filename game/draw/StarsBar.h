#pragma once

#include "engine/scene/Node.h"

namespace QuilloDraw {

// Three stars over a menu's title, for decoration.
class StarsBar : public engine::Node {
public:
    static StarsBar* create() { return engine::createAutoreleased<StarsBar>(); }
    bool init() override;
    const char* className() const override { return "StarsBar"; }
};

}  // namespace QuilloDraw
