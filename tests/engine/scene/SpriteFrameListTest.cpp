/*
 * Loads sprite frame lists from property-list text on disk and checks the result, from cached
 * frame data to drawn pixels. Small string builders compose the XML, and the fixture writes it
 * next to a generated atlas in the harness's writable directory. The tests then load it through
 * the shared SpriteFrameCache. The cache is a single instance and the tests assert exact totals,
 * so they depend on it starting empty. Failure tests pair the return value with the number of
 * captured log lines, so a silent refusal fails as surely as a noisy one.
 */
#include <filesystem>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/engine/scene/RtexFixture.h"

using namespace engine;

namespace {

// Packed as 0xRRGGBBAA with full alpha, so the same constants can paint the atlas and be compared
// with pixels read back.
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff;
constexpr uint32_t kWhite = 0xffffffff, kYellow = 0xffff00ff;

// Wraps ready-made entries in a complete list. With empty metadata the whole metadata key is left
// out, which gives a list that names no texture of its own.
std::string plist(const std::string& frames, const std::string& metadata = "") {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>frames</key><dict>)" +
                    frames + "</dict>";
    if (!metadata.empty()) s += "<key>metadata</key><dict>" + metadata + "</dict>";
    return s + "</dict></plist>\n";
}

// Builds one entry in the newer string style, where rect reads "{{x,y},{w,h}}". For a rotated
// frame w and h are the upright size, so "{{10,0},{8,4}}" occupies 4 x 8 pixels of the atlas. An
// empty sourceSize omits that key.
std::string frame(const std::string& name, const std::string& rect, bool rotated = false,
                  const std::string& offset = "{0,0}", const std::string& sourceSize = "") {
    std::string s = "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
                    "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
                    (rotated ? "<true/>" : "<false/>");
    if (!sourceSize.empty()) s += "<key>sourceSize</key><string>" + sourceSize + "</string>";
    return s + "</dict>";
}

std::string textureName(const std::string& file) {
    return "<key>format</key><integer>2</integer><key>textureFileName</key><string>" + file +
           "</string>";
}

class SpriteFrameListTest : public RtexTest {
protected:
    // The base set-up comes first because the rest uses harness. The ui directory has to exist
    // before writeAtlas puts a picture in it, and the search path lets tests load by relative
    // names such as "ui/atlas.plist".
    void SetUp() override {
        RtexTest::SetUp();
        std::filesystem::create_directories(harness->writableDir() + "ui");
        FileUtils::instance().addSearchPath(harness->writableDir());
        writeAtlas();
    }

    // Replaces any file of the same name. The temporary stream closes at the end of the statement,
    // so the text is on disk before the next call reads it.
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(harness->writableDir() + name) << text;
    }

    // 32 x 16: a plain frame at (0, 0), a rotated one at (10, 0), a trimmed one at (20, 0).
    void writeAtlas() {
        const int w = 32, h = 16;
        std::vector<uint8_t> px = solid(w, h, 0);
        fill(px, w, 0, 0, 8, 3, kRed);  // plain: red over green
        fill(px, w, 0, 3, 8, 3, kGreen);
        // An 8 x 4 picture of four quarters, stored turned 90 degrees clockwise (4 x 8).
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t c = y < 2 ? (x < 4 ? kRed : kBlue) : (x < 4 ? kGreen : kWhite);
                // Clockwise turn: picture row y becomes column 3 - y and picture column x becomes
                // the row. The blue quarter, x 4 to 7 and y 0 to 1, therefore lands in atlas
                // columns 12 to 13, rows 4 to 7.
                fill(px, w, 10 + (4 - 1 - y), x, 1, 1, c);
            }
        fill(px, w, 20, 0, 6, 4, kYellow);  // trimmed out of a 20 x 20 picture
        writePicture("ui/atlas.png", px, w, h);
    }

    // The texture is named without its directory, so loading succeeds when the name is resolved
    // relative to the list in ui.
    std::string atlasList() {
        return plist(frame("plain.png", "{{0,0},{8,6}}") +
                         frame("rot.png", "{{10,0},{8,4}}", true, "{0,0}", "{8,4}") +
                         frame("trim.png", "{{20,0},{6,4}}", false, "{3,-2}", "{20,20}"),
                     textureName("atlas.png"));
    }
};

}  // namespace

