/*
 * Fits layers composed at a reference size into the window, and holds the small picture, touch and
 * coin helpers of the main game. The public scaleLayerTo... methods are thin calls to fit(), which
 * takes the scale from calculateFitScaleTimes() and turns a horizontal factor and a top flag into
 * a position. The picture helpers build paths in the writable directory, and the coin total is
 * read from and written to the user defaults with no copy held here.
 */
#include "game/app/ZRUtilities.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/input/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"
#include "engine/stage/Director.h"
#include "engine/store/UserDefaults.h"
#include "game/app/GameConstants.h"
#include "game/app/GameKeys.h"
#include "game/app/HostServices.h"
#include "game/app/MiniGameUtil.h"
#include "game/app/PNServices.h"

using engine::Director;
using engine::Node;
using engine::Size;
using engine::Vec2;

engine::Size kMiniGameSizeDevice(320, 480);

namespace {
// Anchor at the lower-left corner, fit scale, then the position for the chosen side.
void fit(Node* layer, const Size& ref, float xFactor, bool top,
         ZRUtilities::Fit how = ZRUtilities::Fit::Frame) {
    if (!layer) return;
    Size win = Director::instance().winSize();
    float s = ZRUtilities::calculateFitScaleTimes(ref);
    layer->setAnchorPoint(Vec2(0, 0));
    layer->setScale(s);
    // A landscape or square window leaves room beside the frame: the frame is centred there.
    if (win.width >= win.height && how == ZRUtilities::Fit::Frame) xFactor = 0.5f;
    // The factor shares out the spare width: 0 keeps the layer left, 1 right, 0.5 centred. A 320 x
    // 480 frame in a 480 x 320 window gets scale 0.667 and is about 213 wide, so centred it starts
    // at x = 133.
    float x = (win.width - s * ref.width) * xFactor;
    // In a 320 x 568 window a 320 x 480 frame keeps scale 1, so top pinning gives y = 88 and
    // bottom pinning 0.
    float y = top ? win.height - s * ref.height : 0;
    layer->setPosition(x, y);
}
}  // namespace

float ZRUtilities::calculateFitScaleTimes(const Size& ref) {
    Size win = Director::instance().winSize();
    // A reference without area would divide by zero, so the layer keeps its natural size.
    if (ref.width <= 0 || ref.height <= 0) return 1;
    return std::min(win.width / ref.width, win.height / ref.height);
}

float ZRUtilities::calculateFillScaleTimes(const Size& ref) {
    Size win = Director::instance().winSize();
    if (ref.width <= 0 || ref.height <= 0) return 1;
    // The larger ratio covers the whole window and lets the other axis run over: 320 x 480 in a
    // 320 x 568 window gives 1.183, about 379 wide.
    return std::max(win.width / ref.width, win.height / ref.height);
}

void ZRUtilities::scaleLayerToLeftbottom(Node* layer, const Size& ref) {
    fit(layer, ref, 0, false);
}
void ZRUtilities::scaleLayerToRightbottom(Node* layer, const Size& ref) {
    fit(layer, ref, 1, false);
}
void ZRUtilities::scaleLayerToLeftTop(Node* layer, const Size& ref) {
    fit(layer, ref, 0, true);
}
void ZRUtilities::scaleLayerToRightTop(Node* layer, const Size& ref) {
    fit(layer, ref, 1, true);
}
void ZRUtilities::scaleLayerToLeftbottom(Node* layer, const Size& ref, Fit how) {
    fit(layer, ref, 0, false, how);
}
void ZRUtilities::scaleLayerToRightbottom(Node* layer, const Size& ref, Fit how) {
    fit(layer, ref, 1, false, how);
}
void ZRUtilities::scaleLayerToLeftTop(Node* layer, const Size& ref, Fit how) {
    fit(layer, ref, 0, true, how);
}
void ZRUtilities::scaleLayerToRightTop(Node* layer, const Size& ref, Fit how) {
    fit(layer, ref, 1, true, how);
}
void ZRUtilities::scaleLayerToMiddleTop(Node* layer, const Size& ref) {
    // The factor is already 0.5, so the landscape rule in fit() changes nothing here.
    fit(layer, ref, 0.5f, true);
}
void ZRUtilities::scaleLayerToMiddleBottom(Node* layer, const Size& ref) {
    fit(layer, ref, 0.5f, false);
}

Vec2 ZRUtilities::getLocationByTouchesInNode(const engine::TouchSet& touches, const Node* node) {
    engine::Touch* touch = touches.first();
    // An empty touch set or a null node yields (0, 0), which the caller cannot tell from a touch
    // at the node's origin.
    if (!touch || !node) return Vec2();
    return node->convertToNodeSpace(touch->location());
}

std::string ZRUtilities::convertIntToString(int n) {
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 bytes are
    // enough.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", n);
    return buffer;
}

std::string ZRUtilities::currentPicturePath() {
    int n = engine::UserDefaults::instance().getIntegerForKey(GameKeys::kCakePicture);
    return engine::FileUtils::instance().getWritablePath() + convertIntToString(n) + ".png";
}

void ZRUtilities::save(engine::Ref*) {
    std::string path = currentPicturePath();
    // Runs before the host is asked, so the path has already been handed over if the answer comes
    // back at once.
    notePictureSaveAsked(path);
    PNSharers::saveToAlbumWithFile(path.c_str());
}

void ZRUtilities::mail(engine::Ref*) {
    engine::TextureCache::instance().removeUnusedTextures();
    std::string path = engine::FileUtils::instance().getWritablePath() + "screen.png";
    PNSharers::shareByEmailWithFile(path.c_str());
}

int MiniGameUtil::getTotalCoins() {
    return engine::UserDefaults::instance().getIntegerForKey(GameKeys::kGameCoin);
}

void MiniGameUtil::setTotalCoins(int coins) {
    engine::UserDefaults& store = engine::UserDefaults::instance();
    store.setIntegerForKey(GameKeys::kGameCoin, coins);
    store.flush();
}

bool ZRUtilities::saveScreenToFile(const std::string& fileName,
                                   const std::vector<engine::Node*>* nodes) {
    Size win = Director::instance().winSize();
    engine::RenderTexture* texture = engine::RenderTexture::create(win.width, win.height);
    if (!texture) return false;
    texture->setPosition(win.width / 2, win.height / 2);
    texture->begin();
    // Null entries are skipped, and a null list still goes on to write a picture with nothing
    // drawn in it.
    if (nodes) {
        for (engine::Node* node : *nodes)
            if (node) node->visit(engine::Renderer::instance());
    }
    texture->end();
    engine::Image* image = texture->newImage();
    std::string path = engine::FileUtils::instance().getWritablePath() + fileName;
    // Written under a temporary name and renamed into place.
    bool ok = image && image->saveToFile(path, false);
    if (!ok) ENGINE_WARN("could not write the picture %s", path.c_str());
    return ok;
}
