/*
 * Turns the pictures a RecordingHostServices kept into numbered PNG files. The two counters live
 * between calls, so each call starts after the last save handled and file numbers go on rising.
 */
#include "hosts/headless/AlbumPictures.h"

#include <filesystem>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Image.h"
#include "game/app/HostServices.h"
#include "game/app/RecordingHostServices.h"

// With any other host installed there is no album to read: the list comes back empty and no error
// is set.
std::vector<AlbumPictures::Picture> AlbumPictures::collectNew() {
    std::vector<Picture> found;
    auto* host = dynamic_cast<RecordingHostServices*>(&HostServices::current());
    if (!host) return found;
    const std::vector<RecordingHostServices::AlbumCopy>& album = host->album();
    // The index moves on after a failure too, so a bad save is reported once and not retried.
    for (; copiesSeen_ < album.size(); ++copiesSeen_) {
        const RecordingHostServices::AlbumCopy& kept = album[copiesSeen_];
        const std::string& saved = kept.path;
        const std::vector<uint8_t>& bytes = kept.bytes;
        std::string why;
        if (bytes.empty()) {
            error_ = "the album picture " + saved + " cannot be read: " + kept.whyUnread;
            continue;
        }
        engine::RefPtr<engine::Image> image(engine::Image::decode(bytes.data(), bytes.size(), why));
        if (!image) {
            error_ = "the album picture " + saved + " is not a picture: " + why;
            continue;
        }
        std::string dir =
            outputDir_.empty() || outputDir_.back() == '/' ? outputDir_ : outputDir_ + "/";
        // The number is taken before the write: if album-2.png fails, the next picture is
        // album-3.png.
        std::string copy = dir + "album-" + std::to_string(++copies_) + ".png";
        if (!image->saveToFile(copy, false)) {
            error_ = "cannot write " + copy;
            continue;
        }
        std::string name = std::filesystem::path(saved).filename().string();
        found.push_back({copy, "The picture saved to the album (" + name + ", " +
                                   std::to_string(image->width()) + " x " +
                                   std::to_string(image->height()) + " pixels)"});
    }
    return found;
}
