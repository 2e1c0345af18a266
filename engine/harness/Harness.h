#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/harness/LayoutCheck.h"
#include "engine/platform/headless/HeadlessSurface.h"

namespace engine {

class Image;
class Node;
class Scene;
class RecordingAudioBackend;

// Runs the engine headless for tests and scripted play: a GL ES context without a display,
// frames advanced at the fixed 1/60 s step, touches, keys and tilts injected, and the node
// tree, store, sound calls and host calls read back. Each harness gets a fresh temporary
// writable directory, so nothing of one run leaks into another.
class Harness {
public:
    struct Options {
        int width = 480;  // window pixels
        int height = 800;
        float designWidth = 320;
        // Resource folders, searched in order (an art folder first, the pack after it).
        std::vector<std::string> resourcePaths;
        // Runs the app's native init: first call at start, again after a lost context. When
        // empty the harness sets up the design resolution itself (engine tests).
        std::function<void(int width, int height)> nativeInit;
        bool keepWritableDir = false;
        // False: frames run their input, actions and timers without drawing, and a frame is
        // drawn only when it is read back (capture, screenshot, pixelAt). Long scripted plays
        // that only look at some frames run several times faster.
        bool drawEveryFrame = true;
        // Draws on the renderer's submit thread, one frame behind the update, as a real
        // game's render thread does. Pictures read back are the same either way.
        bool submitThread = false;
    };

    Harness();
    explicit Harness(Options options);
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    bool ok() const { return ok_; }
    const std::string& writableDir() const { return writableDir_; }

    // Runs a scene as the director's first scene and shows it (one frame).
    void runScene(Scene* scene);
    void advanceFrames(int frames);
    void advanceSeconds(double seconds);  // rounded to whole frames; refuses what is no span
    double frameInterval() const;

    // Input in design points; each call is delivered at the start of the next frame.
    void touchDown(Vec2 p, int id = 0);
    void touchMove(Vec2 p, int id = 0);
    void touchUp(Vec2 p, int id = 0);
    void touchCancel(Vec2 p, int id = 0);
    // Down, one frame, up, one frame.
    void tap(Vec2 p);
    // Down at the first point, one move per point after it with `framesPerStep` frames
    // between, up at the last point.
    void drag(const std::vector<Vec2>& path, int framesPerStep = 1, int id = 0);
    // Tap or drag from a node's centre (in world space).
    bool tapNode(const Node* node);
    bool dragNodeTo(const Node* node, Vec2 to, int steps = 10);
    // Several fingers at once: each path's points move together, one step per frame.
    void multiDrag(const std::vector<std::vector<Vec2>>& paths);
    void pressBack();
    void pressMenu();
    void tilt(double x, double y, double z = -1);

    // Lifecycle.
    void toBackground();
    void toForeground();
    // Destroys the GL context and makes a new one, then runs the native init path again.
    bool loseContext();

    // Finding nodes in the running scene.
    Node* runningScene() const;
    Node* findByTagPath(std::initializer_list<int> tags) const;
    Node* findByClass(const std::string& className) const;
    std::vector<Node*> findAllByClass(const std::string& className) const;
    // The sprite whose texture came from a file of that name (the name's last component).
    Node* findByTexture(const std::string& file) const;
    std::vector<Node*> findAllByTexture(const std::string& file) const;
    static Vec2 worldCenter(const Node* node);

    // What the run produced.
    RecordingAudioBackend& audio() const;
    const std::vector<std::string>& hostCalls() const;
    int missingResources() const;

    // The last drawn frame, top-down rows.
    Image* capture();
    bool screenshot(const std::string& path);
    // Colour of the window pixel under a design point in the last frame (r, g, b, a).
    uint32_t pixelAt(Vec2 design);
    // The layout check over the running scene on the whole design area, as the current frame
    // draws it (drawn first when it was not).
    std::vector<LayoutCheck::Problem> checkLayout();

private:
    Options options_;
    HeadlessSurface surface_;
    std::string writableDir_;
    bool ok_ = false;
    RefPtr<Image> lastFrame_;
    bool frameDirty_ = true;

    void start();
    void setUpDesign();
    Vec2 toView(Vec2 design) const;
};

}  // namespace engine