TEST_F(SpriteFrameListTest, LoadsAListAndDrawsPlainRotatedAndTrimmedFramesRight) {
    writeFile("ui/atlas.plist", atlasList());
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("ui/atlas.plist"));  // texture beside the list
    EXPECT_EQ(cache.count(), 3u);

    SpriteFrame* trim = cache.spriteFrameByName("trim.png");
    ASSERT_NE(trim, nullptr);
    EXPECT_EQ(trim->getRect(), Rect(20, 0, 6, 4));
    EXPECT_EQ(trim->getOffset(), Vec2(3, -2));
    EXPECT_EQ(trim->getOriginalSize(), Size(20, 20));
    EXPECT_EQ(trim->getTexture()->sourcePath(), harness->writableDir() + "ui/atlas.png");
    EXPECT_TRUE(cache.spriteFrameByName("rot.png")->isRotated());

    Scene* scene = Scene::create();
    // The scales enlarge frames a few pixels wide so that probes can sit well away from colour
    // edges.
    struct Placed {
        const char* name;
        Vec2 at;
        float scale;
    } placed[] = {
        {"plain.png", {60, 100}, 4}, {"rot.png", {160, 100}, 4}, {"trim.png", {260, 100}, 2}};
    for (const Placed& p : placed) {
        Sprite* s = Sprite::createWithSpriteFrameName(p.name);
        ASSERT_NE(s, nullptr) << p.name;
        s->setPosition(p.at);
        s->setScale(p.scale);
        scene->addChild(s);
    }
    EXPECT_EQ(Sprite::createWithSpriteFrameName("unknown.png"), nullptr);
    harness->runScene(scene);
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/frame_list.png");

    // The trimmed sprite is centred on (260, 100) at scale 2, so its offset (3, -2) moves the
    // patch centre to (266, 96). The 6 x 4 patch then covers x 260 to 272 and y 92 to 100. The
    // three black probes fall outside the patch but inside the 40 x 40 untrimmed box, which must
    // stay empty.
    struct Probe {
        const char* what;
        Vec2 at;
        uint32_t want;
    } probes[] = {
        {"plain, top half", {60, 106}, kRed},
        {"plain, bottom half", {60, 94}, kGreen},
        {"rotated, top left", {152, 104}, kRed},
        {"rotated, top right", {168, 104}, kBlue},
        {"rotated, bottom left", {152, 96}, kGreen},
        {"rotated, bottom right", {168, 96}, kWhite},
        {"trimmed, the picture", {266, 96}, kYellow},
        {"trimmed, left of it", {256, 96}, 0x000000ff},
        {"trimmed, above it", {266, 104}, 0x000000ff},
        {"trimmed, below it", {266, 88}, 0x000000ff},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(Rgba(harness->pixelAt(p.at)), Rgba(p.want))) << p.what;
    // The trimmed sprite keeps its untrimmed size.
    EXPECT_EQ(scene->getChildren()[2]->getContentSize(), Size(20, 20));
}

// The list has no metadata, so the texture has to come from its own path: ui/old.plist leads to
// ui/old.png.
TEST_F(SpriteFrameListTest, ReadsTheOlderNumericKeysAndDefaultsTheTextureToTheListsName) {
    writePicture("ui/old.png", solid(16, 16, kWhite), 16, 16);
    writeFile("ui/old.plist",
              plist("<key>o.png</key><dict><key>x</key><integer>1</integer><key>y</key>"
                    "<integer>2</integer><key>width</key><integer>3</integer><key>height</key>"
                    "<integer>4</integer><key>offsetX</key><real>0.5</real><key>offsetY</key>"
                    "<real>-1</real><key>originalWidth</key><integer>5</integer>"
                    "<key>originalHeight</key><integer>6</integer></dict>"));
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("ui/old.plist"));
    SpriteFrame* f = SpriteFrameCache::instance().spriteFrameByName("o.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(f->getOffset(), Vec2(0.5f, -1));
    EXPECT_EQ(f->getOriginalSize(), Size(5, 6));
    EXPECT_FALSE(f->isRotated());
    EXPECT_EQ(f->getTexture()->sourcePath(), harness->writableDir() + "ui/old.png");
}

