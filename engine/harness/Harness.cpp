/*
 * Drives the engine's process-wide singletons from a script, using a headless surface in place of
 * a window. The constructor resets those singletons and sets them up again, so a second harness
 * built while one is alive wipes the first one's state; ok() is true only when every set-up step
 * succeeded. Input calls queue events in the Director, and advanceFrames() runs the frames that
 * deliver them and marks the kept picture stale. capture() redraws and reads back only a stale
 * picture, and screenshot(), pixelAt() and checkLayout() all go through it.
 */
#include "engine/harness/Harness.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/actions/ActionManager.h"
#include "engine/assets/FileUtils.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/NotificationCenter.h"
#include "engine/harness/HostCallLog.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/schedule/Scheduler.h"
#include "engine/stage/Application.h"
#include "engine/stage/Director.h"
#include "engine/stage/GraphicsReload.h"
#include "engine/store/UserDefaults.h"

namespace engine {
namespace {

// Runs at both ends of a harness's life, because the singletons outlive it: once so that nothing
// left by earlier code is seen, once so that nothing of this run stays behind. A new singleton
// that keeps state between frames needs its reset here too.
void resetEngineState() {
    Director::instance().reset();
    ActionManager::instance().removeAll();
    Scheduler::instance().unscheduleAll();
    AutoreleasePool::instance().drain();
    TouchDispatcher::instance().reset();
    KeypadDispatcher::instance().removeAllDelegates();
    Accelerometer::instance().removeAllDelegates();
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
    MainThreadQueue::instance().clear();
    HostCallLog::instance().clear();
    resetMissingResourceCount();
}

// Visits a parent before its children and siblings in list order, which fixes what "first" means
// for findByClass and findByTexture. The callbacks here only collect pointers, so the child lists
// do not change under the loop.
void walk(Node* node, const std::function<void(Node*)>& fn) {
    if (!node) return;
    fn(node);
    for (Node* child : node->getChildren()) walk(child, fn);
}

// "art/ui/play.png" gives "play.png"; a path without a slash comes back whole, and one that ends
// in a slash gives an empty name.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Harness::Harness() : Harness(Options()) {}

Harness::Harness(Options options) : options_(std::move(options)) {
    start();
}

// Each early return leaves ok_ false and the later steps undone. Nothing is thrown, so a caller
// has to ask ok() before using the harness.
void Harness::start() {
    resetEngineState();
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/engine-harness-XXXXXX";
    if (!::mkdtemp(tmpl)) {
        ENGINE_ERROR("cannot make a temporary directory");
        return;
    }
    // The trailing slash lets file names be appended directly, as the defaults store does below.
    writableDir_ = std::string(tmpl) + "/";
    FileUtils& files = FileUtils::instance();
    files.setWritablePath(writableDir_);
    files.setSearchPaths(options_.resourcePaths);

    if (!surface_.create(options_.width, options_.height)) return;
    Renderer& renderer = Renderer::instance();
    renderer.setDefaultFramebuffer(surface_.framebuffer());
    if (!renderer.ready() && !renderer.initGL()) return;
    // GL objects belong to the context that made them, so whatever graphics outlived an earlier
    // context must be loaded again into this one.
    if (renderer.ready()) reloadGraphicsAfterContextLoss();

    // The recording backend and the defaults store are in place before the native init runs, so
    // sounds played and settings read during that init already go to this run's own.
    AudioEngine::instance().setBackend(std::make_unique<RecordingAudioBackend>());
    UserDefaults::instance().open(writableDir_ + "UserDefault.sqlite");

    if (options_.nativeInit) {
        options_.nativeInit(options_.width, options_.height);
    } else {
        setUpDesign();
    }
    // Comes last, once the set-up above has run on the calling thread; loseContext() keeps the
    // same order.
    if (options_.submitThread && !renderer.startSubmitThread(&surface_)) return;
    ok_ = true;
}

void Harness::setUpDesign() {
    Director& d = Director::instance();
    d.setFrameSize(static_cast<float>(options_.width), static_cast<float>(options_.height));
    d.setDesignResolutionSize(options_.designWidth, 0);
    d.setAnimationInterval(1.0 / 60);
}

// Runs in full after a failed start as well. The defaults store is closed before its directory is
// removed, since its database file lives there.
Harness::~Harness() {
    resetEngineState();
    AudioEngine::instance().end();
    AudioEngine::instance().setBackend(nullptr);
    UserDefaults::instance().close();
    surface_.destroy();
    Renderer::instance().contextDestroyed();
    // writableDir_ is empty only when mkdtemp failed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    if (!writableDir_.empty() && !options_.keepWritableDir) {
        std::error_code ec;
        std::filesystem::remove_all(writableDir_, ec);
    }
}

void Harness::runScene(Scene* scene) {
    Director::instance().runWithScene(scene);
    advanceFrames(1);
}

// Without drawEveryFrame the view is marked not ready for the length of the loop, so frames update
// without drawing, and the earlier state is put back afterwards. A count of zero or less runs
// nothing and leaves the kept picture valid.
void Harness::advanceFrames(int frames) {
    Director& d = Director::instance();
    bool view = d.hasView();
    if (!options_.drawEveryFrame) d.setViewReady(false);
    for (int i = 0; i < frames; ++i) {
        d.drawFrame();
        if (!options_.drawEveryFrame) continue;
        // A window's swap makes the driver finish its frames; the harness has none, and a
        // software driver left alone queues frames until the process holds gigabytes. Every
        // eighth frame keeps memory flat without serialising each frame (a readback finishes
        // the frame it reads anyway).
        if ((d.frameCount() & 7) == 0) Renderer::instance().finishFrame();
    }
    d.setViewReady(view);
    if (frames > 0) frameDirty_ = true;
}

void Harness::advanceSeconds(double seconds) {
    // Rounds to the nearest frame: 0.13 s at 1/60 s is 7.8 frames, so 8 run. A span under half a
    // frame rounds to 0 and runs nothing.
    double frames = std::floor(seconds / frameInterval() + 0.5);
    // NaN, negative and beyond-int spans would be undefined as an int; they are refused.
    if (!(frames >= 0) || frames > static_cast<double>(INT_MAX)) {
        ENGINE_ERROR("harness: cannot advance %g seconds", seconds);
        return;
    }
    advanceFrames(static_cast<int>(frames));
}

// advanceSeconds divides by this, so an interval of zero or less is replaced with 1/60.
double Harness::frameInterval() const {
    double interval = Director::instance().getAnimationInterval();
    return interval > 0 ? interval : 1.0 / 60;
}

// The result is used both as a touch position and, in pixelAt, as a column and row of the captured
// picture.
Vec2 Harness::toView(Vec2 design) const {
    return Director::instance().convertToUI(design);
}

// The four touch calls differ only in phase. The id ties a finger's moves and its end to its
// beginning, so one gesture must keep the same id throughout.
void Harness::touchDown(Vec2 p, int id) {
    Director::instance().queueTouch(TouchPhase::Began, id, toView(p));
}
void Harness::touchMove(Vec2 p, int id) {
    Director::instance().queueTouch(TouchPhase::Moved, id, toView(p));
}
void Harness::touchUp(Vec2 p, int id) {
    Director::instance().queueTouch(TouchPhase::Ended, id, toView(p));
}
void Harness::touchCancel(Vec2 p, int id) {
    Director::instance().queueTouch(TouchPhase::Cancelled, id, toView(p));
}

// Down and up get a frame each, so the scene runs a full update with the finger held before it
// lifts.
void Harness::tap(Vec2 p) {
    touchDown(p);
    advanceFrames(1);
    touchUp(p);
    advanceFrames(1);
}

// A path of one point gives a down and an up with no move. With framesPerStep 0 no frame runs
// between the steps, and all the touches wait for the single frame at the end.
void Harness::drag(const std::vector<Vec2>& path, int framesPerStep, int id) {
    if (path.empty()) return;
    touchDown(path.front(), id);
    advanceFrames(framesPerStep);
    for (size_t i = 1; i < path.size(); ++i) {
        touchMove(path[i], id);
        advanceFrames(framesPerStep);
    }
    touchUp(path.back(), id);
    advanceFrames(1);
}

// A 40 by 20 node gives the local point (20, 10), which is then carried through the node's
// transforms. The node must not be null; tapNode and dragNodeTo check that first.
Vec2 Harness::worldCenter(const Node* node) {
    Size s = node->getContentSize();
    return node->convertToWorldSpace(Vec2(s.width * 0.5f, s.height * 0.5f));
}

bool Harness::tapNode(const Node* node) {
    if (!node) return false;
    tap(worldCenter(node));
    return true;
}

// True means the touches were sent, not that anything reacted to them.
bool Harness::dragNodeTo(const Node* node, Vec2 to, int steps) {
    if (!node || steps < 1) return false;
    // The centre is taken once, before the finger goes down, so a node that follows the finger
    // does not shift the rest of the path.
    Vec2 from = worldCenter(node);
    std::vector<Vec2> path;
    // Includes both ends, so 10 steps give 11 points: from x 0 to x 100 they lie 10 apart. The
    // float cast keeps i / steps from being an integer division.
    for (int i = 0; i <= steps; ++i) path.push_back(from + (to - from) * (float(i) / steps));
    drag(path);
    return true;
}

// A finger's id is its index in paths, so an empty path is skipped without renumbering the others.
// With paths of 3 and 5 points there are 4 move frames; the first finger moves in two of them,
// then stays down at its last point until all fingers lift together.
void Harness::multiDrag(const std::vector<std::vector<Vec2>>& paths) {
    size_t steps = 0;
    std::vector<TouchDispatcher::Point> pts;
    for (size_t f = 0; f < paths.size(); ++f) {
        if (paths[f].empty()) continue;
        steps = std::max(steps, paths[f].size());
        pts.push_back({static_cast<int>(f), toView(paths[f].front())});
    }
    Director& d = Director::instance();
    d.queueTouches(TouchPhase::Began, pts);
    advanceFrames(1);
    for (size_t s = 1; s < steps; ++s) {
        pts.clear();
        for (size_t f = 0; f < paths.size(); ++f)
            if (s < paths[f].size()) pts.push_back({static_cast<int>(f), toView(paths[f][s])});
        d.queueTouches(TouchPhase::Moved, pts);
        advanceFrames(1);
    }
    pts.clear();
    for (size_t f = 0; f < paths.size(); ++f)
        if (!paths[f].empty()) pts.push_back({static_cast<int>(f), toView(paths[f].back())});
    d.queueTouches(TouchPhase::Ended, pts);
    advanceFrames(1);
}

void Harness::pressBack() {
    Director::instance().queueBackKey();
    advanceFrames(1);
}

void Harness::pressMenu() {
    Director::instance().queueMenuKey();
    advanceFrames(1);
}

// Runs no frame, unlike the key presses, so the reading waits for the caller's next advance. It is
// stamped with the Director's time.
void Harness::tilt(double x, double y, double z) {
    Director::instance().queueAcceleration({x, y, z, Director::instance().totalTime()});
}

// Touches still held are cancelled before the application is told, so none stays down across the
// pause. No frame runs here or in toForeground().
void Harness::toBackground() {
    NotificationCenter::instance().post(kWillEnterBackgroundNotification);
    TouchDispatcher::instance().cancelAllTouches();
    if (Application* app = Application::sharedApplication()) app->applicationDidEnterBackground();
}

void Harness::toForeground() {
    if (Application* app = Application::sharedApplication()) app->applicationWillEnterForeground();
}

bool Harness::loseContext() {
    surface_.destroy();
    Renderer::instance().contextDestroyed();
    if (!surface_.recreate()) return false;
    Renderer::instance().setDefaultFramebuffer(surface_.framebuffer());
    // Only one branch runs, so a nativeInit must bring the graphics back itself after a lost
    // context.
    if (options_.nativeInit)
        options_.nativeInit(options_.width, options_.height);
    else
        reloadGraphicsAfterContextLoss();
    if (options_.submitThread && !Renderer::instance().startSubmitThread(&surface_)) return false;
    frameDirty_ = true;
    return true;
}

Node* Harness::runningScene() const {
    return Director::instance().getRunningScene();
}

// Each tag names a direct child of the node found before it: {1, 5} is the child tagged 5 of the
// scene's child tagged 1. An empty list gives the running scene, and a miss at any step gives
// null.
Node* Harness::findByTagPath(std::initializer_list<int> tags) const {
    Node* node = runningScene();
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

Node* Harness::findByClass(const std::string& className) const {
    std::vector<Node*> all = findAllByClass(className);
    return all.empty() ? nullptr : all.front();
}

// The name must match exactly, so a node of a derived class with its own class name is not found
// under its base's name.
std::vector<Node*> Harness::findAllByClass(const std::string& className) const {
    std::vector<Node*> out;
    walk(runningScene(), [&](Node* n) {
        if (className == n->className()) out.push_back(n);
    });
    return out;
}

Node* Harness::findByTexture(const std::string& file) const {
    std::vector<Node*> all = findAllByTexture(file);
    return all.empty() ? nullptr : all.front();
}

std::vector<Node*> Harness::findAllByTexture(const std::string& file) const {
    std::vector<Node*> out;
    std::string want = baseName(file);
    // Folders are dropped on both sides, so files of the same name in different folders all match.
    walk(runningScene(), [&](Node* n) {
        auto* s = dynamic_cast<Sprite*>(n);
        if (s && s->getTexture() && baseName(s->textureFile()) == want) out.push_back(n);
    });
    return out;
}

// Falls back to a shared static recorder when the current backend is not a recording one, so the
// caller gets a usable reference even after a failed start.
RecordingAudioBackend& Harness::audio() const {
    static RecordingAudioBackend none;
    auto* b = dynamic_cast<RecordingAudioBackend*>(AudioEngine::instance().backend());
    return b ? *b : none;
}

const std::vector<std::string>& Harness::hostCalls() const {
    return HostCallLog::instance().calls();
}

int Harness::missingResources() const {
    return missingResourceCount();
}

// The picture belongs to lastFrame_, so the pointer holds until a later capture replaces it.
// Changes made to nodes directly do not mark the picture stale: until a frame is advanced, the old
// picture is returned. A failed readback leaves lastFrame_ null, so the next call tries again.
Image* Harness::capture() {
    if (frameDirty_ || !lastFrame_) {
        Director& d = Director::instance();
        if (Renderer::instance().ready()) d.drawScene(Renderer::instance());
        lastFrame_ = surface_.readPixels();
        frameDirty_ = false;
    }
    return lastFrame_.get();
}

bool Harness::screenshot(const std::string& path) {
    Image* image = capture();
    return image && image->saveToFile(path, false);
}

// Returns 0 when there is no picture or the point lies outside it, the same value as a fully
// transparent black pixel.
uint32_t Harness::pixelAt(Vec2 design) {
    Image* image = capture();
    if (!image) return 0;
    Vec2 v = toView(design);
    int x = static_cast<int>(v.x), y = static_cast<int>(v.y);
    if (x < 0 || y < 0 || x >= image->width() || y >= image->height()) return 0;
    // Rows are packed four bytes to a pixel: in a picture 480 wide, x 3 and y 2 start at byte (2 *
    // 480 + 3) * 4 = 3852.
    const uint8_t* p = image->data() + (static_cast<size_t>(y) * image->width() + x) * 4;
    // Red goes in the top byte: 10, 20, 30, 255 gives 0x0A141EFF.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

std::vector<LayoutCheck::Problem> Harness::checkLayout() {
    capture();  // the check reads the opacities the drawing passed down
    Size win = Director::instance().winSize();
    LayoutCheck check(Rect(0, 0, win.width, win.height));
    return check.check(runningScene());
}

}  // namespace engine
