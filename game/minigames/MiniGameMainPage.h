#pragma once

namespace engine {
class Scene;
}

// The mini-game hub's entry. Until the hub is built this is its stand-in: an empty screen that
// the back key closes, so every button that opens the hub works end to end.
class MiniGameMainPage {
public:
    // Keep reward false: the current reward record is dropped (free play); true: kept.
    static engine::Scene* scene(int callerTag, bool keepReward);
};
