/*
 * Checks that pictures survive being saved and decoded by Image, and that unusable input is
 * refused. Round-trip tests go through saveToFile() and compare the pixels that come back, while
 * writePng() and writeJpeg() encode inputs directly with the codec libraries, so decoding is also
 * tested apart from the engine's own encoder. The failure tests cut, corrupt or oversize such
 * files, then check both the null result and the number of log lines. The fixture supplies a
 * temporary folder and drains the autorelease pool in TearDown(), so tests hold plain pointers and
 * delete nothing.
 */
#include <png.h>

#include "engine/render/Image.h"
// jpeglib.h wants FILE and size_t declared first.
#include <jpeglib.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "tests/engine/render/RenderTestSupport.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::makeImage;
using enginetest::near;
using enginetest::pixelAt;
using enginetest::Rgba;
using enginetest::TempDir;

namespace {

// ---- files written straight through libpng / libjpeg, in formats the engine never writes ----

struct PngSpec {
    int width, height;
    int colorType, bitDepth;
    bool interlaced;
    std::vector<uint8_t> rows;  // packed as libpng expects for the format
    std::vector<png_color> palette;
    // May be shorter than the palette; entries past its end are opaque.
    std::vector<png_byte> paletteAlpha;
};

// libpng calls this for each piece of output; the io pointer is the vector that writePng()
// registered with png_set_write_fn().
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

std::vector<uint8_t> writePng(const PngSpec& s) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in the calls below ends
    // here and gives an empty vector.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PLTE and tRNS have to be set before png_write_info(), which writes the chunks that precede
    // the pixel data.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    if (!s.paletteAlpha.empty())
        png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()),
                     nullptr);
    png_write_info(png, info);
    // The row length comes from the data, so rows must hold whole bytes per row and the same
    // number for each. A 3 x 2 picture at 1 bit has 2 bytes over 2 rows, a stride of 1.
    size_t stride = s.rows.size() / s.height;
    std::vector<png_bytep> rows(s.height);
    for (int y = 0; y < s.height; ++y) rows[y] = const_cast<png_bytep>(&s.rows[stride * y]);
    // Takes full-size rows even for an interlaced picture; libpng makes the Adam7 passes from them
    // itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Encodes to memory at quality 95. The pixels are either the whole picture or a single row, which
// is then repeated for the full height.
std::vector<uint8_t> writeJpeg(int w, int h, int components, const std::vector<uint8_t>& px) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 libjpeg allocates the memory itself and leaves it to the
    // caller to free.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = w;
    cinfo.image_height = h;
    cinfo.input_components = components;
    // jpeg_set_defaults() picks its settings from the input colour space, so this has to come
    // first.
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(w) * components);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Input longer than one row is stepped through by scanline; otherwise the offset stays 0
        // and the same row is written again.
        JSAMPROW r = const_cast<JSAMPROW>(&px[static_cast<size_t>(w) * components *
                                              (px.size() > row.size() ? cinfo.next_scanline : 0)]);
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The buffer and size are final only after jpeg_finish_compress(), and the bytes must be
    // copied before free().
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    return out;
}

// Gives an empty vector when the file can't be opened. Stream buffer iterators copy the raw bytes
// without skipping white space.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Image* decode(const std::vector<uint8_t>& bytes) {
    return Image::createWithFileData(bytes.data(), bytes.size());
}

// A 16 x 16 picture of four flat 8 x 8 blocks, friendly to JPEG.
std::vector<Rgba> fourBlocks(int alphaOfLast) {
    std::vector<Rgba> px;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Blocks are numbered left to right, then top to bottom: x = 12, y = 3 gives 0 * 2 + 1
            // = 1, the green one. The edges fall on JPEG's own 8 x 8 grid.
            int block = (y / 8) * 2 + x / 8;
            const Rgba colours[4] = {{220, 30, 30, 255},
                                     {30, 200, 40, 255},
                                     {40, 50, 210, 255},
                                     {250, 240, 60, alphaOfLast}};
            px.push_back(colours[block]);
        }
    return px;
}

class ImageTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so the pool is drained while the temporary
    // folder still exists.
    void TearDown() override { AutoreleasePool::instance().drain(); }
    TempDir dir;
};

