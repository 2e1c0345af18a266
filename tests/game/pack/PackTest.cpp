// The placeholder pack: every manifest row produced a file of its format at its size, the
// pictures the game swaps on one sprite are equal in size, wrapped textures are powers of two,
// the sizes leave the layouts the game relies on possible, and two builds give the same bytes.
// The names the game code asks for are held against the pack in NamesInCodeTest.cpp.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <pugixml.hpp>
#include <set>

#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/harness/Harness.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tools/artgen/Manifest.h"

namespace fs = std::filesystem;

namespace {

// Loads the manifest once, on the first call. The static m must stand before loaded, whose
// initialiser fills it. A load error counts as a failure of whichever test calls first, and later
// calls return m as it was left. The reference stays valid for the whole run, so tests may keep
// pointers to its rows.
const artgen::Manifest& manifest() {
    static artgen::Manifest m;
    static const bool loaded = [] {
        std::string error;
        bool ok = artgen::loadManifest(fs::path(CAREKIDS_SOURCE_DIR) / "assets/manifest", m, error);
        if (!ok) ADD_FAILURE() << error;
        return ok;
    }();
    (void)loaded;
    return m;
}

const fs::path kPack = CAREKIDS_PACK_DIR;

// Reads in binary mode so the bytes arrive unchanged. A file that cannot be opened gives an empty
// string, not an error, so callers must check the length, the contents or that the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 0 x 0 stands for "no picture": it is what a failed decode or an unknown name gives. The
// defaulted comparison is what lets EXPECT_EQ take two sizes.
struct Size {
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Size.
// Without it a failed comparison would print raw bytes instead of, say, "64 x 32".
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << " x " << s.h;
}

// Size of a picture or sprite frame of the manifest, by pack path or frame name.
Size manifestSize(const std::string& name) {
    for (const auto& p : manifest().pictures)
        if (p.path == name) return {p.width, p.height};
    for (const auto& f : manifest().frames)
        if (f.picture.path == name) return {f.picture.width, f.picture.height};
    // The failure is recorded here because the 0 x 0 returned next would satisfy every "at most"
    // check in the layout test, and a mistyped name would go unnoticed.
    ADD_FAILURE() << name << " is not in the manifest";
    return {};
}

Size decodedSize(const fs::path& path) {
    engine::Image* image = engine::Image::createWithFile(path.string());
    // The size is copied out before the pool is drained, since the image must not be touched after
    // that. A null image gives 0 x 0, so a missing or broken file shows up as a wrong size in the
    // caller.
    Size size = image ? Size{image->width(), image->height()} : Size{};
    engine::AutoreleasePool::instance().drain();
    return size;
}

// A plist dict is a flat run of key and value elements, so the value is the node right after its
// key. A missing key gives an empty node, which tests as false, has no children and reads as empty
// text. Lookups can therefore be nested without a check at each level.
pugi::xml_node valueFor(pugi::xml_node dict, const char* key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (std::strcmp(k.text().get(), key) == 0) return k.next_sibling();
    return {};
}

TEST(PackTest, EveryPictureDecodesAtItsManifestSize) {
    // With no rows the loop below would pass without having checked a single picture.
    ASSERT_FALSE(manifest().pictures.empty());
    for (const auto& p : manifest().pictures) {
        SCOPED_TRACE(p.origin + " " + p.path);
        // The brackets around Size{...} are needed: braces do not shield a comma from the
        // preprocessor, and the macro would see three arguments.
        EXPECT_EQ(decodedSize(kPack / p.path), (Size{p.width, p.height}));
    }
}

TEST(PackTest, SpriteFrameListsHoldTheirFramesInsideTheirAtlas) {
    std::map<std::string, std::vector<const artgen::FrameRow*>> lists;
    // Groups the frame rows by the list file that holds them. The pointers lead into the static
    // manifest, so they outlive this test.
    for (const auto& f : manifest().frames) lists[f.list].push_back(&f);
    ASSERT_EQ(lists.size(), 3u);  // common, draw and stamp lists of the studio
    for (const auto& [list, frames] : lists) {
        SCOPED_TRACE(list);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / list).c_str()));
        pugi::xml_node root = doc.child("plist").child("dict");
        pugi::xml_node texture = valueFor(valueFor(root, "metadata"), "textureFileName");
        ASSERT_TRUE(texture);
        // The texture name is relative to the folder of the list, not to the root of the pack.
        Size atlas = decodedSize(kPack / fs::path(list).parent_path() / texture.text().get());
        ASSERT_GT(atlas.w, 0);
        pugi::xml_node dict = valueFor(root, "frames");
        for (const artgen::FrameRow* f : frames) {
            SCOPED_TRACE(f->picture.path);
            pugi::xml_node frame = valueFor(dict, f->picture.path.c_str());
            ASSERT_TRUE(frame);
            // A frame reads like "{{2,4},{30,20}}", giving x 2, y 4, w 30 and h 20. sscanf returns
            // how many numbers it stored, so anything but 4 means the text has another form.
            int x = -1, y = -1, w = -1, h = -1;
            ASSERT_EQ(std::sscanf(valueFor(frame, "frame").text().get(), "{{%d,%d},{%d,%d}}", &x,
                                  &y, &w, &h),
                      4);
            EXPECT_EQ((Size{w, h}), (Size{f->picture.width, f->picture.height}));
            // The far edges may touch the atlas border: a 30 wide frame at x 34 just fits an atlas
            // 64 wide.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= atlas.w && y + h <= atlas.h);
            // The source size must repeat the frame size, "{30,20}" in the example above, which
            // means no frame was trimmed when it was packed.
            EXPECT_STREQ(valueFor(frame, "sourceSize").text().get(),
                         ("{" + std::to_string(w) + "," + std::to_string(h) + "}").c_str());
            // Plist booleans are elements without text, so the element's name is compared, not its
            // content.
            EXPECT_STREQ(valueFor(frame, "rotated").name(), "false");
        }
    }
}

