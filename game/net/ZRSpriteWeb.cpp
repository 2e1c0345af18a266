#include "game/net/ZRSpriteWeb.h"

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"
#include "game/net/ZRCacheManager.h"
#include "game/net/ZRHttpRequest.h"

namespace ZRUI {

using ZRSupports::ZRDownloadManager;
using ZRSupports::ZRHttpRequest;

ZRSpriteWeb* ZRSpriteWeb::create(const std::string& url, const std::string& placeholderFile,
                                 const std::string& failFile, ZRSpriteWebDelegate* delegate,
                                 bool autoResize) {
    auto* sprite = new ZRSpriteWeb();
    if (!sprite->initWithUrl(url, placeholderFile, failFile, delegate, autoResize)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

bool ZRSpriteWeb::initWithUrl(const std::string& url, const std::string& placeholderFile,
                              const std::string& failFile, ZRSpriteWebDelegate* delegate,
                              bool autoResize) {
    if (!initWithFile(placeholderFile)) return false;
    failImage_ = failFile;
    delegate_ = delegate;
    autoResize_ = autoResize;
    placeholderImage_ = placeholderFile;
    setRequestUrl(url);
    return true;
}

ZRSpriteWeb::~ZRSpriteWeb() {
    // Whatever the state, the manager must not keep a pointer to a destroyed sprite.
    ZRDownloadManager::shareManager()->cancelDelegate(this);
}

void ZRSpriteWeb::setRequestUrl(const std::string& url) {
    bool first = !urlSet_;
    urlSet_ = true;
    if (!first && state_ != kStateFailed && state_ != kStateCancelled && url == requestUrl_) return;
    if (ZRHttpRequest::isLocalNetworkUrl(url)) {
        if (!first && url == requestUrl_) return;
        stopWaiting();
        requestUrl_ = url;
        loaded();
        return;
    }
    stopWaiting();
    requestUrl_ = url;
    if (url.empty()) {
        failed();
        return;
    }
    if (cachedTexture(url)) {
        loaded();
        return;
    }
    state_ = kStateLoading;
    ZRDownloadManager::shareManager()->addDownloadURL(this, url, "", 0);
}

// A cached file that is no picture (an error page, a body of another kind) would be read and
// refused on every later request for the URL: it is removed, so the next one downloads again.
engine::Texture* ZRSpriteWeb::cachedTexture(const std::string& url) {
    ZRSupports::ZRCacheManager* cache = ZRSupports::ZRCacheManager::shareManager();
    engine::Texture* texture = cache->texture2DForURL(url);
    if (!texture) cache->deleteDataForKey(url);
    return texture;
}

// A load still running for the current URL is given up.
void ZRSpriteWeb::stopWaiting() {
    if (state_ == kStateLoading && !requestUrl_.empty())
        ZRDownloadManager::shareManager()->cancelDelegateForURL(this, requestUrl_);
}

void ZRSpriteWeb::loaded() {
    state_ = kStateLoaded;
    engine::Texture* texture = nullptr;
    if (ZRHttpRequest::isLocalNetworkUrl(requestUrl_)) {
        std::string path = ZRHttpRequest::packagePathForLocalUrl(requestUrl_);
        if (path.empty())
            engine::logMissingResource("package picture", requestUrl_);
        else
            texture = engine::TextureCache::instance().addImage(path);
    } else {
        texture = cachedTexture(requestUrl_);
    }
    if (!texture) {
        failed();
        return;
    }
    setTexture(texture);
    if (autoResize_) setTextureRect(engine::Rect({0, 0}, texture->contentSize()));
    if (delegate_) delegate_->spriteWebDidFinishLoad(this);
}

void ZRSpriteWeb::failed() {
    state_ = kStateFailed;
    if (!failImage_.empty()) {
        if (engine::Texture* texture = engine::TextureCache::instance().addImage(failImage_))
            setTexture(texture);
    }
    if (delegate_) delegate_->spriteWebDidFailLoad(this);
}

void ZRSpriteWeb::setImage(const char* url, const char* imageFile) {
    if (imageFile && placeholderImage_ != imageFile) {
        if (engine::Texture* texture = engine::TextureCache::instance().addImage(imageFile)) {
            setTexture(texture);
            placeholderImage_ = imageFile;
        }
    }
    if (url) setRequestUrl(url);
}

void ZRSpriteWeb::onEnter() {
    engine::Sprite::onEnter();
    if (state_ != kStateLoaded && !requestUrl_.empty()) setRequestUrl(requestUrl_);
}

void ZRSpriteWeb::onExit() {
    if (state_ == kStateLoading) {
        state_ = kStateCancelled;
        ZRDownloadManager::shareManager()->cancelDelegateForURL(this, requestUrl_);
    }
    engine::Sprite::onExit();
}

// The manager calls on the main thread, while the frame drains the hand-overs from the
// workers; only the outcome for the URL still wanted counts.
void ZRSpriteWeb::downloadDidFinish(const std::string& url, const std::string&, int) {
    if (state_ != kStateLoading || url != requestUrl_) return;
    loaded();
}

void ZRSpriteWeb::downloadDidFail(const std::string& url, int) {
    if (state_ != kStateLoading || url != requestUrl_) return;
    failed();
}

}  // namespace ZRUI
