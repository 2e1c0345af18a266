#pragma once

#include <string>

#include "game/app/HostServices.h"

// The host services of the desktop player, done for real: the album copies the picture into
// the user's pictures folder and answers through the picture-saved path; mail hands the picture
// to the desktop's mail handler (or leaves it in the data folder and says where); the exit
// dialog asks on screen while the game keeps running; the portal opens in the browser;
// analytics, the promotional offer and the interstitial go to a log file (rolled over at 1 MiB);
// the busy indicator is drawn over the game. In kiosk mode (a setting) the exit question, mail,
// the portal and the offers do nothing.
class DesktopHostServices : public HostServices {
public:
    explicit DesktopHostServices(std::string dataFolder);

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

    // Where album pictures go: the user's Pictures folder (as user-dirs.dirs names it), then
    // "Care Kids".
    static std::string picturesFolder();
    // Enter (yes) or Escape (no) while the exit question shows; false when it does not.
    static bool answerExitQuestion(bool yes);

private:
    std::string data_;
    void log(const std::string& line);
};
