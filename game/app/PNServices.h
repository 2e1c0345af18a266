#pragma once

#include <string>

#include "engine/core/Ref.h"

// The game-side groups of host services.
class PNAD {
public:
    static void logFlurryEvent(const char* name);
    static void logFlurryTimedEvent(const char* name);
    static void endFlurryTimedEvent(const char* name);
    static void showInterstritial();
};

class PNSpread {
public:
    static void openKipzoUrl();
    static void loadChartBoost();
};

class PNSharers {
public:
    static void saveToAlbumWithFile(const char* path);
    static void shareByEmailWithFile(const char* path);
    // The host's answer to an album save (see hostPictureDidSave).
    static void pictureDidSave(int success);
};

class PNLoadingIndicator {
public:
    static void showLoadingIndicator();
    static void hideLoadingIndicator();
};