TEST_F(ImageTest, PngRoundTripKeepsEveryPixelAndAlpha) {
    std::vector<Rgba> px;
    // No channel wraps: i ends at 34, giving (238, 153, 234, 238). Pixel 0 is (0, 255, 0, 0), so
    // the byte comparison also demands that colour under zero alpha is kept.
    for (int i = 0; i < 7 * 5; ++i) px.push_back({i * 7, 255 - i * 3, (i * 37) % 256, i * 7});
    Image* image = makeImage(7, 5, px);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->saveToFile(dir.file("a.PNG"), true));
    Image* back = Image::createWithFile(dir.file("a.PNG"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width(), 7);
    EXPECT_EQ(back->height(), 5);
    EXPECT_FALSE(back->premultiplied());
    EXPECT_EQ(std::memcmp(back->data(), image->data(), image->dataSize()), 0);
    // Only the finished file is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ImageTest, PremultipliedPixelsAreSavedStraight) {
    // Premultiplied (100, 50, 0, 128) is straight (199, 100, 0, 128).
    Image* image = makeImage(1, 1, {{100, 50, 0, 128}}, true);
    // Undoing the multiplication gives 100 * 255 / 128 = 199.2 and 50 * 255 / 128 = 99.6. The
    // tolerance of 1 accepts rounding as well as truncation.
    ASSERT_TRUE(image->saveToFile(dir.file("p.png"), true));
    Image* back = Image::createWithFile(dir.file("p.png"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(near(pixelAt(back, 0, 0), {199, 100, 0, 128}, 1));
}

TEST_F(ImageTest, SavingWithoutAlphaWritesTheColourOverBlack) {
    struct Case {
        bool premultiplied;
        Rgba in, out;
    };
    // Straight colour is scaled by its alpha, 200 * 128 / 255 = 100, while premultiplied colour
    // already is the picture over black and must not be scaled again. Both therefore end at (100,
    // 50, 25).
    const Case cases[] = {{false, {200, 100, 50, 128}, {100, 50, 25, 255}},
                          {true, {100, 50, 25, 128}, {100, 50, 25, 255}},
                          {false, {10, 20, 30, 255}, {10, 20, 30, 255}}};
    for (const Case& c : cases) {
        Image* image = makeImage(1, 1, {c.in}, c.premultiplied);
        ASSERT_TRUE(image->saveToFile(dir.file("rgb.png"), false));
        std::vector<uint8_t> bytes = readFile(dir.file("rgb.png"));
        ASSERT_GT(bytes.size(), 26u);
        // Offset 25 follows the 8-byte signature, 4 bytes each of chunk length, chunk type, width
        // and height, and 1 byte of bit depth.
        EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_RGB);  // colour type byte of the header
        Image* back = decode(bytes);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(near(pixelAt(back, 0, 0), c.out, 1));
    }
}

TEST_F(ImageTest, JpegRoundTripIsClose) {
    Image* image = makeImage(16, 16, fourBlocks(255));
    for (const char* name : {"b.jpg", "c.JPEG"}) {
        ASSERT_TRUE(image->saveToFile(dir.file(name), false));
        Image* back = Image::createWithFile(dir.file(name));
        ASSERT_NE(back, nullptr) << name;
        ASSERT_EQ(back->width(), 16);
        // One point well inside each colour block, because JPEG loss is largest near the edges
        // between them.
        for (auto [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}})
            EXPECT_TRUE(near(pixelAt(back, x, y), pixelAt(image, x, y), 6)) << x << "," << y;
    }
}

