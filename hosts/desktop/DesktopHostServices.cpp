/*
 * Carries out a game's requests to its platform on a Linux desktop, with files, helper programs
 * and a dialog drawn in the running scene. Most requests end in a line in one log file, and a
 * setting read at each request turns several of them into nothing more than that line, or nothing
 * at all. Helpers are started and left to themselves, so success there means started, not
 * finished. The exit dialog is found again by its tag, and the busy ring is a global that the
 * Director's overlay draws, so neither is tracked by the services object.
 */
#include "hosts/desktop/DesktopHostServices.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/actions/Fade.h"
#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/stage/Application.h"
#include "engine/stage/Director.h"
#include "engine/text/TextLabel.h"
#include "engine/ui/Menu.h"
#include "hosts/common/XdgFolders.h"

// POSIX leaves this declaration to the program. Passing it on gives a helper the player's own
// environment, which it needs to find the desktop session.
extern char** environ;

using namespace engine;

namespace {

// The only link between the dialog and the functions that close it. No pointer is kept, so a scene
// change leaves none dangling, but no other direct child of a scene may use this tag.
constexpr int kDialogTag = 0x7d1a;
// analytics.log is rolled over to analytics.log.1 at this size, so it never grows without end.
constexpr std::uintmax_t kLogLimit = 1024 * 1024;

// The few texts the desktop host shows itself, in the game's two languages.
struct HostTexts {
    const char* question;
    const char* yes;
    const char* no;
    const char* mailSubject;
    // Chosen with the language, because the Japanese texts need a font that has those characters.
    const char* font;
};
// The values follow the field order of HostTexts, so a new field has to go into both tables at the
// same place.
constexpr HostTexts kEnglish = {"Quit the game?", "Yes", "No", "A picture from Care Kids",
                                "DejaVu Sans"};
constexpr HostTexts kJapanese = {"ゲームをやめますか？", "はい", "いいえ", "ケアキッズからの絵",
                                 "Droid Sans Fallback"};

// Asked afresh at each use, so a change of language shows in the next dialog. Languages other than
// Japanese get English.
const HostTexts& texts() {
    return Application::getCurrentLanguage() == LanguageType::Japanese ? kJapanese : kEnglish;
}

bool kiosk() {
    return Settings::instance().getBool("kiosk", false);
}

// Looks for an executable of that name in each PATH folder. For "/usr/bin:/bin" the first colon is
// at 8, giving "/usr/bin"; the search goes on from 9, finds no colon, tries "/bin" and stops.
bool commandExists(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty PATH entry is passed over, although by convention it means the current folder.
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return false;
}

// Starts a helper program with an argument vector (never through a shell) and does not wait.
bool launch(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which outlive the spawn call. args must hold at
    // least the program's name, as argv[0] is what gets started.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The argument vector has to end with a null pointer.
    argv.push_back(nullptr);
    pid_t pid;
    // The return value tells only whether the program could be started; how it ends is not known
    // to the caller.
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    // Reap it in the background so it leaves no zombie.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    // The text takes 19 characters and a terminator, so 32 is enough.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    return buffer;
}

// The busy indicator: a ring of dots turning over the game.
struct BusyIndicator {
    bool shown = false;
    double angle = 0;
    void draw(Renderer& r) {
        if (!shown) return;
        // Advanced once per drawn frame, so the speed follows the frame rate: at 60 frames a
        // second it is 7.2 radians, a little over one turn a second.
        angle += 0.12;
        Size s = Director::instance().winSize();
        Vec2 c(s.width / 2, s.height / 2);
        for (int i = 0; i < 8; ++i) {
            double a = angle + i * 3.14159265 / 4;
            float x = c.x + 24 * static_cast<float>(std::cos(a));
            float y = c.y + 24 * static_cast<float>(std::sin(a));
            // Runs from 60 to 60 + 7 * 24 = 228, within a byte. The dot with the largest angle is
            // the brightest and leads the turn, with the others fading behind it.
            uint8_t alpha = static_cast<uint8_t>(60 + i * 24);
            float h = 4;
            Quad q{};
            // Colour is premultiplied, so white at this opacity has alpha in all four channels.
            q.tl = {x - h, y + h, alpha, alpha, alpha, alpha, 0, 0};
            q.bl = {x - h, y - h, alpha, alpha, alpha, alpha, 0, 0};
            q.tr = {x + h, y + h, alpha, alpha, alpha, alpha, 0, 0};
            q.br = {x + h, y - h, alpha, alpha, alpha, alpha, 0, 0};
            r.drawQuad(q, nullptr, blend::kOver);
        }
    }
};
BusyIndicator g_busy;

// The exit question: a dimmed modal layer over the running scene with two answers. The game
// keeps running underneath; "Yes" ends the player.
class ExitDialog : public ColorLayer {
public:
    static ExitDialog* create() { return createAutoreleased<ExitDialog>(); }
    bool init() override {
        if (!ColorLayer::initWithColor(Color4B(0, 0, 0, 150))) return false;
        setTouchMode(TouchMode::OneByOne);
        setTouchPriority(-1000);  // above every game handler
        setTouchEnabled(true);
        Size s = Director::instance().winSize();
        ColorLayer* panel = ColorLayer::create(Color4B(255, 248, 230, 255), 240, 120);
        // Half of the panel's 240 by 120 is taken off to centre it. The positions of the texts and
        // answers below are relative to the panel.
        panel->setPosition(s.width / 2 - 120, s.height / 2 - 60);
        addChild(panel);
        if (TextLabel* q = TextLabel::create(texts().question, texts().font, 20)) {
            q->setColor(Color3B(60, 40, 20));
            q->setPosition(120, 85);
            panel->addChild(q);
        }
        Menu* menu = Menu::create();
        // One step ahead of the dialog itself, which claims each touch it gets; at a later
        // priority the answers could not be pressed.
        menu->setTouchPriority(-1001);
        addAnswer(menu, texts().yes, 65, [](Ref*) { Director::instance().end(); });
        addAnswer(menu, texts().no, 175, [this](Ref*) { removeFromParent(); });
        panel->addChild(menu);
        return true;
    }
    bool touchBegan(Touch*, Event*) override { return true; }  // modal: swallows every touch

private:
    // The two answers sit at 65 and 175, each 55 from the panel's middle at 120. If a label or
    // item cannot be made, that answer is left out and the dialog still opens.
    void addAnswer(Menu* menu, const char* text, float x, MenuItem::Callback callback) {
        TextLabel* label = TextLabel::create(text, texts().font, 22);
        if (!label) return;
        label->setColor(Color3B(30, 90, 160));
        ImageMenuItem* item = ImageMenuItem::createWithNodes(label, nullptr, nullptr, callback);
        if (!item) return;
        item->setPosition(x, 30);
        menu->addChild(item);
    }
};

}  // namespace

