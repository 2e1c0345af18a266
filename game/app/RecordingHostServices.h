#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/app/HostServices.h"

// Host services that only write each call to the engine's host-call log ("name argument"), for
// tests and the headless runner. An album save is answered with success right away, as a host
// would, unless told otherwise; like a host, it keeps its own copy of each picture it was given
// (the game removes its file once the save is answered).
class RecordingHostServices : public HostServices {
public:
    enum class AlbumAnswer { Success, Failure, None };
    void setAlbumAnswer(AlbumAnswer answer) { answer_ = answer; }

    void logFlurryEvent(const std::string& name) override;
    void logFlurryTimedEvent(const std::string& name) override;
    void endFlurryTimedEvent(const std::string& name) override;
    void saveToAlbumWithFile(const std::string& path) override;
    void shareByEmailWithFile(const std::string& path) override;
    void openKipzoUrl() override;
    void loadChartBoost() override;
    void showExitConfirmDlg() override;
    void showADInterstritial() override;
    void showLoadingIndicator() override;
    void hideLoadingIndicator() override;

    // The album's copy of a picture: the file it was asked to save and its bytes then (empty
    // when the file could not be read).
    struct AlbumCopy {
        std::string path;
        std::vector<uint8_t> bytes;
        std::string whyUnread;
    };
    const std::vector<AlbumCopy>& album() const { return album_; }

private:
    AlbumAnswer answer_ = AlbumAnswer::Success;
    std::vector<AlbumCopy> album_;
};
