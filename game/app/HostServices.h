#pragma once

#include <memory>
#include <string>

// What the game needs of its host application: one call per host method. The JNI
// implementation calls the host's Java class; the desktop player and the tests provide their
// own. Calls are made on the main (GL) thread only.
class HostServices {
public:
    virtual ~HostServices() = default;

    virtual void logFlurryEvent(const std::string& name) = 0;
    virtual void logFlurryTimedEvent(const std::string& name) = 0;
    virtual void endFlurryTimedEvent(const std::string& name) = 0;
    // The host copies the file into the album and answers through hostPictureDidSave, once
    // its copy is whole: on success the game removes the file.
    virtual void saveToAlbumWithFile(const std::string& path) = 0;
    virtual void shareByEmailWithFile(const std::string& path) = 0;
    virtual void openKipzoUrl() = 0;
    virtual void loadChartBoost() = 0;
    virtual void showExitConfirmDlg() = 0;
    virtual void showADInterstritial() = 0;
    virtual void showLoadingIndicator() = 0;
    virtual void hideLoadingIndicator() = 0;

    // The services in use; a recording implementation until a host installs its own.
    static HostServices& current();
    static void install(std::unique_ptr<HostServices> services);
};

// Called on the main thread just before the host is asked to copy `path` into the album, so
// the answer can tell which file it was about. Answers are taken in the order of the asks.
void notePictureSaveAsked(const std::string& path);
// The host's answer to an album save, from any thread: it is handed to the main thread, which
// advances "CAKE_PICTURE" on success, removes the file the host now holds a copy of (unless a
// later ask still names it; a failed save keeps it, the only copy), and then posts
// kPictureDidSaveNotification.
void hostPictureDidSave(int success);
// Posted on the main thread once a picture-saved answer was applied.
constexpr const char* kPictureDidSaveNotification = "picture_did_save";
// The outcome of the last answer (for the display scene, read on the main thread).
bool lastPictureSaveSucceeded();
