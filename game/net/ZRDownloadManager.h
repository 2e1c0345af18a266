#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/RefArray.h"
#include "game/net/ZRHttpRequest.h"

namespace ZRSupports {

// Told once when a download it waits for ends. Calls run on the main thread.
class ZRDownloadManagerDelegate {
public:
    virtual ~ZRDownloadManagerDelegate() = default;
    virtual void downloadDidFail(const std::string& url, int tag) = 0;
    virtual void downloadDidFinish(const std::string& url, const std::string& savePath,
                                   int tag) = 0;
};

// At most one download per URL; its outcome goes to every delegate waiting for that URL.
// Everything runs on the main thread (request outcomes are handed over to it), no lock is
// held while a delegate is called, and a delegate cancelled meanwhile, even during the
// fan-out of the same outcome, is not called. A delegate may call back into the manager.
//
// Downloads go to the cache path of the URL, or to a bare file name the caller gives inside
// the cache folder. Settings: net.connectTimeout (15 s) and net.timeout (60 s).
class ZRDownloadManager : public ZRHttpRequestDelegate {
public:
    static ZRDownloadManager* shareManager();

    // A save path that is not a bare file name (or one inside the cache folder) is refused:
    // the delegate is told downloadDidFail at once.
    void addDownloadURL(ZRDownloadManagerDelegate* delegate, const std::string& url,
                        const std::string& savePath, int tag);
    void cancelDelegate(ZRDownloadManagerDelegate* delegate);
    void cancelDelegateForURL(ZRDownloadManagerDelegate* delegate, const std::string& url);
    // Cancels every download and forgets every delegate without telling them (shutdown).
    void cancelAll();
    bool isDownloading(const std::string& url) const;

    void requestDidFailed(ZRHttpRequest* request) override;
    void requestDidFinished(ZRHttpRequest* request) override;

private:
    ZRDownloadManager() = default;
    std::string savePathFor(const std::string& url, const std::string& savePath) const;
    void finish(ZRHttpRequest* request, bool ok);
    void forgetWhileNotifying(ZRDownloadManagerDelegate* delegate, const std::string* url);
    static void stop(ZRHttpRequest* request);

    struct FanOut {
        std::string url;
        std::vector<ZRDownloadManagerDelegate*>* waiting;
    };

    mutable std::mutex mutex_;
    engine::RefMap<ZRHttpRequest> requests_;
    std::map<std::string, std::vector<ZRDownloadManagerDelegate*>> delegates_;
    std::vector<FanOut> notifying_;
};

}  // namespace ZRSupports
