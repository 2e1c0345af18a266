#pragma once

namespace engine {

enum class LanguageType {
    English = 0,
    Japanese = 1,  // the game's string tables rely on this value
    Chinese,
    French,
    German,
    Spanish,
    Italian,
    Korean,
    Russian,
    Other,
};

enum class TargetPlatform { Android, Linux };

// The game's application object: the engine calls these as the app starts and moves between
// the foreground and the background.
class Application {
public:
    Application();
    virtual ~Application();
    static Application* sharedApplication();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

    // Calls applicationDidFinishLaunching; the host drives frames from then on.
    int run();

    // From the "language" setting, else the environment's locale.
    static LanguageType getCurrentLanguage();
    // The game always runs as the Android build.
    static TargetPlatform getTargetPlatform() { return TargetPlatform::Android; }
};

}  // namespace engine
