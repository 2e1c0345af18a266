#include "hosts/headless/AlbumPictures.h"

#include <filesystem>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/RefPtr.h"
#include "engine/harness/HostCallLog.h"
#include "engine/render/Image.h"

std::vector<AlbumPictures::Picture> AlbumPictures::collectNew() {
    std::vector<Picture> found;
    const std::vector<std::string>& calls = engine::HostCallLog::instance().calls();
    const std::string prefix = kSaveCall;
    if (callsSeen_ > calls.size()) callsSeen_ = 0;  // the log was cleared meanwhile
    for (; callsSeen_ < calls.size(); ++callsSeen_) {
        const std::string& call = calls[callsSeen_];
        if (call.compare(0, prefix.size(), prefix) != 0) continue;
        std::string saved = call.substr(prefix.size());
        std::vector<uint8_t> bytes;
        std::string why;
        if (!engine::FileUtils::instance().readFile(saved, bytes, why)) {
            error_ = "the album picture " + saved + " cannot be read: " + why;
            continue;
        }
        engine::RefPtr<engine::Image> image(engine::Image::decode(bytes.data(), bytes.size(), why));
        if (!image) {
            error_ = "the album picture " + saved + " is not a picture: " + why;
            continue;
        }
        std::string dir =
            outputDir_.empty() || outputDir_.back() == '/' ? outputDir_ : outputDir_ + "/";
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