TEST(PackTest, ParticleDescriptionsAreCompleteEmittersWithTheirTexture) {
    // Effects the game leaves to remove themselves must end; the others run until removed.
    const std::map<std::string, bool> finite = {
        {"jilu_ok.plist", true},
        {"penwu.plist", true},
        {"jjy_spread.plist", true},
        {"keyEffect.plist", false},
        {"water.plist", false},
        {"frog1.plist", false},
        {"shuangshenfen.plist", false},
        {"roadend_burst.plist", true},
        {"roadend_confetti_1.plist", false},
        {"roadend_confetti_2.plist", false},
        {"roadend_confetti_3.plist", false},
    };
    // The map above is also the list of expected effects. Equal counts here and the lookup of each
    // path below make a new effect fail until someone decides whether it ends.
    ASSERT_EQ(manifest().particles.size(), finite.size());
    const char* keys[] = {"maxParticles",
                          "duration",
                          "particleLifespan",
                          "angle",
                          "speed",
                          "gravityx",
                          "gravityy",
                          "startParticleSize",
                          "finishParticleSize",
                          "startColorAlpha",
                          "finishColorAlpha",
                          "sourcePositionVariancex",
                          "emitterType",
                          "blendFuncSource",
                          "blendFuncDestination"};
    for (const auto& p : manifest().particles) {
        SCOPED_TRACE(p.path);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((kPack / p.path).c_str()));
        pugi::xml_node dict = doc.child("plist").child("dict");
        for (const char* key : keys) EXPECT_TRUE(valueFor(dict, key)) << key;
        // The default of -1 keeps an empty value from being read as the expected 0.
        EXPECT_EQ(valueFor(dict, "emitterType").text().as_int(-1), 0);
        EXPECT_GT(valueFor(dict, "maxParticles").text().as_int(), 0);
        EXPECT_GT(valueFor(dict, "startColorAlpha").text().as_float(), 0.2f);  // visible
        float duration = valueFor(dict, "duration").text().as_float();
        // This has to come before finite.at(), which throws for a path the map does not hold.
        ASSERT_TRUE(finite.count(p.path));
        // A finite effect needs a positive duration. An effect that runs until it is removed
        // carries exactly -1.
        if (finite.at(p.path))
            EXPECT_GT(duration, 0.0f);
        else
            EXPECT_EQ(duration, -1.0f);
        std::string texture = valueFor(dict, "textureFileName").text().get();
        EXPECT_GT(decodedSize(kPack / fs::path(p.path).parent_path() / texture).w, 0) << texture;
    }
}