DesktopHostServices::DesktopHostServices(std::string dataFolder) : data_(std::move(dataFolder)) {
    // The callback captures nothing and draws a global, so it does not depend on this object
    // staying alive.
    Director::instance().setOverlay([](Renderer& r) { g_busy.draw(r); });
}

void DesktopHostServices::log(const std::string& line) {
    // Joined without a separator, so the data folder must be given with its trailing slash.
    std::string path = data_ + "analytics.log";
    std::error_code ec;
    // For a missing file file_size returns the largest possible value and sets ec, so the size
    // test alone would pass. ec is read after the call and prevents a rename then.
    if (std::filesystem::file_size(path, ec) >= kLogLimit && !ec)
        std::filesystem::rename(path, path + ".1", ec);  // the older half replaces the oldest
    std::ofstream out(path, std::ios::app);
    out << timestamp() << " " << line << "\n";
}

void DesktopHostServices::logFlurryEvent(const std::string& name) {
    log("event " + name);
}
void DesktopHostServices::logFlurryTimedEvent(const std::string& name) {
    log("begin " + name);
}
void DesktopHostServices::endFlurryTimedEvent(const std::string& name) {
    log("end " + name);
}

std::string DesktopHostServices::picturesFolder() {
    // Joined as plain text, so the folder from XdgFolders has to end in a slash, as this result
    // does.
    return XdgFolders::picturesFolder() + "Care Kids/";
}

