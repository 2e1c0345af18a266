/*
 * Turns PNG and JPEG bytes into RGBA8 pixels and writes such pixels back to disk. The file
 * factories read bytes and pass them to decode, which picks a decoder by the leading bytes and
 * moves the finished pixels into an Image. libpng and libjpeg report failure by jumping out with
 * longjmp, so a DecodeJob or EncodeJob, owned by the caller of the function that calls setjmp,
 * carries pixels and error text across that jump. saveToFile goes the other way: it converts the
 * pixels to the channels the format needs, encodes them into memory and hands the bytes to
 * FileUtils.
 */
#include "engine/render/Image.h"

#include <png.h>
// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr uint8_t kPngMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Ceiling for the memory libpng may spend on one chunk, since a small compressed text or profile
// chunk can inflate to many times its size.
constexpr size_t kPngChunkMemoryLimit = 8 * 1024 * 1024;
constexpr long kJpegMemoryLimit = 512L * 1024 * 1024;
// A progressive JPEG may hold any number of scans, each one a pass over the whole picture;
// real pictures use about ten.
constexpr int kJpegMaxScans = 200;

// The length is tested first, so a buffer shorter than the signature is rejected without memcmp
// reading past its end.
bool isPng(const uint8_t* data, size_t size) {
    return size >= 8 && std::memcmp(data, kPngMagic, 8) == 0;
}
bool isJpeg(const uint8_t* data, size_t size) {
    return size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
}

// Everything a decode writes lives here, outside the frame that calls setjmp, so nothing the
// error jump skips needs a destructor and nothing it reads back is indeterminate.
struct DecodeJob {
    // Borrowed from the caller of Image::decode; it must stay valid until the decode returns.
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Next byte pngRead hands out. It stays at or below size, which keeps size - pos from
    // wrapping. JPEG input goes through jpeg_mem_src and leaves it at 0.
    size_t pos = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Row pointers into pixels for png_read_image; resizing pixels after they are filled in would
    // leave them dangling.
    std::vector<uint8_t*> rows;
    // A fixed array, so a message can be stored without allocating just before a longjmp; snprintf
    // cuts off longer text.
    char error[JMSG_LENGTH_MAX + 64] = {0};
};

void setError(DecodeJob& job, const char* message) {
    std::snprintf(job.error, sizeof job.error, "%s", message);
}

// ---- PNG ----

void pngError(png_structp png, png_const_charp message) {
    // The error pointer is the job given to png_create_read_struct. libpng requires its error
    // handler not to return, hence the jump back to the setjmp in decodePng.
    auto* job = static_cast<DecodeJob*>(png_get_error_ptr(png));
    setError(*job, message);
    png_longjmp(png, 1);
}

// Warnings (bad ancillary chunks, odd colour profiles) do not stop a decode and are not logged.
void pngWarning(png_structp, png_const_charp) {}

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    auto* job = static_cast<DecodeJob*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to pos, so a huge length cannot overflow: with
    // size 100 and pos 90, a request for 10 passes and one for 11 fails. png_error does not
    // return, so the copy is not reached.
    if (length > job->size - job->pos) png_error(png, "file is truncated");
    std::memcpy(out, job->data + job->pos, length);
    job->pos += length;
}

