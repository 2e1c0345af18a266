#pragma once

#include "game/app/GameConstants.h"
#include "game/app/MiniGameUtil.h"
#include "game/widgets/PopLayerBase.h"

namespace MINIGAMEUI {

// Whoever can close a mini-game pop-up on request.
class MiniGamePopLayerCloseDelegate {
public:
    virtual ~MiniGamePopLayerCloseDelegate() = default;
    virtual void closeView(engine::Node* node) = 0;
};

struct MiniGamePopLayerTraits {
    static engine::Size designSize() { return kMiniGameSizeDevice; }
    static float fillScale(const engine::Size& ref) {
        return MiniGameUtil::calculateFillScaleTimes(ref);
    }
};

// The mini-games' pop layer: the main game's one, plus a flag that records a claimed touch
// (the tap-to-start screen polls it).
class MiniGamePopLayer
    : public popwidgets::PopLayerBase<MiniGamePopLayer, MiniGamePopLayerCloseDelegate,
                                      MiniGamePopLayerTraits> {
public:
    const char* className() const override { return "MiniGamePopLayer"; }

    bool getTouched() const { return touched_; }
    void setTouched(bool touched) { touched_ = touched; }

    bool touchBegan(engine::Touch* touch, engine::Event* event) override {
        if (!PopLayerBase::touchBegan(touch, event)) return false;
        touched_ = true;
        return true;
    }

private:
    bool touched_ = false;
};

}  // namespace MINIGAMEUI