TEST_F(SpriteFrameListTest, RemovingByFileTakesOnlyTheFramesThatFileStillOwns) {
    writeFile("a.plist",
              plist(frame("shared.png", "{{0,0},{8,6}}") + frame("onlyA.png", "{{0,0},{2,2}}"),
                    textureName("ui/atlas.png")));
    // Loaded second, this list takes over the name shared.png with a different rectangle, which is
    // how the test tells whose frame is cached. Two names from a plus one new name from b make a
    // count of 3.
    writeFile("b.plist", plist(frame("shared.png", "{{20,0},{6,4}}") +
                               frame("onlyB.png", "{{0,0},{3,3}}")));  // no texture named
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(harness->writableDir() + "b.plist", "ui/atlas.png"));
    EXPECT_EQ(cache.count(), 3u);
    // Registers the same frame under a second name that belongs to no list, so it must outlive the
    // removal of both files.
    cache.addSpriteFrame(cache.spriteFrameByName("onlyB.png"), "byHand.png");

    // Must drop onlyA.png yet spare shared.png, although a.plist lists that name too.
    cache.removeSpriteFramesFromFile("a.plist");
    EXPECT_EQ(cache.spriteFrameByName("onlyA.png"), nullptr);
    ASSERT_NE(cache.spriteFrameByName("shared.png"), nullptr);  // b's frame now
    EXPECT_EQ(cache.spriteFrameByName("shared.png")->getRect(), Rect(20, 0, 6, 4));
    EXPECT_NE(cache.spriteFrameByName("onlyB.png"), nullptr);

    // The list was added by its full path and is removed by its relative name; both must lead to
    // the same owner.
    cache.removeSpriteFramesFromFile("b.plist");
    EXPECT_EQ(cache.spriteFrameByName("shared.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameByName("onlyB.png"), nullptr);
    EXPECT_EQ(cache.count(), 1u);  // only what was added by hand
    LogCapture log;
    cache.removeSpriteFramesFromFile("b.plist");  // a second time: nothing left to remove
    EXPECT_EQ(cache.count(), 1u);
    EXPECT_EQ(log.count(), 1u);
}

TEST_F(SpriteFrameListTest, ADamagedListOrMissingTextureLogsOnceAndAddsNothing) {
    // Most damaged lists also carry this valid entry, so a count of 0 shows that one bad entry
    // rejects the whole list, not just itself.
    const std::string good = frame("good.png", "{{0,0},{8,6}}");
    const std::string atlas = textureName("atlas.png");
    struct Case {
        const char* what;
        std::string text;  // empty: the file does not exist
    } cases[] = {
        {"missing file", ""},
        {"not XML", "this is not a property list <dict"},
        {"no frames dictionary", "<plist version=\"1.0\"><dict><key>metadata</key><dict>" + atlas +
                                     "</dict></dict></plist>"},
        {"rectangle with three numbers", plist(good + frame("bad.png", "{{0,0},{8}}"), atlas)},
        {"rectangle with a word", plist(good + frame("bad.png", "{{0,0},{8,six}}"), atlas)},
        {"negative width", plist(good + frame("bad.png", "{{0,0},{-8,6}}"), atlas)},
        {"rotated not a boolean",
         plist(good + "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string>"
                      "<key>rotated</key><string>yes</string></dict>",
               atlas)},
        {"frame not a dictionary", plist(good + "<key>bad.png</key><string>oops</string>", atlas)},
        {"older keys incomplete",
         plist(good + "<key>bad.png</key><dict><key>x</key><integer>1</integer></dict>", atlas)},
        {"texture missing", plist(good, textureName("nothere.png"))},
    };
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.text.empty()) writeFile("ui/damaged.plist", c.text);
        LogCapture log;
        EXPECT_FALSE(
            cache.addSpriteFramesWithFile(c.text.empty() ? "ui/none.plist" : "ui/damaged.plist"));
        // No case may leave a frame behind, which is also why the loop needs no clearing between
        // cases.
        EXPECT_EQ(cache.count(), 0u);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
}

// A frame reaching past its 32 x 16 texture would draw from beyond the atlas: it is refused
// with one line naming it, and the list's other frames stay.
TEST_F(SpriteFrameListTest, AFrameOutsideItsTextureIsRefusedWithOneLine) {
    // Each rectangle breaks a limit of the 32 x 16 atlas: 30 + 4 = 34 across, or 10 + 7 = 17 down.
    // The rotated one reaches 9 + 8 = 17, though its unturned height would end at 13, so the check
    // has to swap the sides first.
    struct Case {
        const char* what;
        std::string frame;
    } cases[] = {
        {"past the right edge", frame("bad.png", "{{30,0},{4,4}}")},
        {"past the bottom", frame("bad.png", "{{0,10},{8,7}}")},
        // 8 x 4 stored turned takes 4 x 8: fits at y 8 only unturned.
        {"rotated past the bottom", frame("bad.png", "{{0,9},{8,4}}", true)},
        {"far outside", frame("bad.png", "{{4000,4000},{8,8}}")},
    };
    SpriteFrameCache& cache = SpriteFrameCache::instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, good.png from the previous case could satisfy the lookup below even if the
        // new load added nothing.
        cache.removeAll();
        writeFile("ui/edge.plist",
                  plist(frame("good.png", "{{0,0},{8,6}}") + c.frame, textureName("atlas.png")));
        // The count is compared with its value before the load, since earlier cases have already
        // raised it.
        int missing = missingResourceCount();
        LogCapture log;
        // Unlike a damaged list, one with an out-of-bounds frame still counts as loaded.
        EXPECT_TRUE(cache.addSpriteFramesWithFile("ui/edge.plist"));
        EXPECT_NE(cache.spriteFrameByName("good.png"), nullptr);
        EXPECT_EQ(cache.spriteFrameByName("bad.png"), nullptr);
        ASSERT_EQ(log.count(), 1u) << log.all();
        EXPECT_NE(log.lines[0].find("bad.png"), std::string::npos) << log.lines[0];
        EXPECT_EQ(missingResourceCount(), missing + 1);
    }
    // Exactly at the edges is inside.
    cache.removeAll();
    // The corner frame ends at 24 + 8 = 32 and 8 + 8 = 16. The turned one takes 4 x 16 pixels and
    // ends at 28 + 4 = 32 and 0 + 16 = 16. Both touch the limits without crossing them, so an
    // off-by-one in the bounds check shows up here.
    writeFile("ui/edge.plist", plist(frame("corner.png", "{{24,8},{8,8}}") +
                                         frame("turned.png", "{{28,0},{16,4}}", true),
                                     textureName("atlas.png")));
    LogCapture log;
    EXPECT_TRUE(cache.addSpriteFramesWithFile("ui/edge.plist"));
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(log.count(), 0u) << log.all();
}
