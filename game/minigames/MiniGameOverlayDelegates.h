#pragma once

// What the round overlays tell the game that shows them.

// The count-down has shown "GO": play starts.
class MiniGameCountDownFinishedDelegate {
public:
    virtual ~MiniGameCountDownFinishedDelegate() = default;
    virtual void goStart() = 0;
};

// The child touched the tap-to-start screen: play starts.
class MiniGameTapLayerFinishedDelegate {
public:
    virtual ~MiniGameTapLayerFinishedDelegate() = default;
    virtual void goStart() = 0;
};

// The game-over panel's OK: the game shows its result.
class MiniGameGameOverDelegate {
public:
    virtual ~MiniGameGameOverDelegate() = default;
    virtual void ToResult() = 0;
};
