// Entry points a JVM host calls: the library's load hook and the album's answer.
#include <jni.h>

#include <memory>

#include "HostServices.h"
#include "JniHostServices.h"
#include "PNServices.h"
#include "engine/core/JavaVm.h"

extern "C" {

JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    engine::setJavaVM(vm);
    HostServices::install(std::make_unique<JniHostServices>());
    return JNI_VERSION_1_4;
}

// Only hands the outcome to the main thread; the store changes there.
JNIEXPORT void JNICALL Java_com_vastra_tovanu_template_PubShareService_pictureDidSave(JNIEnv*, jclass,
                                                                                    jint success) {
    PNSharers::pictureDidSave(success);
}

}  // extern "C"