TEST(PackTest, SoundsAreShortMonoWavesThatStartAndEndSilent) {
    // Collects the notes of every effect over the whole loop, so two effects with the same notes
    // are caught wherever they stand in the table. Music is left out.
    std::set<std::string> motifs;
    for (const auto& s : manifest().sounds) {
        SCOPED_TRACE(s.path);
        std::string wav = readFile(kPack / s.path);
        // 44 bytes is the whole header: 12 for RIFF, 24 for the format chunk and 8 for the data
        // chunk's head. The fixed offsets read below rely on this check.
        ASSERT_GE(wav.size(), 44u);
        // Reads four bytes with the lowest first, starting from the top one: 22 56 00 00 in hex
        // becomes 0x5622, which is 22050. The cast to uint8_t matters because a signed char of
        // 0x80 or more would fill the upper bits with ones.
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<uint8_t>(wav[at + k]);
            return v;
        };
        auto u16 = [&](size_t at) {
            return static_cast<uint16_t>(static_cast<uint8_t>(wav[at]) |
                                         static_cast<uint8_t>(wav[at + 1]) << 8);
        };
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u16(20), 1);  // PCM
        EXPECT_EQ(u16(22), 1);  // mono
        EXPECT_EQ(u32(24), 22050u);
        EXPECT_EQ(u16(34), 16);
        EXPECT_EQ(wav.substr(36, 4), "data");
        // The data chunk has to fill the rest of the file, and the RIFF size leaves out its own
        // first 8 bytes. A sound of 0.2 seconds has 4410 samples, so 8820 bytes of data, a file of
        // 8864 bytes and a RIFF size of 8856.
        ASSERT_EQ(u32(40), wav.size() - 44);
        EXPECT_EQ(u32(4), wav.size() - 8);
        // Two bytes a sample and 22050 samples a second: 8820 bytes give 0.2 seconds.
        double seconds = (wav.size() - 44) / 2.0 / 22050.0;
        if (s.kind == "music") {
            EXPECT_NEAR(seconds, 8.0, 0.5);
        } else {
            // Effects last from 0.15 to 0.6 seconds. The extra millisecond at each end leaves room
            // for lengths cut to whole samples.
            EXPECT_GE(seconds, 0.149);
            EXPECT_LE(seconds, 0.601);
            EXPECT_TRUE(motifs.insert(s.notes).second) << "same notes as another effect";
        }
        // No click: the first and the last sample are at (or next to) silence.
        auto sample = [&](size_t i) { return static_cast<int16_t>(u16(44 + 2 * i)); };
        size_t count = (wav.size() - 44) / 2;
        // 200 is under one percent of the 16-bit full scale of 32767.
        EXPECT_LT(std::abs(sample(0)), 200);
        EXPECT_LT(std::abs(sample(count - 1)), 200);
    }
    // Start-up preloads these by name.
    for (const char* name :
         {"game.mp3", "sub_button.wav", "main_button.wav", "penwu.mp3", "drill.mp3", "flush.wav",
          "shuaya.mp3", "chuifeng.mp3", "jianzi.mp3", "cheer.mp3", "shower.mp3", "tuizi.mp3"})
        EXPECT_TRUE(fs::exists(kPack / name)) << name;
}

