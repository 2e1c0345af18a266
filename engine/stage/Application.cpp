/*
 * Keeps the one current application object and works out the user's language. The object
 * constructed last becomes the shared one, and run turns the result of its launch hook into a
 * status, 0 for success and 1 for failure.
 */
#include "engine/stage/Application.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {
Application* g_app = nullptr;
}

Application::Application() {
    g_app = this;
}

Application::~Application() {
    // An object replaced by a newer one must not clear the newer one's registration.
    if (g_app == this) g_app = nullptr;
}

Application* Application::sharedApplication() {
    return g_app;
}

int Application::run() {
    return applicationDidFinishLaunching() ? 0 : 1;
}

LanguageType Application::getCurrentLanguage() {
    std::string lang = Settings::instance().getString("language");
    if (lang.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                lang = v;
                break;
            }
        }
    }
    // "ja_JP.UTF-8" is cut to "ja". "C.UTF-8" gives "C." and "POSIX" gives "PO", which count as
    // English like an empty value; the match is case-sensitive.
    std::string code = lang.substr(0, 2);
    if (code == "ja") return LanguageType::Japanese;
    if (code == "zh") return LanguageType::Chinese;
    if (code == "fr") return LanguageType::French;
    if (code == "de") return LanguageType::German;
    if (code == "es") return LanguageType::Spanish;
    if (code == "it") return LanguageType::Italian;
    if (code == "ko") return LanguageType::Korean;
    if (code == "ru") return LanguageType::Russian;
    if (code == "en" || code.empty() || code == "C" || code == "C." || code == "PO")
        return LanguageType::English;
    return LanguageType::Other;
}

}  // namespace engine
