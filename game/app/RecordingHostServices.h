#pragma once

#include "game/app/HostServices.h"

// Host services that only write each call to the engine's host-call log ("name argument"), for
// tests and the headless runner. An album save is answered with success right away, as a host
// would, unless told otherwise.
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

private:
    AlbumAnswer answer_ = AlbumAnswer::Success;
};