bool decodePng(DecodeJob& job) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, pngError, pngWarning);
    if (!png) {
        setError(job, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setError(job, "out of memory");
        return false;
    }
    // Errors raised below land here with a nonzero value. png and info were set before setjmp and
    // do not change until the final destroy, so both still hold the right pointers to free.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &job, pngRead);
    // Limits the sides alone, so an oversized header already fails in png_read_info. The pixel
    // total is left to dimensionsAllowed: 8192 x 4096 passes, 8192 x 8192 does not.
    png_set_user_limits(png, Image::kMaxSide, Image::kMaxSide);
    png_set_chunk_malloc_max(png, kPngChunkMemoryLimit);
    png_read_info(png, info);

    png_uint_32 w = png_get_image_width(png, info);
    png_uint_32 h = png_get_image_height(png, info);
    if (!Image::dimensionsAllowed(w, h)) png_error(png, "picture is too large");
    int colorType = png_get_color_type(png, info);
    int bitDepth = png_get_bit_depth(png, info);

    // Everything becomes 8-bit RGBA.
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Scales the samples to the full range as well as widening them, so white in a 1-bit picture
    // becomes 255 and not 1.
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Turns transparent palette entries or a key colour into real alpha, so the 0xff added below
    // goes to pictures that have no alpha yet.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Applies the conversions chosen above, so png_get_rowbytes now reports the converted row. The
    // check that follows guards the w * 4 stride the buffer is built with.
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(w) * 4)
        png_error(png, "unexpected row layout");

    job.width = static_cast<int>(w);
    job.height = static_cast<int>(h);
    // At most 128 MiB, given the pixel limit tested above.
    job.pixels.resize(static_cast<size_t>(w) * h * 4);
    job.rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        job.rows[y] = job.pixels.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(png, job.rows.data());
    // Reads on past the last row, so a file cut off after its pixels still fails.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: jpegFail gets from cinfo->err, a jpeg_error_mgr pointer, to the
    // whole JpegError by a cast.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    DecodeJob* job;
};

// Serves the decoder and the encoder through the common part of their structs. It must not return,
// because libjpeg would carry on after a fatal error.
void jpegFail(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegError*>(cinfo->err);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    setError(*err->job, message);
    std::longjmp(err->jump, 1);
}

// Damaged data is only a warning to libjpeg, which then fills in grey; a damaged picture is
// refused instead. Notes (level >= 0) and harmless warnings go unreported.
void jpegMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;
    int code = cinfo->err->msg_code;
    if (code == JWRN_EXTRANEOUS_DATA || code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) return;
    // libjpeg has stored the code and its parameters before this call, so jpegFail can format the
    // warning as if it were an error.
    jpegFail(cinfo);
}

// libjpeg calls this during its passes, including those jpeg_start_decompress makes over a
// multi-scan file, so the limit acts before the picture is finished. Scan 200 is accepted and scan
// 201 stops the decode.
void jpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor) {
        auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
        if (d->input_scan_number > kJpegMaxScans) {
            auto* err = reinterpret_cast<JpegError*>(cinfo->err);
            setError(*err->job, "too many progressive scans");
            std::longjmp(err->jump, 1);
        }
    }
}

bool decodeJpeg(DecodeJob& job) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    jpeg_progress_mgr progress;
    // The error manager and the jump point have to be in place before jpeg_create_decompress,
    // which can already fail.
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegMessage;
    err.job = &job;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // Has to follow jpeg_create_decompress, which creates the memory manager behind mem.
    cinfo.mem->max_memory_to_use = kJpegMemoryLimit;
    progress.progress_monitor = jpegProgress;
    cinfo.progress = &progress;
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&cinfo, TRUE);
    // The sizes come from the header, so an oversized picture is refused before
    // jpeg_start_decompress allocates its buffers.
    if (!Image::dimensionsAllowed(cinfo.image_width, cinfo.image_height)) {
        setError(job, "picture is too large");
        std::longjmp(err.jump, 1);
    }
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        setError(job, "CMYK pictures are not supported");
        std::longjmp(err.jump, 1);
    }
    // A libjpeg-turbo extension that writes four bytes per pixel with alpha at 255, so no separate
    // step from RGB to RGBA is needed.
    cinfo.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    job.width = static_cast<int>(cinfo.output_width);
    job.height = static_cast<int>(cinfo.output_height);
    size_t stride = static_cast<size_t>(job.width) * 4;
    job.pixels.resize(stride * job.height);
    // jpeg_read_scanlines moves output_scanline forward, which both ends the loop and picks the
    // place of the next row.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = job.pixels.data() + stride * cinfo.output_scanline;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// ---- writing ----

struct EncodeJob {
    // The finished file in memory: pngWrite appends to it piece by piece, encodeJpeg assigns it in
    // one go.
    std::vector<uint8_t> out;
    std::vector<uint8_t> rows;  // the pixels as they are written
    unsigned char* jpegBuffer = nullptr;
    unsigned long jpegBufferSize = 0;
    char error[JMSG_LENGTH_MAX + 64] = {0};
};

