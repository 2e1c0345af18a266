/*
 * Turns C strings into std::string and passes each call to the host services current at that
 * moment. Since they are looked up anew each time, a host installed later gets the very next call.
 */
#include "game/app/PNJni.h"

#include <string>

#include "game/app/HostServices.h"

namespace {
// Building a std::string from a null pointer is undefined, so null becomes an empty text and the
// call still goes out.
std::string text(const char* s) {
    return s ? s : "";
}
}  // namespace

void logFlurryEventJNI(const char* name) {
    HostServices::current().logFlurryEvent(text(name));
}
void logFlurryTimedEventJNI(const char* name) {
    HostServices::current().logFlurryTimedEvent(text(name));
}
void endFlurryTimedEventJNI(const char* name) {
    HostServices::current().endFlurryTimedEvent(text(name));
}
// Does not note the path: notePictureSaveAsked must come first, or the answer cannot be matched to
// this file.
void saveToAlbumWithFileJNI(const char* path) {
    HostServices::current().saveToAlbumWithFile(text(path));
}
void shareByEmailWithFileJNI(const char* path) {
    HostServices::current().shareByEmailWithFile(text(path));
}
void openKipzoUrlJNI() {
    HostServices::current().openKipzoUrl();
}
void loadChartBoostJNI() {
    HostServices::current().loadChartBoost();
}
void showExitConfirmDlgJNI() {
    HostServices::current().showExitConfirmDlg();
}
void showADInterstritialJNI() {
    HostServices::current().showADInterstritial();
}
void showLoadingIndicatorJNI() {
    HostServices::current().showLoadingIndicator();
}
void hideLoadingIndicatorJNI() {
    HostServices::current().hideLoadingIndicator();
}
