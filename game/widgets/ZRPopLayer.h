#pragma once

#include "game/app/ZRUtilities.h"
#include "game/widgets/PopLayerBase.h"

namespace ZRUI {

// Whoever can close a pop-up on request.
class PopLayerCloseDelegate {
public:
    virtual ~PopLayerCloseDelegate() = default;
    virtual void closeView(engine::Node* node) = 0;
};

struct ZRPopLayerTraits {
    static engine::Size designSize() { return engine::Size(320, 480); }
    static float fillScale(const engine::Size& ref) {
        return ZRUtilities::calculateFillScaleTimes(ref);
    }
};

// The modal layer under every pop-up of the main game: nothing beneath it hears a touch while
// it and its ancestors are visible. Self-dismissing by default.
class ZRPopLayer
    : public popwidgets::PopLayerBase<ZRPopLayer, PopLayerCloseDelegate, ZRPopLayerTraits> {
public:
    const char* className() const override { return "ZRPopLayer"; }
};

}  // namespace ZRUI
