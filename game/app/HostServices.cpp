#include "game/app/HostServices.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>

#include "engine/core/Log.h"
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
// The files the host was asked to save and has not answered for yet, oldest first (main
// thread only).
std::deque<std::string>& asked() {
    static std::deque<std::string> files;
    return files;
}

// The host has its own copy of the file now: the one in the writable folder is litter, unless
// a later ask (made while this answer was awaited) still names it.
void forgetAnsweredFile(bool success) {
    std::deque<std::string>& files = asked();
    if (files.empty()) return;  // an answer nobody here asked for
    std::string file = std::move(files.front());
    files.pop_front();
    if (!success || std::find(files.begin(), files.end(), file) != files.end()) return;
    if (std::remove(file.c_str()) != 0 && errno != ENOENT)
        ENGINE_WARN("could not remove the saved picture %s: %s", file.c_str(),
                    std::strerror(errno));
}
}  // namespace

HostServices& HostServices::current() {
    auto& s = slot();
    if (!s) s = std::make_unique<RecordingHostServices>();
    return *s;
}

void HostServices::install(std::unique_ptr<HostServices> services) {
    slot() = std::move(services);
    asked().clear();  // a new host has been asked nothing yet
}

void notePictureSaveAsked(const std::string& path) {
    asked().push_back(path);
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
        forgetAnsweredFile(success != 0);
        engine::NotificationCenter::instance().post(kPictureDidSaveNotification);
    });
}

bool lastPictureSaveSucceeded() {
    return g_lastSaveOk;
}
