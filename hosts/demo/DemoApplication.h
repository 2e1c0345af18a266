#pragma once

#include "engine/stage/Application.h"

namespace demo {

// Runs the engine demo scene: the application a host starts until the game's own exists.
class DemoApplication : public engine::Application {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace demo
