/*
 * Checks particle systems from description file to pixels: lifetime, motion, position types,
 * textures and damaged input. A test starts from a map of plain settings, changes what it looks
 * at, writes it as a plist into a folder on the search path and creates the system from that file.
 * The system is then stepped directly with update, or placed in a scene and advanced frame by
 * frame by the harness, which can also read pixels back and lose the graphics context. The derived
 * fixture adds pictures embedded in the description as base64 text, compressed or not. Log lines
 * are captured to show that a fault is reported once.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/assets/PropertyList.h"
#include "engine/core/Log.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {

// One frame at 60 frames a second, for tests that call update themselves.
constexpr float kStep = 1.0f / 60;

// Collects log lines for as long as it lives. There is one sink and the destructor clears it, so
// two of these must not overlap; the loops below make a fresh one each round, after the previous
// one is gone.
class LogLines {
public:
    LogLines() {
        setLogSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogLines() { setLogSink({}); }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;
};

using Fields = std::map<std::string, double>;

// Still, white, long-lived particles at the emitter; each test changes what it looks at.
Fields stillParticles() {
    // At 30 particles a second and a limit of 5, the system is full after about 10 frames, and a
    // life of 100 s means none dies during a test.
    return {{"emitterType", 0},         {"maxParticles", 5},          {"duration", -1},
            {"emissionRate", 30},       {"particleLifespan", 100},    {"startParticleSize", 12},
            {"finishParticleSize", -1}, {"startColorRed", 1},         {"startColorGreen", 1},
            {"startColorBlue", 1},      {"startColorAlpha", 1},       {"finishColorRed", 1},
            {"finishColorGreen", 1},    {"finishColorBlue", 1},       {"finishColorAlpha", 1},
            {"blendFuncSource", 1},     {"blendFuncDestination", 771}};
}

// `extra`: raw entries (key and value elements) added to the dictionary.
std::string plistText(const Fields& fields, const std::string& texture = "",
                      const std::string& extra = "") {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : fields) {
        // Whole values are written as integer elements and the rest as real, so both number types
        // reach the reader: 30 becomes an integer, 0.5 becomes 0.500000.
        bool whole = value == static_cast<long long>(value);
        s += "  <key>" + key + "</key>";
        s += whole ? "<integer>" + std::to_string(static_cast<long long>(value)) + "</integer>\n"
                   : "<real>" + std::to_string(value) + "</real>\n";
    }
    if (!texture.empty()) s += "  <key>textureFileName</key><string>" + texture + "</string>\n";
    // The extra text goes in unescaped as the last entries of the root dictionary, so it must be
    // complete elements, or deliberately wrong ones.
    return s + extra + "</dict>\n</plist>\n";
}

// The harness comes first because the resource folder lies in its writable directory. Files
// written by a test are then found by their plain names.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        harness = std::make_unique<Harness>();
        ASSERT_TRUE(harness->ok());
        res = harness->writableDir() + "res/";
        std::filesystem::create_directories(res);
        FileUtils::instance().addSearchPath(res, true);
    }
    void TearDown() override { harness.reset(); }

    void write(const std::string& name, const std::string& text) {
        // Creates the folders in between, so a name such as fx/spark.plist can be written
        // directly.
        std::filesystem::create_directories(std::filesystem::path(res + name).parent_path());
        std::ofstream(res + name, std::ios::binary) << text;
    }
    // Overwrites the same test.plist on each call. The description is read during create, so
    // systems made earlier are not affected.
    ParticleSystem* make(const Fields& fields, const std::string& texture = "") {
        write("test.plist", plistText(fields, texture));
        return ParticleSystem::create("test.plist");
    }
    Scene* runScene() {
        Scene* scene = Scene::create();
        harness->runScene(scene);
        return scene;
    }

    std::unique_ptr<Harness> harness;
    std::string res;
};

// Two equal systems run side by side, one with auto-removal and one without, so the end of
// emission, the death of the last particle and the removal can be told apart.
TEST_F(ParticleSystemTest, FiniteSystemFinishesAndRemovesItselfAfterItsLastParticle) {
    Fields f = stillParticles();
    f["maxParticles"] = 30;
    f["duration"] = 0.5;
    f["particleLifespan"] = 0.4;
    f["particleLifespanVariance"] = 0.1;
    f.erase("emissionRate");  // 30 / 0.4 = 75 a second
    f["speed"] = 40;
    f["angleVariance"] = 180;
    // The test needs its own reference: auto-removal takes the system off its parent, and it is
    // still inspected afterwards.
    RefPtr<ParticleSystem> system = make(f);
    ASSERT_TRUE(system);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 75);
    system->setAutoRemoveOnFinish(true);
    RefPtr<ParticleSystem> kept = make(f);  // the same, left in place
    ASSERT_TRUE(kept);

    Scene* scene = runScene();
    Node* tool = Node::create();
    scene->addChild(tool);
    tool->addChild(system);
    tool->addChild(kept);

    // A value of -1 means not seen yet; each is set once, to the first frame where it holds.
    int stoppedAt = -1, removedAt = -1;
    size_t most = 0;
    // 120 frames are 2 s, twice the longest possible run of 0.5 s emission and 0.5 s life, so a
    // system that is not removed ends the loop instead of hanging it.
    for (int frame = 1; frame <= 120 && removedAt < 0; ++frame) {
        harness->advanceFrames(1);
        most = std::max(most, system->particleCount());
        if (stoppedAt < 0 && !system->isActive()) stoppedAt = frame;
        // Removal has to come in the same frame in which the last particle dies; an empty system
        // that is still attached is a failure.
        if (!system->getParent()) {
            removedAt = frame;
            EXPECT_EQ(system->particleCount(), 0u);
        } else if (stoppedAt >= 0 && system->particleCount() == 0) {
            ADD_FAILURE() << "no particle left at frame " << frame << " but still attached";
        }
    }
    EXPECT_GT(most, 20u);
    EXPECT_EQ(stoppedAt, 30);  // 0.5 s of emission at 1/60 s
    ASSERT_GT(removedAt, stoppedAt);
    EXPECT_LE(removedAt, stoppedAt + 30);  // the last particle lives at most 0.5 s
    EXPECT_FALSE(system->isRunning());
    // Without auto-removal a finished system stays, empty and inactive, until removed.
    EXPECT_EQ(kept->getParent(), tool);
    EXPECT_FALSE(kept->isActive());
    EXPECT_EQ(kept->particleCount(), 0u);

    // Reset starts it again.
    kept->resetSystem();
    // Five frames at 75 a second are enough for about six particles.
    harness->advanceFrames(5);
    EXPECT_TRUE(kept->isActive());
    EXPECT_GT(kept->particleCount(), 0u);
}

// Auto-removal is on, yet the endless system must neither stop nor leave while hidden, and its
// count must keep following time.
TEST_F(ParticleSystemTest, EndlessSystemKeepsRunningWhileHiddenAndDrawsInOneBatch) {
    Fields f = stillParticles();
    // 60 a second for 0.5 s keeps about 30 alive, so the limit of 40 does not come into play.
    f["maxParticles"] = 40;
    f["emissionRate"] = 60;
    f["particleLifespan"] = 0.5;
    f["sourcePositionVariancex"] = 30;
    RefPtr<ParticleSystem> system = make(f);
    ASSERT_TRUE(system);
    system->setAutoRemoveOnFinish(true);
    Scene* scene = runScene();
    system->setPosition(160, 200);
    system->setVisible(false);
    scene->addChild(system);

    // Two seconds are four lifetimes, long enough for births and deaths to balance.
    harness->advanceFrames(120);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParent(), scene);
    // Emitting one a frame, each living half a second.
    EXPECT_NEAR(static_cast<double>(system->particleCount()), 29.5, 0.5);
    EXPECT_EQ(Renderer::instance().frameStats().quads, 0);

    system->setVisible(true);
    harness->advanceFrames(1);
    Renderer::Stats stats = Renderer::instance().frameStats();
    EXPECT_EQ(stats.drawCalls, 1);
    // No frame has passed since the drawing, so the count still matches what was drawn: one quad
    // for each particle, all in one draw call.
    EXPECT_EQ(stats.quads, static_cast<int>(system->particleCount()));

    // Stopped by hand, it still finishes and removes itself.
    system->stopSystem();
    // The youngest particle has at most 0.5 s left, which is 30 frames; one more leaves room for
    // rounding in the time steps.
    harness->advanceFrames(31);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, PositionTypeDecidesWhetherParticlesFollowTheEmitter) {
    struct Case {
        const char* name;
        int positionType;
        bool moveParent;  // else the emitter itself moves
        bool follows;
    };
    // Type 0 stays put in the world, type 1 moves with the parent but not with the emitter, and
    // type 2 moves with both.
    const Case kCases[] = {
        {"free, parent moves", 0, true, false},    {"free, emitter moves", 0, false, false},
        {"relative, parent moves", 1, true, true}, {"relative, emitter moves", 1, false, false},
        {"grouped, parent moves", 2, true, true},  {"grouped, emitter moves", 2, false, true},
    };
    Scene* scene = runScene();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fields f = stillParticles();
        f["positionType"] = c.positionType;
        f["sourcePositionVariancex"] = 10;
        f["sourcePositionVariancey"] = 10;
        ParticleSystem* system = make(f);
        ASSERT_NE(system, nullptr);
        Node* tool = Node::create();
        tool->setPosition(100, 150);
        tool->setScale(0.5f);  // the emitter sits in a scaled tool, as dragged tools do
        tool->addChild(system);
        system->setPosition(20, 30);
        scene->addChild(tool);

        // 20 frames at 30 a second would give 10 particles, so the limit of 5 is surely reached.
        harness->advanceFrames(20);
        // Stopped before the move, so no particle born at the new place can mix with the five
        // being compared.
        system->stopSystem();
        ASSERT_EQ(system->particleCount(), 5u);
        std::vector<Vec2> before = system->particleWorldPositions();

        const Vec2 shift(40, 25);  // in the parent's space of whatever moves
        Node* moved = c.moveParent ? tool : system;
        moved->setPosition(moved->getPosition() + shift);
        harness->advanceFrames(1);
        std::vector<Vec2> after = system->particleWorldPositions();
        ASSERT_EQ(after.size(), before.size());
        // The emitter's shift is measured in the tool's space, which is scaled by a half, so (40,
        // 25) becomes (20, 12.5) in the world. The tool's own shift counts in full.
        Vec2 worldShift = c.moveParent ? shift : shift * 0.5f;
        // Comparing by index works because no particle is born or dies between the two snapshots.
        for (size_t i = 0; i < after.size(); ++i) {
            Vec2 want = c.follows ? before[i] + worldShift : before[i];
            EXPECT_NEAR(after[i].x, want.x, 0.01f);
            EXPECT_NEAR(after[i].y, want.y, 0.01f);
        }
        tool->removeFromParent();
    }
}

// Checks in pixels what the world positions promise: the tool moves away and the red spot must
// stay at the old place.
TEST_F(ParticleSystemTest, FreeParticlesAreDrawnWhereTheyWereEmitted) {
    Fields f = stillParticles();
    f["startParticleSize"] = 16;
    // Only red is left at both ends of life, so the colour does not depend on a particle's age.
    f["startColorGreen"] = 0;
    f["startColorBlue"] = 0;
    f["finishColorGreen"] = 0;
    f["finishColorBlue"] = 0;
    Scene* scene = runScene();
    ParticleSystem* system = make(f);
    ASSERT_NE(system, nullptr);
    Node* tool = Node::create();
    tool->setPosition(80, 200);
    tool->addChild(system);
    scene->addChild(tool);
    harness->advanceFrames(20);
    system->stopSystem();
    tool->setPosition(240, 300);
    harness->advanceFrames(1);
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/particles-moved.png");
    // Pixels hold red in the top byte, then green, blue and alpha; the shift by 8 further down
    // drops alpha and compares the three colours together.
    uint32_t there = harness->pixelAt({80, 200});
    uint32_t here = harness->pixelAt({240, 300});
    EXPECT_GT(there >> 24, 200u) << std::hex << there;  // red where they were emitted
    EXPECT_LT((there >> 16) & 255, 40u);
    EXPECT_EQ(here >> 8, 0u) << std::hex << here;  // nothing followed the tool

    // The built-in dot reloads with the cached textures after a lost context.
    ASSERT_TRUE(harness->loseContext());
    harness->advanceFrames(1);
    // Exactly the same pixel as before the loss, so both texture and drawing state came back.
    EXPECT_EQ(harness->pixelAt({80, 200}), there);
}

TEST_F(ParticleSystemTest, MotionFollowsAngleSpeedGravityAndRadius) {
    struct Case {
        const char* name;
        Fields extra;
        Vec2 after30;  // offset from the emitter after 30 steps of 1/60 s
    };
    // With speed 60, half a second gives 30 units. For gravity, 120 / 3600 * 465 is 15.5 units
    // down, against 15 from the continuous formula, so the tolerance of 0.2 also fixes the way
    // steps are added up.
    const Case kCases[] = {
        {"angle 0", {{"speed", 60}}, {30, 0}},
        {"angle 90", {{"speed", 60}, {"angle", 90}}, {0, 30}},
        // Explicit steps: v grows by g dt each step, so 31 * 30 / 2 steps of g dt^2.
        {"gravity", {{"gravityy", -120}}, {0, -120 * kStep * kStep * 31 * 30 / 2}},
        // Radius 50 to 10 over 1 s, a quarter turn a second: radius 30 at 45 degrees.
        {"radius",
         {{"emitterType", 1},
          {"maxRadius", 50},
          {"minRadius", 10},
          {"rotatePerSecond", 90},
          {"particleLifespan", 1}},
         {30 * 0.70710678f, 30 * 0.70710678f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Fields f = stillParticles();
        f["maxParticles"] = 1;
        // A rate this high fills the single place in the first step, about 16 being due by then,
        // so the particle has lived through all 30 steps.
        f["emissionRate"] = 1000;
        for (const auto& [k, v] : c.extra) f[k] = v;
        RefPtr<ParticleSystem> system = make(f);
        ASSERT_TRUE(system);
        system->setPosition(50, 60);
        // Stepped without scene or parent, so the system's position is also the world position of
        // the emitter.
        for (int i = 0; i < 30; ++i) system->update(kStep);
        ASSERT_EQ(system->particleCount(), 1u);
        Vec2 p = system->particleWorldPositions()[0];
        EXPECT_NEAR(p.x - 50, c.after30.x, 0.2f);
        EXPECT_NEAR(p.y - 60, c.after30.y, 0.2f);
    }
}

// Random draws of the particles must not advance the generator that other code may have seeded,
// and each system needs its own repeatable sequence.
TEST_F(ParticleSystemTest, TheCLibraryGeneratorIsUntouched) {
    srand48(42);
    // The first number after seeding is noted and the seed set again. If anything draws in
    // between, the later call returns a different number.
    long expected = lrand48();
    srand48(42);
    Fields f = stillParticles();
    f["maxParticles"] = 50;
    f["emissionRate"] = 200;
    f["particleLifespan"] = 0.3;
    // Variances in life, direction, speed, size, colour, place and rotation, so that random values
    // are needed in many places of the emission code.
    for (const char* k :
         {"particleLifespanVariance", "angleVariance", "speedVariance", "startParticleSizeVariance",
          "startColorVarianceRed", "sourcePositionVariancex", "rotationStartVariance"})
        f[k] = 0.5;
    RefPtr<ParticleSystem> system = make(f);
    ASSERT_TRUE(system);
    for (int i = 0; i < 120; ++i) system->update(kStep);
    EXPECT_GT(system->particleCount(), 0u);
    EXPECT_EQ(lrand48(), expected);

    // Two systems of one description draw different particles; a seed replays them.
    RefPtr<ParticleSystem> a = make(f), b = make(f);
    ASSERT_TRUE(a && b);
    a->setRandomSeed(7);
    b->setRandomSeed(7);
    // Ten steps at 200 a second emit about 33 particles, below the limit of 50.
    for (int i = 0; i < 10; ++i) a->update(kStep), b->update(kStep);
    std::vector<Vec2> pa = a->particleWorldPositions(), pb = b->particleWorldPositions();
    ASSERT_FALSE(pa.empty());
    ASSERT_EQ(pa.size(), pb.size());
    // Equal bit for bit, not just close: the same seed and the same steps must take the same path.
    for (size_t i = 0; i < pa.size(); ++i) EXPECT_EQ(pa[i], pb[i]);
    b->setRandomSeed(8);
    // One system is seeded before its reset and the other after, with different seeds, and their
    // first particles must differ.
    b->resetSystem();
    a->resetSystem();
    a->setRandomSeed(9);
    for (int i = 0; i < 10; ++i) a->update(kStep), b->update(kStep);
    EXPECT_NE(a->particleWorldPositions()[0], b->particleWorldPositions()[0]);
}

// A description that cannot be used gives null instead of a half-built system, and is reported
// once however early or late the fault is found.
TEST_F(ParticleSystemTest, DamagedDescriptionsGiveNullAndOneLogLine) {
    Fields noCount = stillParticles();
    noCount.erase("maxParticles");
    Fields zero = stillParticles();
    zero["maxParticles"] = 0;
    // The first case is cut inside its third entry. The two count cases are well-formed lists and
    // fail only on the value.
    const std::pair<const char*, std::string> kCases[] = {
        {"truncated", plistText(stillParticles()).substr(0, 200)},
        {"not xml", "\x89PNG\r\n"},
        {"array root", "<plist><array><integer>1</integer></array></plist>"},
        {"no particle count", plistText(noCount)},
        {"zero particles", plistText(zero)},
        {"bad number", "<plist><dict><key>maxParticles</key><real>many</real></dict></plist>"},
    };
    for (const auto& [name, text] : kCases) {
        SCOPED_TRACE(name);
        write("damaged.plist", text);
        LogLines log;
        EXPECT_EQ(ParticleSystem::create("damaged.plist"), nullptr);
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
    // A file that does not exist is treated like a damaged one.
    LogLines log;
    EXPECT_EQ(ParticleSystem::create("missing.plist"), nullptr);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

TEST_F(ParticleSystemTest, TextureIsFoundBesideTheDescriptionOrFallsBackToASoftDot) {
    std::filesystem::create_directories(res + "fx");
    std::vector<uint8_t> red(4 * 4 * 4, 255);
    // Pixels are four bytes, red first; clearing bytes 1 and 2 of each leaves opaque red.
    for (size_t i = 1; i < red.size(); i += 4) red[i] = red[i + 1] = 0;
    ASSERT_TRUE(
        Image::createWithRawData(red.data(), 4, 4, false)->saveToFile(res + "fx/star.png", true));

    Fields f = stillParticles();
    f["blendFuncSource"] = 770;  // straight-alpha additive, as particle editors write it
    f["blendFuncDestination"] = 1;
    write("fx/spark.plist", plistText(f, "star.png"));
    LogLines log;
    ParticleSystem* star = ParticleSystem::create("fx/spark.plist");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->getTexture(), nullptr);
    // The description gives just star.png and only the folder fx holds it, so the name was
    // resolved beside the plist.
    EXPECT_EQ(star->getTexture()->sourcePath(), res + "fx/star.png");
    // The source factor is not taken over as written: 770 from the file ends up as one, which
    // keeps the blending additive.
    EXPECT_EQ(star->getBlendFunc(), (BlendFunc{blend::kOne, blend::kOne}));
    EXPECT_TRUE(log.lines.empty()) << log.all();

    write("fx/lost.plist", plistText(stillParticles(), "nowhere.png"));
    ParticleSystem* lost = ParticleSystem::create("fx/lost.plist");
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(lost->getTexture(), nullptr);
    // The built-in dot is 32 pixels wide, which tells it from the 4 pixel star.
    EXPECT_EQ(lost->getTexture()->pixelsWide(), 32);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
    // The dot is one shared texture.
    ParticleSystem* plain = make(stillParticles());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getTexture(), lost->getTexture());
    // The count is unchanged: naming no texture is normal and logs nothing, while naming a missing
    // one does.
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

TEST_F(ParticleSystemTest, FountainIsDrawnAboveItsEmitter) {
    // A fountain: up and out, pulled down, yellow fading to red and out.
    Fields f = stillParticles();
    f["maxParticles"] = 200;
    f["particleLifespan"] = 1.2;
    f["particleLifespanVariance"] = 0.3;
    // Without a rate, it follows from limit and lifespan: 200 / 1.2 is about 167 a second.
    f.erase("emissionRate");
    f["angle"] = 90;
    f["angleVariance"] = 25;
    f["speed"] = 220;
    f["speedVariance"] = 40;
    f["gravityy"] = -300;
    f["startParticleSize"] = 18;
    f["startParticleSizeVariance"] = 6;
    f["finishParticleSize"] = 4;
    f["startColorBlue"] = 0.1;
    f["finishColorGreen"] = 0.1;
    f["finishColorBlue"] = 0;
    f["finishColorAlpha"] = 0;
    f["blendFuncSource"] = 770;
    f["blendFuncDestination"] = 1;
    Scene* scene = runScene();
    ParticleSystem* system = make(f);
    ASSERT_NE(system, nullptr);
    system->setPosition(160, 120);
    scene->addChild(system);
    // At 1.5 s the longest-lived particles, at 1.2 + 0.3 s, are just ending, so the fountain has
    // its full shape.
    harness->advanceFrames(90);
    if (const char* dir = std::getenv("SCREENSHOT_DIR"))
        harness->screenshot(std::string(dir) + "/particles.png");
    EXPECT_GT(system->particleCount(), 100u);
    // Lit above the emitter where the fountain rises, dark below it and far to the side.
    Image* frame = harness->capture();
    ASSERT_NE(frame, nullptr);
    auto litIn = [&](const Rect& design) {
        int lit = 0;
        for (int y = 0; y < frame->height(); ++y)
            for (int x = 0; x < frame->width(); ++x) {
                // The frame has 1.5 pixels for each design unit and row 0 at the top, so y is
                // turned over: in a frame 800 pixels high, row 799 is design y 0.
                Vec2 d(x / 1.5f, (frame->height() - 1 - y) / 1.5f);
                const uint8_t* p =
                    frame->data() + (static_cast<size_t>(y) * frame->width() + x) * 4;
                // Red alone is enough, as it stays in the colour all the way from yellow to red.
                if (design.containsPoint(d) && p[0] > 100) ++lit;
            }
        return lit;
    };
    EXPECT_GT(litIn({100, 120, 120, 100}), 1000);
    // A few pixels are allowed, because particles have a size and those born at the emitter reach
    // below it.
    EXPECT_LT(litIn({100, 0, 120, 100}), 50);
    // The fastest, at 260 units a second under a pull of 300, rise about 113 above the emitter at
    // 120, to 233. Even with half their size added they stay well under 300.
    EXPECT_EQ(litIn({0, 300, 320, 233}), 0);
}

using Bytes = std::vector<uint8_t>;

// Three bytes become four digits of 6 bits each, and a missing second or third byte is padded. A
// single 0xFF gives the digits 63 and 48, hence /w==.
std::string base64(const Bytes& b) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    for (size_t i = 0; i < b.size(); i += 3) {
        unsigned n = b[i] << 16;
        if (i + 1 < b.size()) n |= b[i + 1] << 8;
        if (i + 2 < b.size()) n |= b[i + 2];
        s += kDigits[n >> 18];
        s += kDigits[(n >> 12) & 63];
        s += i + 1 < b.size() ? kDigits[(n >> 6) & 63] : '=';
        s += i + 2 < b.size() ? kDigits[n & 63] : '=';
        // A line is 76 digits and the break is the 77th character, so the test hits at lengths 76,
        // 153 and so on. Groups of four always land on it, as 76 is 19 groups.
        if (s.size() % 77 == 76) s += '\n';  // wrapped, as description files are
    }
    return s;
}

// windowBits 15 + 16 writes the gzip wrapper.
Bytes gzipped(const Bytes& in) {
    // Zeroed, so zlib uses its own allocator.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Room for the worst case, so a single call with Z_FINISH can write everything and return
    // Z_STREAM_END.
    Bytes out(deflateBound(&zs, in.size()) + 32);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cut to what was written; otherwise unused zero bytes would be embedded after the stream.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

Bytes zlibbed(const Bytes& in) {
    // In and out: compress2 reads the room available from it and writes back the length used.
    uLongf size = compressBound(in.size());
    Bytes out(size);
    EXPECT_EQ(compress2(out.data(), &size, in.data(), in.size(), 9), Z_OK);
    out.resize(size);
    return out;
}

std::string imageData(const std::string& base64Text) {
    return "  <key>textureImageData</key><string>" + base64Text + "</string>\n";
}

// Holds a green 8 x 8 picture as PNG bytes only, so a green texture in these tests can come only
// from the description.
class EmbeddedTextureTest : public ParticleSystemTest {
protected:
    void SetUp() override {
        // The base class must run first, since it creates the harness whose directory is used
        // here.
        ParticleSystemTest::SetUp();
        std::vector<uint8_t> px(8 * 8 * 4, 0);
        for (size_t i = 0; i < px.size(); i += 4) px[i + 1] = px[i + 3] = 255;  // green
        std::string path = harness->writableDir() + "green.png";  // outside the search paths
        ASSERT_TRUE(Image::createWithRawData(px.data(), 8, 8, false)->saveToFile(path, true));
        ASSERT_TRUE(FileUtils::instance().getFileData(path, png));
        // The file was only a way to get the encoder's output; once the bytes are read it is
        // removed.
        std::filesystem::remove(path);
    }
    // A description without a texture yields the shared dot, so tests can compare pointers against
    // it. Null if that system could not be made.
    Texture* softDot() {
        ParticleSystem* plain = make(stillParticles());
        return plain ? plain->getTexture() : nullptr;
    }
    Bytes png;
};

// The order tried is the named file, then the embedded picture; the picture may be packed as gzip,
// as zlib or not at all.
TEST_F(EmbeddedTextureTest, EmbeddedPictureServesWhenTheNamedFileIsMissingAndSurvivesContextLoss) {
    const std::pair<const char*, Bytes> kCases[] = {
        {"gzip", gzipped(png)}, {"zlib", zlibbed(png)}, {"plain", png}};
    for (const auto& [name, payload] : kCases) {
        SCOPED_TRACE(name);
        std::string file = std::string("fx/") + name + ".plist";
        write(file, plistText(stillParticles(), "gone.png", imageData(base64(payload))));
        LogLines log;
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr);
        Texture* t = system->getTexture();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->pixelsWide(), 8);
        EXPECT_EQ(t->pixelsHigh(), 8);
        // The named file is missing, but with a usable picture in its place that is not worth a
        // log line.
        EXPECT_TRUE(log.lines.empty()) << log.all();
        // Keyed by the description, so a second system shares it without decoding again.
        EXPECT_EQ(TextureCache::instance().textureForKey("embedded:" + res + file), t);
        ParticleSystem* again = ParticleSystem::create(file);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getTexture(), t);
    }

    // A named file that exists wins over the embedded picture.
    std::vector<uint8_t> red(4 * 4 * 4, 255);
    for (size_t i = 1; i < red.size(); i += 4) red[i] = red[i + 1] = 0;
    ASSERT_TRUE(
        Image::createWithRawData(red.data(), 4, 4, false)->saveToFile(res + "fx/star.png", true));
    write("fx/both.plist", plistText(stillParticles(), "star.png", imageData(base64(png))));
    ParticleSystem* both = ParticleSystem::create("fx/both.plist");
    ASSERT_NE(both, nullptr);
    // Both sources are usable here, so the path shows which one was taken.
    EXPECT_EQ(both->getTexture()->sourcePath(), res + "fx/star.png");

    // Drawn green from the embedded picture, and green again after a lost context.
    Scene* scene = runScene();
    // Uses the description written by the first round of the loop above.
    ParticleSystem* system = ParticleSystem::create("fx/gzip.plist");
    ASSERT_NE(system, nullptr);
    system->setPosition(160, 200);
    scene->addChild(system);
    harness->advanceFrames(10);
    uint32_t seen = harness->pixelAt({160, 200});
    EXPECT_GT((seen >> 16) & 255, 200u) << std::hex << seen;
    EXPECT_LT(seen >> 24, 40u) << std::hex << seen;
    ASSERT_TRUE(harness->loseContext());
    harness->advanceFrames(1);
    // The file green.png no longer exists, so after the loss the pixels have to be restored from
    // the embedded data.
    EXPECT_EQ(harness->pixelAt({160, 200}), seen);
}

TEST_F(EmbeddedTextureTest, DamagedEmbeddedPictureLogsOnceAndDrawsTheSoftDot) {
    Bytes gz = gzipped(png);
    const Bytes text = {'h', 'e', 'l', 'l', 'o', ' ', 'd', 'o', 't'};
    // Faults at each stage of reading: the entry's type, the base64 text, the compression, and the
    // picture inside. The last case is 17 MiB of zeros, which compress to very little, so the size
    // shows only while inflating.
    const std::pair<const char*, std::string> kCases[] = {
        {"not base64", imageData("H4sI*&^%$")},
        {"empty", imageData("")},
        {"not a string", "<key>textureImageData</key><integer>5</integer>"},
        {"neither compressed nor a picture", imageData(base64(text))},
        {"gzip cut short", imageData(base64(Bytes(gz.begin(), gz.begin() + gz.size() / 2)))},
        {"gzip with a broken stream", imageData(base64([&] {
             Bytes b = gz;
             // A plain gzip header is 10 bytes and the trailer 8, so this damages only the
             // compressed data and the stream still looks like gzip.
             for (size_t i = 12; i < b.size() - 8; ++i) b[i] ^= 0x5A;
             return b;
         }()))},
        {"gzip of no picture", imageData(base64(gzipped(text)))},
        {"gzip of a cut picture", imageData(base64(gzipped(Bytes(png.begin(), png.begin() + 40))))},
        {"inflates past the cap", imageData(base64(gzipped(Bytes(17u * 1024 * 1024, 0))))},
    };
    // Fetched before any log capture starts, so making it cannot add to the counted lines.
    Texture* dot = softDot();
    ASSERT_NE(dot, nullptr);
    for (const auto& [name, extra] : kCases) {
        SCOPED_TRACE(name);
        // The same path in each round, so a result kept from the round before would show up as a
        // wrong texture or a missing log line.
        write("fx/damaged.plist", plistText(stillParticles(), "", extra));
        LogLines log;
        ParticleSystem* system = ParticleSystem::create("fx/damaged.plist");
        ASSERT_NE(system, nullptr);
        // The system is still created and can be drawn; only its picture is replaced.
        EXPECT_EQ(system->getTexture(), dot);
        EXPECT_EQ(log.lines.size(), 1u) << log.all();
    }
    // Named file missing too: still one line, about the picture.
    write("fx/damaged.plist", plistText(stillParticles(), "gone.png", imageData("!!")));
    LogLines log;
    ParticleSystem* system = ParticleSystem::create("fx/damaged.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTexture(), dot);
    EXPECT_EQ(log.lines.size(), 1u) << log.all();
}

}  // namespace
