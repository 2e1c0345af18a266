#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

// An item scaled to nothing (a ghost about to pop up from scale 0) covers no point of the
// screen, so no tap may reach it — not even one inside its unscaled size at the screen's corner;
// an item shrunk to a tenth is hit only inside its shrunk picture.
TEST_F(UiTest, ItemsScaledToNothingCannotBeTappedAndShrunkOnesOnlyWhereTheyShow) {
    solid("ghost.png", 80, 80, 255, 255, 255);
    Scene* scene = runEmptyScene();
    std::vector<std::string> fired;
    ImageMenuItem* ghost =
        ImageMenuItem::create("ghost.png", "", [&](Ref*) { fired.push_back("ghost"); });
    ImageMenuItem* cell =
        ImageMenuItem::create("ghost.png", "", [&](Ref*) { fired.push_back("cell"); });
    ASSERT_TRUE(ghost && cell);
    ghost->setPosition(200, 300);
    ghost->setScale(0);
    cell->setPosition(100, 400);
    cell->setScale(0.1f);  // 8 x 8 around (100, 400)
    scene->addChild(Menu::create({ghost, cell}));
    harness->advanceFrames(1);

    for (Vec2 p : {Vec2(200, 300), Vec2(20, 20), Vec2(40, 60)}) harness->tap(p);
    harness->tap({110, 400});  // inside the cell's unscaled size, outside what shows
    EXPECT_TRUE(fired.empty());
    harness->tap({102, 402});
    EXPECT_EQ(fired, (std::vector<std::string>{"cell"}));

    ghost->setScale(1);
    harness->tap({200, 300});
    EXPECT_EQ(fired.back(), "ghost");
}
