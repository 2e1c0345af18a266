/*
 * Groups the host calls into static classes that forward to the C-level wrappers. Calls run
 * outwards to the host, except the album's answer, which comes in.
 */
#include "game/app/PNServices.h"

#include "game/app/HostServices.h"
#include "game/app/PNJni.h"

void PNAD::logFlurryEvent(const char* name) {
    logFlurryEventJNI(name);
}
void PNAD::logFlurryTimedEvent(const char* name) {
    logFlurryTimedEventJNI(name);
}
void PNAD::endFlurryTimedEvent(const char* name) {
    endFlurryTimedEventJNI(name);
}
void PNAD::showInterstritial() {
    showADInterstritialJNI();
}

void PNSpread::openKipzoUrl() {
    openKipzoUrlJNI();
}
void PNSpread::loadChartBoost() {
    loadChartBoostJNI();
}

void PNSharers::saveToAlbumWithFile(const char* path) {
    saveToAlbumWithFileJNI(path);
}
void PNSharers::shareByEmailWithFile(const char* path) {
    shareByEmailWithFileJNI(path);
}
// May arrive on any thread; hostPictureDidSave posts the work to the main thread, where the store
// and the list of asked files are used.
void PNSharers::pictureDidSave(int success) {
    hostPictureDidSave(success);
}

void PNLoadingIndicator::showLoadingIndicator() {
    showLoadingIndicatorJNI();
}
void PNLoadingIndicator::hideLoadingIndicator() {
    hideLoadingIndicatorJNI();
}