TEST_F(ImageTest, UncommonFormatsDecodeToRgba8) {
    struct Case {
        const char* name;
        PngSpec entry;
        Rgba first, last;  // pixel (0,0) and the last pixel
    };
    std::vector<Case> cases;
    // 1-bit grey, 3 x 2: bits 1 0 1 / 0 1 0.
    cases.push_back({"grey 1-bit",
                     {3, 2, PNG_COLOR_TYPE_GRAY, 1, false, {0xA0, 0x40}, {}, {}},
                     {255, 255, 255, 255},
                     {0, 0, 0, 255}});
    // The grey value is copied into red, green and blue, and the alpha is kept unscaled.
    cases.push_back({"grey + alpha",
                     {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {10, 20, 30, 40}, {}, {}},
                     {10, 10, 10, 20},
                     {30, 30, 30, 40}});
    // The pixels are indices 1 and 0. The single tRNS entry belongs to index 0, so the first pixel
    // is opaque and the second has alpha 128.
    cases.push_back(
        {"palette + tRNS",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 0}, {{9, 8, 7}, {200, 100, 50}}, {128}},
         {200, 100, 50, 255},
         {9, 8, 7, 128}});
    // Samples are big-endian and the high byte is expected unchanged. Scaling by 255 / 65535 would
    // turn 0xFF00 into 254, which the zero tolerance below rejects.
    cases.push_back({"16-bit RGBA",
                     {1,
                      1,
                      PNG_COLOR_TYPE_RGBA,
                      16,
                      false,
                      {0x12, 0x34, 0xAB, 0xCD, 0xFF, 0x00, 0x80, 0x00},
                      {},
                      {}},
                     {0x12, 0xAB, 0xFF, 0x80},
                     {0x12, 0xAB, 0xFF, 0x80}});
    // A side of 9 is one more than the 8-pixel Adam7 pattern, so the passes also have to handle a
    // partial tile at the right and bottom.
    PngSpec interlaced{9, 9, PNG_COLOR_TYPE_RGB, 8, true, {}, {}, {}};
    for (int i = 0; i < 81; ++i) {
        interlaced.rows.push_back(static_cast<uint8_t>(i));
        interlaced.rows.push_back(static_cast<uint8_t>(i * 3));
        interlaced.rows.push_back(static_cast<uint8_t>(255 - i));
    }
    // The last pixel has i = 80, hence (80, 240, 175); RGB input gets alpha 255.
    cases.push_back({"interlaced RGB", interlaced, {0, 0, 255, 255}, {80, 240, 175, 255}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image* image = decode(writePng(c.entry));
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->width(), c.entry.width);
        ASSERT_EQ(image->height(), c.entry.height);
        EXPECT_TRUE(near(pixelAt(image, 0, 0), c.first, 0));
        EXPECT_TRUE(near(pixelAt(image, c.entry.width - 1, c.entry.height - 1), c.last, 0));
    }

    std::vector<uint8_t> grey(16 * 16, 0);
    // The step from 40 to 200 lies at x = 8, on a JPEG block edge, so each block is flat and a
    // tolerance of 4 is enough.
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = (i % 16) < 8 ? 40 : 200;
    Image* jpeg = decode(writeJpeg(16, 16, 1, grey));
    ASSERT_NE(jpeg, nullptr);
    EXPECT_TRUE(near(pixelAt(jpeg, 2, 5), {40, 40, 40, 255}, 4));
    EXPECT_TRUE(near(pixelAt(jpeg, 13, 5), {200, 200, 200, 255}, 4));
}

// Bitwise CRC-32 as PNG uses it, low bit first. The term 0u - (c & 1u) is all ones when the low
// bit is set and zero otherwise, so the polynomial is mixed in without a branch.
uint32_t pngCrc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return c ^ 0xffffffffu;
}

