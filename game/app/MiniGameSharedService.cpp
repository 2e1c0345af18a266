/*
 * Creates the shared instance on the first call and returns it afterwards.
 */
#include "game/app/MiniGameSharedService.h"

MiniGameSharedService* MiniGameSharedService::getGameInstance() {
    static MiniGameSharedService* instance = new MiniGameSharedService();
    return instance;
}
