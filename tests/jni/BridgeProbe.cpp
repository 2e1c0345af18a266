// Test-only natives that drive the game's side of the host bridge from a JVM; linked against
// libgame.so so the game is the one the JVM loaded.
#include <jni.h>

#include "GameKeys.h"
#include "PNJni.h"
#include "PNServices.h"
#include "engine/store/UserDefaults.h"

extern "C" {

JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_BridgeProbe_callAll(JNIEnv* env, jclass,
                                                                          jstring path) {
    const char* p = env->GetStringUTFChars(path, nullptr);
    PNAD::logFlurryEvent("MLV_StartScene");
    PNAD::logFlurryTimedEvent("MiniGames");
    PNAD::endFlurryTimedEvent("MiniGames");
    PNSharers::saveToAlbumWithFile(p);
    PNSharers::shareByEmailWithFile(p);
    PNSpread::openKipzoUrl();
    PNSpread::loadChartBoost();
    showExitConfirmDlgJNI();
    PNAD::showInterstritial();
    PNLoadingIndicator::showLoadingIndicator();
    PNLoadingIndicator::hideLoadingIndicator();
    env->ReleaseStringUTFChars(path, p);
}

JNIEXPORT jint JNICALL Java_com_vastra_tovanu_template_BridgeProbe_cakePicture(JNIEnv*, jclass) {
    return engine::UserDefaults::instance().getIntegerForKey(GameKeys::kCakePicture);
}

}  // extern "C"