// The reading rule of the localised strings: an entry runs from a quote to the next
// semicolon; the key is the first quoted piece and the value the third.
std::map<std::string, std::string> readStrings(const std::string& text) {
    std::map<std::string, std::string> table;
    size_t at = 0;
    while ((at = text.find('"', at)) != std::string::npos) {
        size_t end = text.find(';', at);
        // The opening quote is skipped, so "Pencil"="Pen"; leaves Pencil"="Pen" and splits into
        // Pencil, the equals sign and Pen. A semicolon inside a value ends the entry there:
        // "a"="x;y"; yields only x.
        std::string entry = text.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        std::vector<std::string> pieces;
        std::string piece;
        for (char c : entry) {
            if (c == '"') {
                // Empty pieces are dropped, so an entry with an empty value has just two pieces
                // and never enters the table.
                if (!piece.empty()) pieces.push_back(piece);
                piece.clear();
            } else {
                piece += c;
            }
        }
        if (!piece.empty()) pieces.push_back(piece);
        // A key that occurs twice keeps its last value.
        if (pieces.size() >= 3) table[pieces[0]] = pieces[2];
        // An entry without a semicolon is still taken, but the loop must stop after it: npos + 1
        // wraps to 0 and the search would start over from the beginning for ever.
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return table;
}

// The engine reads the lists and emitters the way the game will: frames by name at their
// size, and emitters that put particles on screen (and, when finite, stop).
TEST(PackTest, EngineLoadsTheFrameListsAndEmitters) {
    engine::Harness::Options options;
    options.resourcePaths = {kPack.string() + "/"};
    engine::Harness harness(options);
    ASSERT_TRUE(harness.ok());
    // Many frames share one list; the set makes each list load once.
    std::set<std::string> lists;
    for (const auto& f : manifest().frames) lists.insert(f.list);
    auto& cache = engine::SpriteFrameCache::instance();
    for (const std::string& list : lists) EXPECT_TRUE(cache.addSpriteFramesWithFile(list)) << list;
    for (const auto& f : manifest().frames) {
        engine::SpriteFrame* frame = cache.spriteFrameByName(f.picture.path);
        ASSERT_NE(frame, nullptr) << f.picture.path;
        EXPECT_EQ(frame->getRect().size.width, f.picture.width) << f.picture.path;
        EXPECT_EQ(frame->getRect().size.height, f.picture.height) << f.picture.path;
    }
    // The frame cache is shared by the whole process, so the lists are taken out again before
    // other tests look up names.
    for (const std::string& list : lists) cache.removeSpriteFramesFromFile(list);

    engine::Scene* scene = engine::Scene::create();
    harness.runScene(scene);
    for (const auto& p : manifest().particles) {
        SCOPED_TRACE(p.path);
        engine::ParticleSystem* system = engine::ParticleSystem::create(p.path);
        ASSERT_NE(system, nullptr);
        system->setPosition({160, 240});
        scene->addChild(system);
        harness.advanceFrames(12);
        EXPECT_GT(system->particleCount(), 0u);
        if (p.duration > 0) {
            // The last particle can be born just as the emitter stops and then live for its life
            // plus the variance. With a duration of 1, a life of 0.5 and a variance of 0.2 the
            // wait is 2.2 seconds, half a second of it slack.
            harness.advanceSeconds(p.duration + p.life + p.lifeVariance + 0.5);
            EXPECT_EQ(system->particleCount(), 0u);
        }
        system->removeFromParent();
    }
}

TEST(PackTest, StringFilesTranslateEveryKeyTheStudioLooksUp) {
    const char* keys[] = {"Pencil", "Highlighter", "Two-color pen", "Two-color Pen",
                          "Chalk",  "Color Pen",   "Stamp"};
    // The tables are not const because operator[] is used on them: a missing key, or a missing
    // file, reads as an empty string and fails the checks below.
    auto en = readStrings(readFile(kPack / "en.txt"));
    auto jp = readStrings(readFile(kPack / "jp.txt"));
    for (const char* key : keys) {
        EXPECT_EQ(en[key], key);
        // The emptiness check is needed beside the next one, since a missing translation is also
        // different from its key.
        EXPECT_FALSE(jp[key].empty()) << key;
        EXPECT_NE(jp[key], key) << key;
    }
}

// Pictures one sprite or menu item swaps for one another while keeping its texture rectangle,
// and glyphs of one label (equal widths).
TEST(PackTest, SwappedPicturesAreEqualInSize) {
    std::vector<std::vector<std::string>> groups = {
        {"xmt_tool_sz.png", "xyg_wt_sz.png"},
        {"MiniGames/UICommon/ui_ys_1.png", "MiniGames/UICommon/ui_ys_2.png"},
        {"ui_music_1.png", "ui_music_2.png", "ui_music_3.png", "ui_music_4.png"},
        {"ui_gift.png", "ui_gift_1.png"},
        {"ui_gkt_1.png", "ui_gkt_2.png"},
        {"ui_start.png", "ui_start1.png"},
        {"xmt_tool_st_1.png", "xmt_tool_zt.png"},
        {"body_hair_4.png", "body_hair_5.png"},
        {"xsc_wt_cz_1.png", "xsc_wt_cz_2.png", "xsc_wt_cz_3.png"},
        {"xsc_wt_sl_1.png", "xsc_wt_sl_2.png", "xsc_wt_sl_3.png"},
        {"xsc_wt_slt_1.png", "xsc_wt_slt_2.png"},
        {"xmt_wt_cs_1.png", "xmt_wt_cs_2.png", "xmt_wt_cs_3.png"},
        {"xmt_wt_bs_1.png", "xmt_wt_bs_2.png", "xmt_wt_bs_3.png"},
        {"xmt_tool_mtb_1.png", "xmt_tool_mtb_2.png"},
        {"xmt_tool_zt_5.png", "xmt_tool_zt_6.png"},
        {"xmt_tool_pqg_2.png", "xmt_tool_pqg_3.png"},
        {"xsc_tool_scj_2.png", "xsc_tool_scj_3.png"},
        {"szt_wt_jm_1.png", "szt_wt_jm_2.png"},
        {"szt_wt_jm_3.png", "szt_wt_jm_4.png"},
        {"szt_tool_mm_1.png", "szt_tool_mm_2.png", "szt_tool_mm_3.png"},
        {"szt_tool_bt_1.png", "szt_tool_bt_2.png", "szt_tool_bt_3.png"},
        {"szt_tool_mj_1.png", "szt_tool_mj_2.png"},
        {"szt_tool_jmj_1.png", "szt_tool_jmj_2.png"},
        {"szt_xzl_fp_1.png", "szt_tool_fp.png"},
        {"feng1.png", "feng2.png"},
        {"MiniGames/UICommon/daojishi_3.png", "MiniGames/UICommon/daojishi_2.png",
         "MiniGames/UICommon/daojishi_1.png", "MiniGames/UICommon/GO.png"},
        {"MiniGames/UICommon/shouzhi1.png", "MiniGames/UICommon/shouzhi2.png"},
        {"MiniGames/UICommon/zz1.png", "MiniGames/UICommon/zz2.png", "MiniGames/UICommon/zz3.png"},
        {"MiniGames/UICommon/xz1.png", "MiniGames/UICommon/xz2.png", "MiniGames/UICommon/xz3.png",
         "MiniGames/UICommon/xz4.png"},
        {"MiniGames/WhackBoo/coins1.png", "MiniGames/WhackBoo/coinsx2.png",
         "MiniGames/WhackBoo/coins2.png", "MiniGames/WhackBoo/time.png",
         "MiniGames/WhackBoo/bomb.png", "MiniGames/WhackBoo/boom.png"},
        {"MiniGames/FindDifferences/select1.png", "MiniGames/FindDifferences/select2.png"},
        {"MiniGames/Fishing/beike1.png", "MiniGames/Fishing/beike2.png",
         "MiniGames/Fishing/beike3.png"},
        {"MiniGames/BirdFly/n1.png", "MiniGames/BirdFly/n2.png", "MiniGames/BirdFly/n3.png"},
        {"MiniGames/BirdFly/dian1.png", "MiniGames/BirdFly/dian2.png"},
        {"MiniGames/BetFly/fly_1.png", "MiniGames/BetFly/fly_2.png", "MiniGames/BetFly/fly_3.png"},
        {"MiniGames/GetThing/xiangzi_1.png", "MiniGames/GetThing/xiangzi_2.png"},
        // Studio buttons swap frames between states; icon layers are stacked.
        {"draw_zfh1.png", "draw_zfh2.png"},
        {"draw_zjt1.png", "draw_zjtd.png"},
        {"draw_uiz.png", "draw_uizd.png", "draw_uizj.png", "draw_uizjd.png", "draw_uiy.png",
         "draw_uiyd.png"},
        {"draw_xzd1.png", "draw_xzd.png"},
        {"draw_xkd.png", "draw_xjd.png"},
        {"draw_qbicd.png", "draw_qbic.png", "draw_ygbicd.png", "draw_ygbic.png", "draw_ygbicg.png",
         "draw_ssicd1.png", "draw_ssicd2.png", "draw_ssic.png", "draw_fbicd.png", "draw_fbic.png",
         "draw_sbic.png"},
    };
    // Pairs each even picture with the odd one before it: ui_gk_2 with ui_gk_1, up to ui_gk_10
    // with ui_gk_9.
    for (int l = 1; l <= 5; ++l)
        groups.push_back({"ui_gk_" + std::to_string(2 * l) + ".png",
                          "ui_gk_" + std::to_string(2 * l - 1) + ".png"});
    // The step of 2 forms the pairs 1 and 2, 3 and 4, 5 and 6, 7 and 8; different pairs may differ
    // in size.
    for (int b = 1; b <= 7; b += 2)
        groups.push_back({"ui_qiqiu_" + std::to_string(b) + ".png",
                          "ui_qiqiu_" + std::to_string(b + 1) + ".png"});
    std::vector<std::string> cars;
    for (int i = 1; i <= 8; ++i) cars.push_back("ui_body_" + std::to_string(i) + ".png");
    groups.push_back(cars);
    // The code stands twice in each name, as in gys_xzt_yj_yj_0.png. The 13 pictures of a code
    // must match one another, not those of another code.
    for (const char* code : {"yj", "sz", "qz", "xz", "wz"}) {
        std::vector<std::string> worn;
        for (int n = 0; n <= 12; ++n)
            worn.push_back(std::string("gys_xzt_") + code + "_" + code + "_" + std::to_string(n) +
                           ".png");
        groups.push_back(worn);
    }
    for (int fish : {11, 12}) {
        std::vector<std::string> frames = {"MiniGames/Fishing/y" + std::to_string(fish) + ".png"};
        for (int k = 1; k <= 4; ++k)
            frames.push_back("MiniGames/Fishing/y" + std::to_string(fish) + "_" +
                             std::to_string(k) + ".png");
        groups.push_back(frames);
    }
    for (std::string family : {"MiniGames/UICommon/time_", "MiniGames/UICommon/whiteNumber_",
                               "MiniGames/UICommon/greenNumber_", "MiniGames/UICommon/redNumber_",
                               "MiniGames/WhackBoo/h_", "MiniGames/WhackBoo/"}) {
        std::vector<std::string> glyphs;
        for (int d = 0; d <= 9; ++d) glyphs.push_back(family + std::to_string(d) + ".png");
        // This family has no stem, its digits being plain 0.png to 9.png, and its three signs must
        // match the digits' size as well.
        if (family == "MiniGames/WhackBoo/")
            for (const char* sign : {"jia.png", "jian.png", "s.png"})
                glyphs.push_back(family + sign);
        groups.push_back(glyphs);
    }
    // The sizes come from the manifest, which also covers sprite frames that have no file of their
    // own. That the picture files really have these sizes is checked by
    // EveryPictureDecodesAtItsManifestSize.
    for (const auto& group : groups) {
        Size first = manifestSize(group.front());
        for (const std::string& name : group)
            EXPECT_EQ(manifestSize(name), first) << name << " differs from " << group.front();
    }
}

TEST(PackTest, RepeatingTexturesArePowersOfTwo) {
    // v & (v - 1) clears the lowest set bit, so only a power of two leaves 0: 256 & 255 is 0, but
    // 320 & 319 is 256. The test for v > 0 also refuses the 0 x 0 of a picture that did not
    // decode.
    auto pot = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
    for (const char* name : {"MiniGames/Jump/bj1.png", "MiniGames/BirdFly/qianjing.png"}) {
        Size s = decodedSize(kPack / name);
        EXPECT_TRUE(pot(s.w) && pot(s.h)) << name << " is " << s.w << " x " << s.h;
    }
    EXPECT_GE(manifestSize("MiniGames/Jump/bj1.png").w, 320);  // covers the screen's width
}

// Sizes the game's own arithmetic depends on (spawn ranges, grids, pictures that hold parts).
TEST(PackTest, SizesLeaveTheLayoutsTheGameReliesOnPossible) {
    // About 426.7 units high. The clouds tested below may thus be at most 86 high, the hearts 158
    // and the bricks 12.
    const float lowWindow = 320.0f * 4 / 3;  // a 4:3 screen: the lowest design area
    for (int k = 1; k <= 16; ++k)  // the fish spawn range 48 .. 330 - 2h must not be empty
        EXPECT_LE(manifestSize("MiniGames/Fishing/y" + std::to_string(k) + ".png").h, 141);
    EXPECT_LE(manifestSize("MiniGames/BirdFly/wuyun.png").h, lowWindow - 100 - 240);
    EXPECT_LE(manifestSize("MiniGames/BirdFly/xin.png").h, lowWindow - 100 - 168);
    Size cell = manifestSize("MiniGames/FindDifferences/a1.png");
    EXPECT_LE(4 * cell.w + 30, 320);                  // a 4 x 4 grid with gaps of 10
    // 480 * 0.9 - 140 leaves 292, so a cell may be at most 65 high; the line above limits its
    // width to 72.
    EXPECT_LE(4 * cell.h + 30, 480 * 0.9f - 2 * 70);  // stays clear of the display
    EXPECT_LE(12 * manifestSize("MiniGames/BreakOut/zhuankuai1.png").w, 320);
    EXPECT_LE(16 * manifestSize("MiniGames/BreakOut/zhuankuai1.png").h, lowWindow - 100 - 120);
    EXPECT_GE(manifestSize("xmt_wt_mtd.png").h, 558);  // the toilet holds the open seat
    EXPECT_GE(manifestSize("xyg_wt_yg.png").h, 352);   // the tub holds crack 1
    EXPECT_GE(manifestSize("DrawResources/brush/pen_brush_2.png").w * 0.5, 5.0);  // chalk step

    // Map houses (48 wide tap targets) and stop icons must not cover one another.
    struct Box {
        float x0, y0, x1, y1;
    };
    // Positions are given at twice the design scale while sizes are not, so only the centre is
    // halved: the house at 428, 704 is centred on 214, 352, and with a width of 48 it runs from
    // 190 to 238.
    auto around = [](float x, float y, Size s) {
        return Box{x * 0.5f - s.w / 2.0f, y * 0.5f - s.h / 2.0f, x * 0.5f + s.w / 2.0f,
                   y * 0.5f + s.h / 2.0f};
    };
    std::vector<Box> boxes;
    const float houses[5][2] = {{428, 704}, {266, 610}, {382, 488}, {348, 388}, {186, 280}};
    const float stops[4][2] = {{347, 650}, {286, 526}, {464, 452}, {268, 332}};
    for (int l = 0; l < 5; ++l)
        boxes.push_back(around(houses[l][0], houses[l][1],
                               manifestSize("ui_gk_" + std::to_string(2 * l + 2) + ".png")));
    for (const auto& s : stops) boxes.push_back(around(s[0], s[1], manifestSize("ui_gkt_1.png")));
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            // Two boxes overlap only if their spans cross on both axes. The strict comparisons let
            // edges touch. In the message 0 to 4 are houses and 5 to 8 are stops.
            bool overlap = boxes[i].x0 < boxes[j].x1 && boxes[j].x0 < boxes[i].x1 &&
                           boxes[i].y0 < boxes[j].y1 && boxes[j].y0 < boxes[i].y1;
            EXPECT_FALSE(overlap) << "map targets " << i << " and " << j << " overlap";
        }
}