// Overwrites a 4-byte big-endian number in a PNG header and mends the chunk's CRC.
void setIhdrSize(std::vector<uint8_t>& png, uint32_t w, uint32_t h) {
    auto put = [&](size_t at, uint32_t v) {
        // Most significant byte first: 8200 is 0x2008 and is stored as 00 00 20 08.
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(16, w);
    put(20, h);
    // Must follow both size writes. The CRC covers the 4-byte chunk type at offset 12 and the 13
    // header bytes after it, 17 in all, and is stored right behind them at 29.
    put(29, pngCrc(&png[12], 17));
}

TEST_F(ImageTest, DamagedOrEnormousFilesGiveNullAndOneLogLine) {
    std::vector<uint8_t> png =
        writePng({4, 4, PNG_COLOR_TYPE_RGB, 8, false, std::vector<uint8_t>(48, 90), {}, {}});
    std::vector<uint8_t> jpeg = writeJpeg(16, 16, 1, std::vector<uint8_t>(256, 128));
    // The undamaged files must decode, otherwise the null results below would prove nothing about
    // the damage.
    ASSERT_NE(decode(png), nullptr);
    ASSERT_NE(decode(jpeg), nullptr);

    // Complete, valid files whose pixels would decode if the size were not refused first:
    // 8192 x 8192 is within the side limit but over the pixel limit; 8200 wide is over the side.
    PngSpec bigSpec{8192, 8192, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {}};
    // At 1 bit per pixel a row takes 1024 bytes, so the picture needs only 8 MiB here.
    bigSpec.rows.assign(static_cast<size_t>(8192 / 8) * 8192, 0);
    std::vector<uint8_t> bigPng = writePng(bigSpec);
    std::vector<uint8_t> widePng = png;
    setIhdrSize(widePng, 8200, 4);
    // One row of 8200 bytes is passed, which writeJpeg() repeats for all 8 lines.
    std::vector<uint8_t> wideJpeg = writeJpeg(8200, 8, 1, std::vector<uint8_t>(8200, 7));

    std::vector<uint8_t> truncatedPng(png.begin(), png.begin() + png.size() / 2);
    std::vector<uint8_t> badCrcPng = png;
    badCrcPng[40] ^= 0xff;  // inside IDAT
    std::vector<uint8_t> truncatedJpeg(jpeg.begin(), jpeg.begin() + jpeg.size() * 2 / 3);
    std::vector<uint8_t> garbledJpeg = jpeg;
    // The last two bytes, the end-of-image marker, stay intact, so this file is damaged inside but
    // not cut short like the one above.
    for (size_t i = jpeg.size() / 2; i < jpeg.size() - 2; ++i) garbledJpeg[i] = 0xff;

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"not a picture", {'G', 'I', 'F', '8', '9', 'a', 0, 0}},
        {"PNG magic alone", std::vector<uint8_t>(png.begin(), png.begin() + 8)},
        {"truncated PNG", truncatedPng},
        {"PNG with a bad CRC", badCrcPng},
        {"PNG over the pixel limit", bigPng},
        {"PNG over the side limit", widePng},
        {"JPEG magic alone", {0xff, 0xd8, 0xff}},
        {"truncated JPEG", truncatedJpeg},
        {"garbled JPEG", garbledJpeg},
        {"JPEG over the side limit", wideJpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture per case starts the count at zero. Exactly one line is wanted, so a
        // failure may be neither silent nor reported twice.
        LogCapture log;
        EXPECT_EQ(Image::createWithFileData(c.bytes.data(), c.bytes.size()), nullptr);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
}

TEST_F(ImageTest, MissingFileAndBadArgumentsLogOnce) {
    // The temporary folder is empty, so the relative name below can't be found in it.
    FileUtils::instance().setSearchPaths({dir.path()});
    {
        LogCapture log;
        // The counter is shared by the whole program, so only its increase is checked.
        int before = missingResourceCount();
        EXPECT_EQ(Image::createWithFile("nothing-here.png"), nullptr);
        EXPECT_EQ(missingResourceCount(), before + 1);
        EXPECT_EQ(log.count(), 1u) << log.all();
    }
    {
        LogCapture log;
        // Null pixels with a valid size, then valid pixels with a zero width; each refusal adds
        // one line, making two.
        EXPECT_EQ(Image::createWithRawData(nullptr, 2, 2, false), nullptr);
        uint8_t px[4] = {0, 0, 0, 0};
        EXPECT_EQ(Image::createWithRawData(px, 0, 1, false), nullptr);
        EXPECT_EQ(log.count(), 2u) << log.all();
    }
    {
        LogCapture log;
        Image* image = makeImage(1, 1, {{1, 2, 3, 4}});
        // First an extension that isn't supported, then a folder that doesn't exist and isn't to
        // be created. Building the image is inside the capture too, so it must log nothing.
        EXPECT_FALSE(image->saveToFile(dir.file("a.bmp"), true));
        EXPECT_FALSE(image->saveToFile(dir.file("no/such/folder/a.png"), true));
        EXPECT_EQ(log.count(), 2u) << log.all();
    }
    // FileUtils outlives the test, so its search path must not keep pointing at a folder about to
    // be deleted.
    FileUtils::instance().setSearchPaths({});
}

}  // namespace
