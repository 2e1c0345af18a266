#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/MenuItem.h"
#include "game/app/ZRSceneBase.h"
#include "game/widgets/ZRScrollView.h"

// Level 5: dressing the girl up. A column of five category buttons opens the pop-up picker with
// twelve garments of that kind; a chosen garment goes on with a sparkle, replacing the previous
// one of its kind; undo undresses her completely; next stores the level as passed and hands the
// dressed girl to the display scene.
class MLV_DressedGirlScene : public ZRSceneBase, public ZRScrollViewDelegate {
public:
    static constexpr int kCategoryCount = 5;
    static constexpr int kItemCount = 12;
    static constexpr int kToolTagBase = 5999;   // category button tag = 5999 + category
    static constexpr int kCellTagBase = 10000;  // picker cell tag = 10000 x category + item
    static constexpr int kSparkleZ = 10;

    static engine::Scene* scene();
    static MLV_DressedGirlScene* create() {
        return engine::createAutoreleased<MLV_DressedGirlScene>();
    }
    bool init() override;
    const char* className() const override { return "MLV_DressedGirlScene"; }

    void selectToolMenuItemMenuCallFunc(engine::Ref* node);
    void selectCellInScrollItemMenuCallFunc(engine::Ref* cell);
    void undoButtonClick(engine::Ref* sender);
    void menuCallBack(engine::Ref* sender);
    void particleEffect();

    int numberOfCellInScrollView(ZRScrollView* view) override;
    int numberOfCellInARow(ZRScrollView* view) override;
    engine::Size sizeOfCellInScrollView(ZRScrollView* view) override;
    engine::MenuItem* itemInScrollViewAtIndex(ZRScrollView* view, int index) override;
    void clickCloseButtonScrollView() override {}

    // Read back by tests and tools.
    engine::Layer* getGirlLayer() const { return girlLayer_.get(); }
    engine::Layer* getToolLayer() const { return toolLayer_.get(); }
    engine::Layer* getUndoLayer() const { return undoLayer_.get(); }
    engine::Layer* getTopLayer() const { return topLayer_.get(); }
    // category 1-5
    engine::Sprite* getGarment(int category) const;
    engine::MenuItem* getToolButton(int category) const;
    engine::MenuItem* getUndoButton() const { return undoButton_; }
    engine::MenuItem* getNextButton() const { return nextButton_; }
    engine::Sprite* getHead() const { return head_; }
    // The picker opened last, until a garment is chosen from it.
    ZRScrollView* getPicker() const { return picker_.get(); }
    int getCategory() const { return category_; }
    // The item worn in a category, 0 for none.
    int getWorn(int category) const;

    // The worn picture of item n (0 = nothing) of a category.
    static std::string wornPicture(int category, int item);
    static std::string thumbnailPicture(int category, int item);

private:
    void initGirl();
    void initTool();
    void initMenu();
    void dress(int category, int item);

    engine::Size size_{320, 480};
    engine::RefPtr<engine::Layer> girlLayer_, undoLayer_, toolLayer_, popupLayer_, topLayer_;

    // Children while the scene lives.
    engine::Sprite* garments_[kCategoryCount] = {};
    engine::MenuItem* toolButtons_[kCategoryCount] = {};
    engine::Sprite* head_ = nullptr;
    engine::MenuItem* undoButton_ = nullptr;
    engine::MenuItem* nextButton_ = nullptr;
    int worn_[kCategoryCount] = {};

    int category_ = 1;
    int cellCount_ = kItemCount;
    int cellsPerRow_ = 4;
    engine::Size cellSize_{80, 80};
    int tagBase_ = kCellTagBase;

    engine::RefPtr<ZRScrollView> picker_;
    bool finished_ = false;
};
