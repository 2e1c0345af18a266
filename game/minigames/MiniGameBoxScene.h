#pragma once

#include <string>

#include "engine/core/RefArray.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "game/minigames/MiniGameBaseLayer.h"
#include "game/widgets/MiniGamePopLayer.h"

// The key boxes after a key-earning run that reached its target: the child picks one of one to
// three boxes; the one holding the key stores the map stop's key and leads back to the map,
// any other back to the hub.
class MiniGameBoxScene : public MiniGameBaseLayer {
public:
    enum { kChoosing = 0, kOpening = 1, kRevealing = 2, kFading = 3, kDone = 4 };
    static constexpr int kFirstBoxTag = 10;
    static constexpr int kMaxBoxes = 3;
    static constexpr int kStateFrames = 30;

    // The result panel adds the node to the running (game) scene at z-order 10. The count is
    // kept to 1-3 boxes.
    static engine::Node* scene(int boxCount);
    static MiniGameBoxScene* create(int boxCount);
    using MiniGameBaseLayer::init;
    bool init(int boxCount);
    const char* className() const override { return "MiniGameBoxScene"; }

    void InitBox();
    void OpenBox(engine::Ref* box);
    void DoneProcess(engine::Ref* sender);
    void update(float dt) override;

    int getBoxCount() const { return boxCount_; }
    int getWinningTag() const { return winningTag_; }
    int getState() const { return state_; }
    bool isWon() const { return won_; }
    const engine::RefArray<engine::MenuItem>& getBoxes() const { return boxes_; }
    engine::Menu* getBoxMenu() const { return boxMenu_; }
    engine::Menu* getDoneMenu() const { return doneMenu_; }
    engine::Sprite* getPanel() const { return panel_; }
    engine::Sprite* getLabel() const { return label_; }
    engine::Sprite* getOpenedBox() const { return openedBox_; }

private:
    void setLabelPicture(const char* picture);
    void reveal();

    int boxCount_ = 0;
    engine::RefArray<engine::MenuItem> boxes_;
    std::string keyName_;
    std::string picName_;
    int winningTag_ = kFirstBoxTag;
    MINIGAMEUI::MiniGamePopLayer* pop_ = nullptr;  // children while this layer lives
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* label_ = nullptr;
    engine::Menu* boxMenu_ = nullptr;  // null once a box is opened
    engine::Sprite* openedBox_ = nullptr;
    engine::Menu* doneMenu_ = nullptr;
    engine::Size panelSize_;
    bool won_ = false;
    bool left_ = false;
    int state_ = kChoosing;
    int counter_ = 0;
};
