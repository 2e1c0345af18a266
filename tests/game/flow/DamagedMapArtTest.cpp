/*
 * Plays a new player's way from the start scene to the first level with broken map and car
 * pictures. SetUp writes the broken files into a folder that is searched for art, and the test
 * then walks through the screens. On each one it presses back and expects one more exit dialog
 * request and no change of screen.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "game/flow/MLV_SelectLevelTipLayer.h"
#include "tests/game/flow/FlowFixture.h"

namespace {

namespace fs = std::filesystem;

// An art folder over the pack whose map picture is cut short and whose car pictures are no
// pictures at all: the screens log them, go on without them, and keep their back key.
class DamagedMapArtTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        art_ = fs::path(harness->writableDir()) / "art";
        fs::create_directories(art_);
        std::ifstream in(fs::path(CAREKIDS_PACK_DIR) / "ui_bg_1.jpg", std::ios::binary);
        std::string jpeg((std::istreambuf_iterator<char>(in)), {});
        // A file that could not be read gives an empty string and stops here. The limit also
        // leaves at least 133 bytes after the cut to a third.
        ASSERT_GT(jpeg.size(), 400u);
        write("ui_bg_1.jpg", jpeg.substr(0, jpeg.size() / 3));
        // The bytes are a valid PNG signature followed by plain text, so the type looks right but
        // there is no image to decode.
        for (int n = 1; n <= 8; ++n)
            write("ui_body_" + std::to_string(n) + ".png", "\x89PNG\r\n\x1a\n damaged");
        engine::FileUtils::instance().addSearchPath(art_.string(), true);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(art_ / name, std::ios::binary) << bytes;
    }
    void expectBackAsksForTheExitDialog(const std::string& name) {
        // Counted relative to earlier calls, since the test uses this helper on four screens in
        // turn.
        size_t before = hostCalls("showExitConfirmDlg");
        harness->pressBack();
        harness->advanceFrames(2);
        EXPECT_EQ(hostCalls("showExitConfirmDlg"), before + 1) << name;
        EXPECT_EQ(screen(), name);
    }
    engine::MenuItem* firstButton(engine::Layer* layer) const {
        engine::Node* menu = layer->getChildren().at(0);
        return static_cast<engine::MenuItem*>(menu->getChildren().at(0));
    }
    fs::path art_;
};

TEST_F(DamagedMapArtTest, ANewPlayerStillReachesLevelOneAndEveryScreenHasItsBackKey) {
    expectBackAsksForTheExitDialog("MLV_StartScene");
    // Taken before the map opens, so that only its own failures count: at least the background and
    // the car.
    int missing = harness->missingResources();
    openMap();
    ASSERT_NE(map(), nullptr) << "the map opens without its picture";
    EXPECT_EQ(map()->getBackground()->getTexture(), nullptr);
    EXPECT_EQ(map()->getCar()->getTexture(), nullptr) << "the car drives invisibly";
    EXPECT_EQ(map()->getHouses().count(), 5u);
    EXPECT_GE(harness->missingResources(), missing + 2);
    EXPECT_TRUE(map()->isCarMoving());
    look("damaged_map");
    expectBackAsksForTheExitDialog("MLV_SelectLevelScene");

    // Covers the drive to house 1, which stores the car's index, and the change to the intro.
    wait(1.5);
    EXPECT_EQ(carIndex(), 1);
    ASSERT_EQ(screen(), "MLV_SelectLevelTipLayer");
    expectBackAsksForTheExitDialog("MLV_SelectLevelTipLayer");
    auto* intro =
        dynamic_cast<MLV_SelectLevelTipLayer*>(harness->findByClass("MLV_SelectLevelTipLayer"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getLevel(), 1);
    ASSERT_TRUE(harness->tapNode(firstButton(intro->getRightTopLayer())));
    wait(1);
    ASSERT_EQ(screen(), "MLV_StoolCleanScene");
    expectBackAsksForTheExitDialog("MLV_StoolCleanScene");
}

}  // namespace
