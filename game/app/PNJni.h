#pragma once

// The C-level wrappers of the host bridge, one per host method. They forward to the host
// services in use (the JNI ones on a JVM host).
void logFlurryEventJNI(const char* name);
void logFlurryTimedEventJNI(const char* name);
void endFlurryTimedEventJNI(const char* name);
void saveToAlbumWithFileJNI(const char* path);
void shareByEmailWithFileJNI(const char* path);
void openKipzoUrlJNI();
void loadChartBoostJNI();
void showExitConfirmDlgJNI();
void showADInterstritialJNI();
void showLoadingIndicatorJNI();
void hideLoadingIndicatorJNI();