void pngWriteError(png_structp png, png_const_charp message) {
    auto* job = static_cast<EncodeJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, sizeof job->error, "%s", message);
    png_longjmp(png, 1);
}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* job = static_cast<EncodeJob*>(png_get_io_ptr(png));
    job->out.insert(job->out.end(), data, data + length);
}

// Output goes to a vector, so nothing needs flushing. Passing null instead would make libpng use
// its default, which flushes a stdio file.
void pngFlush(png_structp) {}

void jpegQuiet(j_common_ptr, int) {}

// Expects job.rows to hold h rows of w * channels bytes without padding, as saveToFile lays them
// out.
bool encodePng(EncodeJob& job, int w, int h, int channels) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, pngWriteError, pngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &job, pngWrite, pngFlush);
    png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t stride = static_cast<size_t>(w) * channels;
    for (int y = 0; y < h; ++y) png_write_row(png, job.rows.data() + stride * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeJpeg(EncodeJob& job, int w, int h) {
    jpeg_compress_struct cinfo;
    JpegError err;
    // jpegFail stores its text in a DecodeJob, so the encoder lends it one and copies the message
    // to its own job afterwards.
    DecodeJob messages;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    err.job = &messages;
    if (setjmp(err.jump)) {
        std::snprintf(job.error, sizeof job.error, "%s", messages.error);
        jpeg_destroy_compress(&cinfo);
        std::free(job.jpegBuffer);
        job.jpegBuffer = nullptr;
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &job.jpegBuffer, &job.jpegBufferSize);
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set first, since it derives the file's colour space from it, and must
    // come before jpeg_set_quality, whose tables it would reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    size_t stride = static_cast<size_t>(w) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = job.rows.data() + stride * cinfo.next_scanline;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // jpeg_finish_compress has to run first: it writes out the last bytes and stores the final
    // buffer address and size in the job.
    job.out.assign(job.jpegBuffer, job.jpegBuffer + job.jpegBufferSize);
    jpeg_destroy_compress(&cinfo);
    std::free(job.jpegBuffer);
    job.jpegBuffer = nullptr;
    return true;
}

// A dot before the last slash belongs to a folder, so "out.v2/shot" gives an empty string while
// "shot.PNG" gives "png".
std::string lowerExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The unsigned char cast keeps bytes above 127 from reaching tolower as negative values, which
    // is undefined.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

// Refuses a buffer that is not exactly w * h * 4 bytes, because saveToFile walks pixels_ by width
// and height. On failure the members stay as they were.
bool Image::init(std::vector<uint8_t> pixels, int w, int h, bool premultiplied) {
    if (!dimensionsAllowed(w, h) || pixels.size() != static_cast<size_t>(w) * h * 4) return false;
    pixels_ = std::move(pixels);
    width_ = w;
    height_ = h;
    premultiplied_ = premultiplied;
    return true;
}

Image* Image::decode(const uint8_t* data, size_t size, std::string& error) {
    if (!data || size == 0) {
        error = "the file is empty";
        return nullptr;
    }
    DecodeJob job;
    job.data = data;
    job.size = size;
    bool ok;
    const char* kind;
    if (isPng(data, size)) {
        kind = "PNG";
        ok = decodePng(job);
    } else if (isJpeg(data, size)) {
        kind = "JPEG";
        ok = decodeJpeg(job);
    } else {
        error = "neither PNG nor JPEG (" + std::to_string(size) + " bytes)";
        return nullptr;
    }
    if (!ok) {
        error = std::string("cannot decode ") + kind + ": " + job.error;
        return nullptr;
    }
    // Both decoders leave alpha straight, hence the false flag.
    return createAutoreleased<Image>(std::move(job.pixels), job.width, job.height, false);
}

Image* Image::createWithFileData(const uint8_t* data, size_t size) {
    std::string error;
    Image* image = decode(data, size, error);
    if (!image) ENGINE_ERROR("cannot decode picture: %s", error.c_str());
    return image;
}

Image* Image::createWithFile(const std::string& nameOrPath) {
    std::string path = FileUtils::instance().resolve("picture", nameOrPath);
    if (path.empty()) return nullptr;
    return createWithFileAtPath(path, nameOrPath);
}

Image* Image::createWithFileAtPath(const std::string& path, const std::string& name) {
    std::vector<uint8_t> bytes;
    std::string error;
    Image* image = nullptr;
    // Both steps report through the same error string, so the single log line below gives the
    // reason whichever of them failed.
    if (FileUtils::instance().readFile(path, bytes, error))
        image = decode(bytes.data(), bytes.size(), error);
    if (!image) logUnusableResource("picture", name, path, error);
    return image;
}

Image* Image::createWithRawData(const uint8_t* rgba, int w, int h, bool premultiplied) {
    // Tested before the buffer is read, since a negative side would turn into a huge size_t count
    // below.
    if (!rgba || !dimensionsAllowed(w, h)) {
        ENGINE_ERROR("cannot make a picture of %d x %d pixels from %s", w, h,
                     rgba ? "these pixels" : "no pixels");
        return nullptr;
    }
    std::vector<uint8_t> pixels(rgba, rgba + static_cast<size_t>(w) * h * 4);
    return createAutoreleased<Image>(std::move(pixels), w, h, premultiplied);
}

std::vector<uint8_t> Image::premultipliedPixels() const {
    std::vector<uint8_t> out = pixels_;
    if (premultiplied_) return out;
    for (size_t i = 0; i < out.size(); i += 4) {
        unsigned a = out[i + 3];
        if (a == 255) continue;
        // Adding 127 rounds to the nearest value: colour 200 at alpha 128 gives (25600 + 127) /
        // 255 = 100. With alpha 0 the colour becomes 0.
        for (int c = 0; c < 3; ++c) out[i + c] = static_cast<uint8_t>((out[i + c] * a + 127) / 255);
    }
    return out;
}

bool Image::saveToFile(const std::string& path, bool withAlpha) const {
    std::string ext = lowerExtension(path);
    bool png = ext == "png";
    if (!png && ext != "jpg" && ext != "jpeg") {
        ENGINE_ERROR("cannot save picture %s: unknown extension", path.c_str());
        return false;
    }
    // JPEG has no alpha channel, so withAlpha counts for PNG alone.
    int channels = png && withAlpha ? 4 : 3;
    EncodeJob job;
    size_t count = static_cast<size_t>(width_) * height_;
    job.rows.resize(count * channels);
    const uint8_t* in = pixels_.data();
    uint8_t* out = job.rows.data();
    for (size_t i = 0; i < count; ++i, in += 4, out += channels) {
        unsigned a = in[3];
        // Undoing premultiplication divides by alpha: 100 at alpha 128 gives (25500 + 64) / 128 =
        // 199. Alpha 0 is written as black to avoid dividing by zero, and min caps a colour
        // greater than its alpha, where 130 at 128 would give 259.
        if (channels == 4) {
            // Files hold straight alpha.
            for (int c = 0; c < 3; ++c)
                out[c] =
                    premultiplied_ && a != 255
                        ? (a == 0 ? 0
                                  : static_cast<uint8_t>(std::min(255u, (in[c] * 255 + a / 2) / a)))
                        : in[c];
            out[3] = static_cast<uint8_t>(a);
        } else {
            // Without alpha the picture is what it looks like over black.
            for (int c = 0; c < 3; ++c)
                out[c] = premultiplied_ ? in[c] : static_cast<uint8_t>((in[c] * a + 127) / 255);
        }
    }
    bool ok = png ? encodePng(job, width_, height_, channels) : encodeJpeg(job, width_, height_);
    if (!ok) {
        ENGINE_ERROR("cannot encode picture %s: %s", path.c_str(), job.error);
        return false;
    }
    return FileUtils::writeFileAtomically(path, job.out.data(), job.out.size());  // logs itself
}

}  // namespace engine
