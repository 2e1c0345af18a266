#include "game/app/HostServices.h"

#include <atomic>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameKeys.h"
#include "game/app/RecordingHostServices.h"

namespace {
std::unique_ptr<HostServices>& slot() {
    static std::unique_ptr<HostServices> services;
    return services;
}
bool g_lastSaveOk = false;
}  // namespace

HostServices& HostServices::current() {
    auto& s = slot();
    if (!s) s = std::make_unique<RecordingHostServices>();
    return *s;
}

void HostServices::install(std::unique_ptr<HostServices> services) {
    slot() = std::move(services);
}

void hostPictureDidSave(int success) {
    // The store and the scenes belong to the main thread; the host may answer from any thread.
    engine::MainThreadQueue::instance().post([success] {
        g_lastSaveOk = success != 0;
        if (success) {
            engine::UserDefaults& store = engine::UserDefaults::instance();
            store.setIntegerForKey(GameKeys::kCakePicture,
                                   store.getIntegerForKey(GameKeys::kCakePicture) + 1);
            store.flush();
        }
        engine::NotificationCenter::instance().post(kPictureDidSaveNotification);
    });
}

bool lastPictureSaveSucceeded() {
    return g_lastSaveOk;
}
