#pragma once

#include <string>
#include <vector>

// The pictures the game handed to the album during a headless run, from the copies the
// runner's host kept of them, written beside the screenshots, so the contact sheet shows what a
// parent finds in the album. The runner's host answers every save, so each save names a file
// that must have been there.
class AlbumPictures {
public:
    explicit AlbumPictures(std::string outputDir) : outputDir_(std::move(outputDir)) {}

    struct Picture {
        std::string path;     // the copy in the output folder
        std::string caption;  // what the sheet says under it
    };
    // The saves asked of the host since the last call, each read back and copied as
    // album-N.png. A save whose file cannot be read or is not a picture is an error.
    std::vector<Picture> collectNew();
    // Why the last save could not be read back; "" while every save could.
    const std::string& error() const { return error_; }

private:
    std::string outputDir_;
    std::string error_;
    size_t copiesSeen_ = 0;
    int copies_ = 0;
};
