#pragma once

#include <string>

#include "engine/scene/Sprite.h"
#include "game/net/ZRDownloadManager.h"

namespace ZRUI {

class ZRSpriteWeb;

class ZRSpriteWebDelegate {
public:
    virtual ~ZRSpriteWebDelegate() = default;
    virtual void spriteWebDidFailLoad(ZRSpriteWeb* sprite) = 0;
    virtual void spriteWebDidFinishLoad(ZRSpriteWeb* sprite) = 0;
};

// A sprite that shows a placeholder, asks for its URL and swaps the picture in when it
// arrives: from the cache or the texture cache at once, from the package for "bundle://"
// URLs, else through the download manager. Main thread only; a sprite that leaves the screen
// or is destroyed while loading stops waiting, so no late result reaches it.
class ZRSpriteWeb : public engine::Sprite, public ZRSupports::ZRDownloadManagerDelegate {
public:
    enum State { kStateLoading = 0, kStateFailed = 1, kStateLoaded = 2, kStateCancelled = 3 };

    // Null when the placeholder picture cannot be loaded. An empty fail file shows nothing
    // new on failure; the delegate is not owned.
    static ZRSpriteWeb* create(const std::string& url, const std::string& placeholderFile,
                               const std::string& failFile, ZRSpriteWebDelegate* delegate,
                               bool autoResize);
    bool initWithUrl(const std::string& url, const std::string& placeholderFile,
                     const std::string& failFile, ZRSpriteWebDelegate* delegate, bool autoResize);
    ~ZRSpriteWeb() override;
    const char* className() const override { return "ZRSpriteWeb"; }

    virtual void setRequestUrl(const std::string& url);
    const std::string& getRequestUrl() const { return requestUrl_; }
    // A picture file other than the placeholder becomes the placeholder; a URL is requested.
    // Either may be null.
    void setImage(const char* url, const char* imageFile);
    void setDelegate(ZRSpriteWebDelegate* delegate) { delegate_ = delegate; }
    ZRSpriteWebDelegate* getDelegate() const { return delegate_; }
    void setAutoResize(bool autoResize) { autoResize_ = autoResize; }
    bool getAutoResize() const { return autoResize_; }
    int getState() const { return state_; }

    void onEnter() override;
    void onExit() override;

    void downloadDidFail(const std::string& url, int tag) override;
    void downloadDidFinish(const std::string& url, const std::string& savePath, int tag) override;

private:
    void loaded();
    void failed();
    void stopWaiting();
    engine::Texture* cachedTexture(const std::string& url);

    std::string failImage_;
    std::string placeholderImage_;
    int state_ = kStateLoaded;
    bool autoResize_ = false;
    std::string requestUrl_;
    ZRSpriteWebDelegate* delegate_ = nullptr;
    bool urlSet_ = false;  // the first URL is always requested, even an empty one
};

}  // namespace ZRUI