void DesktopHostServices::saveToAlbumWithFile(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string folder = picturesFolder();
    fs::create_directories(folder, ec);
    // Never overwrite an earlier picture in the album.
    std::string stem = "picture-" + fs::path(path).stem().string();
    fs::path target = fs::path(folder) / (stem + ".png");
    // Counts up until a name is free: picture-a.png, then picture-a-2.png, picture-a-3.png. If the
    // check itself fails, exists returns false and the loop ends.
    for (int n = 2; fs::exists(target, ec); ++n)
        target = fs::path(folder) / (stem + "-" + std::to_string(n) + ".png");
    // Copied under a hidden name and renamed into place, so the album never shows half a
    // picture; a copy that failed leaves nothing behind. The game removes its own file only
    // once told the album has it.
    fs::path part = fs::path(folder) / ("." + target.filename().string() + ".part");
    // The test for a regular file comes first, so a missing source or a folder fails before
    // anything is copied.
    bool ok = fs::is_regular_file(path, ec) &&
              fs::copy_file(path, part, fs::copy_options::overwrite_existing, ec) && !ec;
    if (ok) {
        // Both names lie in the same folder, so this only renames and does not copy the data
        // again.
        fs::rename(part, target, ec);
        ok = !ec;
    }
    if (!ok) fs::remove(part, ec);
    log(std::string("album ") + (ok ? "saved " + target.string() : "failed for " + path));
    if (!ok) ENGINE_WARN("album: could not copy %s", path.c_str());
    // Sent after success and failure alike, and last, when the picture is already under its final
    // name.
    hostPictureDidSave(ok ? 1 : 0);
}

void DesktopHostServices::shareByEmailWithFile(const std::string& path) {
    if (kiosk()) {
        log("mail: not offered in kiosk mode");
        return;
    }
    // Falls through to the copy below both when the helper is not installed and when it cannot be
    // started. The helper runs on after this returns, so the file at path must stay in place for
    // it.
    if (commandExists("xdg-email") &&
        launch({"xdg-email", "--subject", texts().mailSubject, "--attach", path})) {
        log("mail handed to the desktop's mail handler: " + path);
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(data_ + "mail", ec);
    // The first ten characters of the timestamp are the date, so there is one file a day and a
    // later picture replaces the earlier one of that day.
    fs::path copy = fs::path(data_) / "mail" / ("mail-" + timestamp().substr(0, 10) + ".png");
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec);
    log("mail: no mail handler; the picture is at " + copy.string());
    ENGINE_LOG("mail: no mail handler here; the picture to send is %s", copy.c_str());
}

void DesktopHostServices::openKipzoUrl() {
    if (kiosk()) {
        log("portal: not offered in kiosk mode");
        return;
    }
    std::string url = Settings::instance().getString("portal.url");
    bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
    if (!web) {
        log("portal: no http(s) address in the setting portal.url");
        return;
    }
    if (!commandExists("xdg-open") || !launch({"xdg-open", url})) {
        log("portal: cannot open " + url);
        return;
    }
    log("portal opened: " + url);
}

void DesktopHostServices::loadChartBoost() {
    log(kiosk() ? "promotional offer: not shown in kiosk mode" : "promotional offer prepared");
}
void DesktopHostServices::showADInterstritial() {
    log(kiosk() ? "interstitial: not shown in kiosk mode" : "interstitial requested");
}

void DesktopHostServices::showExitConfirmDlg() {
    if (kiosk()) return;  // a child cannot leave the game by the back key
    Scene* scene = Director::instance().getRunningScene();
    if (!scene) return;
    // The tag lookup makes this a toggle, so two dialogs never stack up in one scene.
    if (Node* asking = scene->getChildByTag(kDialogTag)) {
        asking->removeFromParent();  // the back key again while asking: "No"
        return;
    }
    // The very high z puts the dialog over the scene's other children.
    if (ExitDialog* dialog = ExitDialog::create()) scene->addChild(dialog, 100000, kDialogTag);
}

bool DesktopHostServices::answerExitQuestion(bool yes) {
    Scene* scene = Director::instance().getRunningScene();
    Node* asking = scene ? scene->getChildByTag(kDialogTag) : nullptr;
    // false tells the caller that no question was open, so the key can be used for something else.
    if (!asking) return false;
    if (yes)
        Director::instance().end();
    else
        asking->removeFromParent();
    return true;
}

void DesktopHostServices::showLoadingIndicator() {
    // Only flips the flag; the ring appears when the overlay is next drawn. Calls are not counted,
    // so a single hide ends any number of shows.
    g_busy.shown = true;
}
void DesktopHostServices::hideLoadingIndicator() {
    g_busy.shown = false;
}