TEST(PackTest, ManifestListsEveryPathOnce) {
    std::vector<std::string> paths = manifest().allPaths();
    EXPECT_GT(paths.size(), 700u);
    for (const std::string& path : paths) EXPECT_TRUE(fs::exists(kPack / path)) << path;

    // A second row for a path, in another table or through a range, is refused.
    fs::path dir = fs::temp_directory_path() / ("pack_manifest_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {
        {"a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tx\n",
         "a.png\t8\t8\tcircle\t#000000\tnone\t-\tclear\ty\n"},
        {"b_{1..3}.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tx\n",
         "b_2.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\ty\n"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "one.tsv") << "# first\n" << c.first;
        std::ofstream(dir / "two.tsv") << c.second;
        artgen::Manifest m;
        std::string error;
        EXPECT_FALSE(artgen::loadManifest(dir, m, error));
        EXPECT_NE(error.find("already listed at one.tsv:2"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

TEST(PackTest, ManifestRefusesMalformedRowsNamingTheLine) {
    fs::path dir = fs::temp_directory_path() / ("pack_bad_" + std::to_string(::getpid()));
    struct Case {
        const char* table;
        const char* row;
    } cases[] = {
        {"flow.tsv", "a.png\t0\t4\trect\t#ffffff\tnone\t-\tclear\tzero width"},
        {"flow.tsv", "a.png\t4\t4\trect\t#fff\tnone\t-\tclear\tshort colour"},
        {"flow.tsv", "a.png\t4\t4\trect\t#ffffff\tnone\t-\tmaybe\tunknown alpha"},
        {"flow.tsv", "a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear"},  // no note cell
        {"flow.tsv", "../a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tleaves the pack"},
        {"flow.tsv", "/a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tabsolute"},
        {"flow.tsv", "a_{3..1}.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tempty range"},
        {"sounds.tsv", "a.wav\tnoise\tA4\t0.2\tunknown kind"},
        {"sounds.tsv", "a.wav\ttone\tA4\t40\ttoo long"},
        {"particles.tsv",
         "a.plist\tfx.png\t10\t-1\t0,0\t0,0\t0,0\t0,0\t4,0\t4\t#ffffffff"
         "\t#00000000\t#ffffffff\t0,0\t1,771\tzero life"},
        {"strings.tsv", "Pencil\tPen\"cil\tえんぴつ"},
        {"fonts.tsv", "a.otf\tfonts/a.otf\tfonts-a\tinstalled file not absolute"},
        {"fonts.tsv", "a.otf\t/usr/share/fonts/a.otf\tno package or note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case starts from an empty folder. A bad table left from the case before could be
        // the one reported, and the check on the file name would fail.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / c.table) << "# header\n" << c.row << "\n";
        artgen::Manifest m;
        std::string error;
        EXPECT_FALSE(artgen::loadManifest(dir, m, error));
        EXPECT_NE(error.find(std::string(c.table) + ":2"), std::string::npos) << error;
    }
    fs::remove_all(dir);
}

// The generator empties only a folder that holds a pack it made, and fails on a shape it
// cannot draw or a file it cannot take, leaving no stamp behind.
TEST(PackTest, GeneratorRefusesForeignFoldersAndUnknownShapes) {
    const char* binaryDir = std::getenv("TEST_BINARY_DIR");
    if (!binaryDir) GTEST_SKIP() << "TEST_BINARY_DIR is not set (ctest sets it)";
    const std::string artgen = (fs::path(binaryDir) / "tools/artgen/artgen").string();
    fs::path base = fs::temp_directory_path() / ("pack_refuse_" + std::to_string(::getpid()));
    // Process ids are reused, so an aborted earlier run may have left a folder of this name.
    fs::remove_all(base);
    fs::create_directories(base / "manifest");
    fs::create_directories(base / "foreign");
    std::ofstream(base / "foreign" / "keep.txt") << "not a pack";
    std::ofstream(base / "manifest" / "flow.tsv")
        << "a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tx\n";
    // Passes the manifest folder, the output folder and the stamp file, quoted so that paths may
    // contain spaces. The result is 0 only when the generator ran and succeeded; its messages are
    // dropped because most runs here are meant to fail.
    auto run = [&](const fs::path& out) {
        std::string command = "'" + artgen + "' '" + (base / "manifest").string() + "' '" +
                              out.string() + "' '" + (base / "stamp").string() + "' 2>/dev/null";
        return std::system(command.c_str());
    };
    EXPECT_NE(run(base / "foreign"), 0);
    EXPECT_TRUE(fs::exists(base / "foreign" / "keep.txt"));
    EXPECT_FALSE(fs::exists(base / "stamp"));

    EXPECT_EQ(run(base / "pack"), 0);  // a fresh folder, then the same one again
    EXPECT_EQ(run(base / "pack"), 0);
    EXPECT_TRUE(fs::exists(base / "pack" / "a.png"));
    // The good runs may have written the stamp. It has to go first, or the check after the failing
    // run would find the old one.
    fs::remove(base / "stamp");

    std::ofstream(base / "manifest" / "flow.tsv")
        << "b.png\t4\t4\tteapot\t#ffffff\tnone\t-\tclear\tx\n";
    EXPECT_NE(run(base / "pack"), 0);
    EXPECT_FALSE(fs::exists(base / "stamp"));

    // A file to take from a package that is not installed fails the pack too.
    std::ofstream(base / "manifest" / "flow.tsv")
        << "a.png\t4\t4\trect\t#ffffff\tnone\t-\tclear\tx\n";
    // flow.tsv was made valid again just before, so this font row, whose source file was never
    // created, is the only reason left to fail.
    std::ofstream(base / "manifest" / "fonts.tsv")
        << "A.otf\t" << (base / "not-installed.otf").string() << "\tfonts-a\tx\n";
    EXPECT_NE(run(base / "pack"), 0);
    EXPECT_FALSE(fs::exists(base / "stamp"));
    fs::remove_all(base);
}

TEST(PackTest, TwoGenerationsGiveIdenticalFiles) {
    const char* binaryDir = std::getenv("TEST_BINARY_DIR");
    if (!binaryDir) GTEST_SKIP() << "TEST_BINARY_DIR is not set (ctest sets it)";
    fs::path artgen = fs::path(binaryDir) / "tools/artgen/artgen";
    ASSERT_TRUE(fs::exists(artgen));
    fs::path base = fs::temp_directory_path() / ("pack_twice_" + std::to_string(::getpid()));
    fs::remove_all(base);
    auto run = [&](const std::string& leaf) {
        std::string command = "'" + artgen.string() + "' '" + CAREKIDS_SOURCE_DIR +
                              "/assets/manifest' '" + (base / leaf).string() + "'";
        return std::system(command.c_str());
    };
    // Both runs go at once into separate folders. The lambda refers to locals of this test, which
    // is fine because a future from std::async waits for its task even when an assertion leaves
    // early.
    auto first = std::async(std::launch::async, run, "a");
    auto second = std::async(std::launch::async, run, "b");
    ASSERT_EQ(first.get(), 0);
    ASSERT_EQ(second.get(), 0);
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(base / "a")) {
        if (!entry.is_regular_file()) continue;
        fs::path relative = fs::relative(entry.path(), base / "a");
        // Checked before the contents, since readFile gives an empty string for a missing file and
        // an empty file would then seem to match it.
        ASSERT_TRUE(fs::exists(base / "b" / relative)) << relative;
        EXPECT_EQ(readFile(entry.path()), readFile(base / "b" / relative)) << relative;
        ++files;
    }
    EXPECT_EQ(files, manifest().allPaths().size() + 1);  // and the pack marker
    fs::remove_all(base);
}

}  // namespace
