/*
 * Stands in for a host by writing each call as text to the shared call log. An album save also
 * copies the file's bytes into album_ and then reports the chosen outcome through
 * hostPictureDidSave, as a real host does.
 */
#include "game/app/RecordingHostServices.h"

#include "engine/assets/FileUtils.h"
#include "engine/harness/HostCallLog.h"

namespace {
// An empty argument adds no trailing space: "openKipzoUrl" stays bare, while a path gives
// "saveToAlbumWithFile a.png".
void record(const std::string& call, const std::string& arg = "") {
    engine::HostCallLog::instance().record(arg.empty() ? call : call + " " + arg);
}
}  // namespace

void RecordingHostServices::logFlurryEvent(const std::string& name) {
    record("logFlurryEvent", name);
}
void RecordingHostServices::logFlurryTimedEvent(const std::string& name) {
    record("logFlurryTimedEvent", name);
}
void RecordingHostServices::endFlurryTimedEvent(const std::string& name) {
    record("endFlurryTimedEvent", name);
}
void RecordingHostServices::saveToAlbumWithFile(const std::string& path) {
    record("saveToAlbumWithFile", path);
    AlbumCopy copy{path, {}, {}};
    // Whatever a failed read left behind is dropped, but the entry is still kept, with the reason
    // in whyUnread.
    if (!engine::FileUtils::instance().readFile(path, copy.bytes, copy.whyUnread))
        copy.bytes.clear();
    album_.push_back(std::move(copy));
    // Answer last: success leads to the file's removal, so the copy must exist by then. The
    // outcome follows answer_ alone, even when the read failed.
    if (answer_ != AlbumAnswer::None) hostPictureDidSave(answer_ == AlbumAnswer::Success ? 1 : 0);
}
void RecordingHostServices::shareByEmailWithFile(const std::string& path) {
    record("shareByEmailWithFile", path);
}
void RecordingHostServices::openKipzoUrl() {
    record("openKipzoUrl");
}
void RecordingHostServices::loadChartBoost() {
    record("loadChartBoost");
}
void RecordingHostServices::showExitConfirmDlg() {
    record("showExitConfirmDlg");
}
void RecordingHostServices::showADInterstritial() {
    record("showADInterstritial");
}
void RecordingHostServices::showLoadingIndicator() {
    record("showLoadingIndicator");
}
void RecordingHostServices::hideLoadingIndicator() {
    record("hideLoadingIndicator");
}
