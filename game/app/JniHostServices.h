#pragma once

#include "game/app/HostServices.h"

// Host services over JNI: static methods of the host's bridge class, looked up by name on every
// call. A class or method the host lacks makes the call do nothing, silently; every JNI failure
// is checked, its pending exception cleared and its local references released, so nothing is
// left to abort the VM later. Only threads already attached to the VM can call (the GL thread).
class JniHostServices : public HostServices {
public:
    static constexpr const char* kHostClass = "com/vastra/tovanu/template/PNJni";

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

    // True when the static call was made (for tests).
    static bool callVoid(const char* method);
    static bool callWithString(const char* method, const std::string& arg);
};
