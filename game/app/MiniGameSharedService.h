#pragma once

#include "engine/core/RefPtr.h"
#include "game/app/MiniGamePropInfo.h"

// State of the mini-games that outlives a scene. Created on first use, never destroyed.
class MiniGameSharedService : public engine::Ref {
public:
    static MiniGameSharedService* getGameInstance();

    // The reward the current hub visit can earn; null in free play. Setting the record already
    // held keeps it.
    MiniGamePropInfo* getCurrentPropInfo() const { return currentPropInfo_.get(); }
    void setCurrentPropInfo(MiniGamePropInfo* info) { currentPropInfo_.reset(info); }

private:
    engine::RefPtr<MiniGamePropInfo> currentPropInfo_;
};
