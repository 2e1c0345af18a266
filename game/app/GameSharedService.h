#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

// State of the main game that outlives a scene. Created on first use, never destroyed.
class GameSharedService : public engine::Ref {
public:
    static GameSharedService* getGameInstance();

    // Whether the background music is switched on (the start scene's switch).
    bool musicOn = true;
    // Which scene finished before the display scene: 1 toilet, 2 sink, 3 bathtub, 4 shower,
    // 5 spa, 6 dress-up.
    int finishedScene = 0;

    int getCharactor() const { return charactor_; }
    // Forgets every figure, then stores the level the map opened.
    void setCharactor(int charactor);
    engine::Node* getFigerWithIndex(int index) const;
    // Slots 0-4; any other index is ignored and retains nothing.
    void setFirgerWithinDex(int index, engine::Node* node);

private:
    static constexpr int kFigureSlots = 5;
    int charactor_ = 0;
    engine::RefPtr<engine::Node> figures_[kFigureSlots];
};
