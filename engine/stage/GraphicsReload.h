#pragma once

namespace engine {

// Notification posted by the engine just before the app goes to the background; render
// textures keep a copy of their pixels then.
constexpr const char* kWillEnterBackgroundNotification = "engine_will_enter_background";
// Posted after a lost GL context was re-created and textures were reloaded.
constexpr const char* kComeToForegroundNotification = "event_come_to_foreground";

// What a native init after a lost context must do: recompile the renderer's programs, forget
// its cached state, reload every cached texture and tell whoever keeps GL contents.
void reloadGraphicsAfterContextLoss();

}  // namespace engine
