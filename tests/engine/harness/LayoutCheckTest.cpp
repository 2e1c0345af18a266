#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/harness/Harness.h"
#include "engine/harness/LayoutAllowList.h"
#include "engine/harness/LayoutCheck.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/stage/Director.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

class LayoutCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.ok()); }

    // A w x h picture file: opaque where `solid` says, clear elsewhere.
    std::string picture(const std::string& name, int w, int h, bool (*solid)(int x, int y)) {
        std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (solid(x, y)) {
                    uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                    p[0] = p[3] = 255;
                }
        RefPtr<Image> image(Image::createWithRawData(rgba.data(), w, h, false));
        std::string path = harness.writableDir() + name;
        EXPECT_TRUE(image->saveToFile(path, true));
        return path;
    }
    std::vector<std::string> problems() {
        harness.advanceFrames(1);
        std::vector<std::string> out;
        for (const LayoutCheck::Problem& p : harness.checkLayout()) out.push_back(p.describe());
        return out;
    }
    Scene* show() {
        Scene* scene = Scene::create();
        harness.runScene(scene);
        return scene;
    }

    Harness harness;  // 480 x 800: the design area is 320 x 533.33
};

bool all(int, int) {
    return true;
}
bool leftHalf(int x, int) {
    return x < 20;
}

TEST_F(LayoutCheckTest, ATouchTargetPartlyOffScreenIsListedWithItsPath) {
    Scene* scene = show();
    std::string button = picture("button.png", 40, 40, all);
    struct Case {
        Vec2 at;
        bool listed;
    } cases[] = {
        {{300, 100}, false},  // 280..320: touches the edge, inside
        {{310, 100}, true},   // past the right edge
        {{100, 520}, true},   // past the top edge
        {{400, 100}, false},  // wholly off: parked out of sight
    };
    for (const Case& c : cases) {
        ImageMenuItem* item = ImageMenuItem::create(button, "", [](Ref*) {});
        ASSERT_NE(item, nullptr);
        item->setPosition(c.at);
        Menu* menu = Menu::createWithItem(item);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        std::vector<std::string> found = problems();
        if (c.listed) {
            ASSERT_EQ(found.size(), 1u) << c.at.x << ", " << c.at.y;
            EXPECT_EQ(found[0].rfind("off screen: Scene/Menu/ImageMenuItem(button.png) box", 0), 0u)
                << found[0];
        } else {
            EXPECT_TRUE(found.empty()) << c.at.x << ", " << c.at.y << ": " << found[0];
        }
        // A disabled item takes no touches, so its place does not matter.
        item->setEnabled(false);
        EXPECT_TRUE(problems().empty());
        menu->removeFromParent();
    }
}

TEST_F(LayoutCheckTest, TextUnderALaterOpaquePixelIsListedButNotUnderAClearOne) {
    Scene* scene = show();
    Node* label = Node::create();
    label->setLayoutRole(Node::LayoutRole::Text);
    label->setContentSize(Size(40, 20));
    label->setPosition(100, 100);
    scene->addChild(label, 1);
    // A picture whose left half is opaque, drawn after the label.
    Sprite* cover = Sprite::create(picture("half.png", 40, 20, leftHalf));
    ASSERT_NE(cover, nullptr);
    cover->setAnchorPoint({0, 0});
    scene->addChild(cover, 2);

    cover->setPosition(80, 100);  // only its clear half lies over the label
    EXPECT_TRUE(problems().empty());
    cover->setPosition(110, 100);  // its opaque half covers half of the label
    std::vector<std::string> found = problems();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("covered: Scene/Node "), std::string::npos) << found[0];
    EXPECT_NE(found[0].find("under Scene/Sprite(half.png)"), std::string::npos) << found[0];
    cover->setOpacity(100);  // faded: the text shows through
    EXPECT_TRUE(problems().empty());
    cover->setOpacity(255);
    scene->reorderChild(cover, 0);  // drawn first: the label is on top
    EXPECT_TRUE(problems().empty());
}

TEST(LayoutAllowListTest, EntriesMatchScreenAndProblemAndCommentsAreSkipped) {
    LayoutAllowList list;
    list.add("*/hub", "off screen: */ImageMenuItem#* *");
    LayoutCheck::Problem cell{LayoutCheck::Problem::Kind::OffScreen,
                              "Scene/Layer/Menu/ImageMenuItem#7(cell.png)", "box (0, 0)-(1, 1)"};
    EXPECT_TRUE(list.allows("480x800/hub", cell));
    EXPECT_FALSE(list.allows("480x800/map", cell));
    LayoutCheck::Problem covered = cell;
    covered.kind = LayoutCheck::Problem::Kind::Covered;
    EXPECT_FALSE(list.allows("480x800/hub", covered));
    EXPECT_TRUE(LayoutAllowList::matches("a*b*c", "aXbYc"));
    // From a file: a '#' after a blank starts a comment, one inside a word is a tag.
    std::string path = ::testing::TempDir() + "layout-allow-test.txt";
    {
        std::ofstream out(path);
        out << "# kept on purpose\n\n*/map off screen: */ImageMenuItem#7(cell.png) *  # a note\n";
    }
    LayoutAllowList loaded;
    ASSERT_TRUE(loaded.load(path));
    EXPECT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded.allows("480x800/map", cell));
    EXPECT_FALSE(LayoutAllowList::matches("a*b", "aXc"));
}

}  // namespace

namespace {

// A harness that draws only frames it reads back still shows the scene as it is now.
TEST(HarnessDrawingTest, WithoutDrawingEveryFrameAReadBackShowsTheCurrentFrame) {
    Harness::Options options;
    options.drawEveryFrame = false;
    Harness harness(options);
    ASSERT_TRUE(harness.ok());
    Scene* scene = Scene::create();
    ColorLayer* colour = ColorLayer::create(Color4B(255, 0, 0, 255));
    scene->addChild(colour);
    harness.runScene(scene);
    harness.advanceFrames(5);
    EXPECT_EQ(harness.pixelAt(Vec2(160, 200)), 0xff0000ffu);
    colour->setColor(Color3B(0, 255, 0));
    harness.advanceFrames(1);
    EXPECT_EQ(harness.pixelAt(Vec2(160, 200)), 0x00ff00ffu);
    EXPECT_TRUE(Director::instance().hasView());
}

}  // namespace
