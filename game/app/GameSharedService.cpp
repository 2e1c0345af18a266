/*
 * Keeps the one process-wide object that carries the level number and five retained figure nodes
 * from scene to scene.
 */
#include "game/app/GameSharedService.h"

GameSharedService* GameSharedService::getGameInstance() {
    static GameSharedService* instance = new GameSharedService();
    return instance;
}

void GameSharedService::setCharactor(int charactor) {
    for (auto& figure : figures_) figure.reset();
    charactor_ = charactor;
}

// The pointer is borrowed: null for an empty slot or an index outside 0-4, and good only while
// something still retains the node.
engine::Node* GameSharedService::getFigerWithIndex(int index) const {
    if (index < 0 || index >= kFigureSlots) return nullptr;
    return figures_[index].get();
}

void GameSharedService::setFirgerWithinDex(int index, engine::Node* node) {
    if (index < 0 || index >= kFigureSlots) return;
    figures_[index].reset(node);  // retains the new node before releasing the old one
}
