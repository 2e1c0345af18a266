#pragma once

#include "engine/stage/Application.h"

// The game's application object: configures the director and the sound at launch and runs the
// start scene; stops and restarts the frame loop and the music around the background.
class GameApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// The library's native-init entry, called by the host's renderer with the surface size in
// pixels when its GL surface is ready. The first call starts the game; later calls (the GL
// context was re-created) reload shaders and textures and keep the scene and all state.
void gameNativeInit(int width, int height);
// Whether the game has been started in this process.
bool gameStarted();
// Forgets the application and the shared state, as a new process would start (tests).
void gameResetForNewProcess();
