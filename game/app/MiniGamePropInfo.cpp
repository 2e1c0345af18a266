/*
 * Makes an empty, autoreleased reward record; whoever keeps it must retain it.
 */
#include "game/app/MiniGamePropInfo.h"

MiniGamePropInfo* MiniGamePropInfo::create() {
    return engine::createAutoreleased<MiniGamePropInfo>();
}
