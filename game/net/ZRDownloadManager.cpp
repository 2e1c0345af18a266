/*
 * Shares one HTTP request among all callers that want the same URL. addDownloadURL settles the
 * target path, lists the delegate and starts a request if none runs; the request reports back
 * through finish, which takes the waiting list out of the maps and walks it. The cancel methods
 * edit the same maps and stop a request nobody waits for. mutex_ guards the maps and the list of
 * running fan-outs; requests are sent and stopped after it is released.
 */
#include "game/net/ZRDownloadManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Settings.h"
#include "game/net/ZRCacheManager.h"

namespace ZRSupports {
namespace {
constexpr int kConnectTimeoutSeconds = 15;
constexpr int kTimeoutSeconds = 60;

bool isBareFileName(const std::string& name) {
    // The length 3 puts the NUL byte into the searched set; built from the literal alone, the
    // string would end before it.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}
}  // namespace

ZRDownloadManager* ZRDownloadManager::shareManager() {
    static ZRDownloadManager* manager = new ZRDownloadManager;
    return manager;
}

std::string ZRDownloadManager::savePathFor(const std::string& url,
                                           const std::string& savePath) const {
    ZRCacheManager* cache = ZRCacheManager::shareManager();
    if (savePath.empty()) return cache->fullFilePathForURL(url);
    const std::string& folder = cache->getCachePath();
    std::string name = savePath;
    // A path inside the cache folder is cut down to its name, then checked like a bare one. With
    // folder "/c/", "/c/a.zip" gives "a.zip" and passes, while "/c/../a.zip" leaves "../a.zip" and
    // is refused. The two are joined as they stand, so the folder must bring its own trailing
    // slash.
    if (!folder.empty() && name.size() > folder.size() &&
        name.compare(0, folder.size(), folder) == 0)
        name = name.substr(folder.size());
    return isBareFileName(name) ? folder + name : "";
}

void ZRDownloadManager::addDownloadURL(ZRDownloadManagerDelegate* delegate, const std::string& url,
                                       const std::string& savePath, int tag) {
    if (!delegate) {
        ENGINE_WARN("download: no delegate for %s", url.c_str());
        return;
    }
    std::string path = savePathFor(url, savePath);
    if (path.empty()) {
        ENGINE_WARN("download: refused save path \"%s\" for %s", savePath.c_str(), url.c_str());
        delegate->downloadDidFail(url, tag);
        return;
    }
    engine::RefPtr<ZRHttpRequest> start;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<ZRDownloadManagerDelegate*>& waiting = delegates_[url];
        if (std::find(waiting.begin(), waiting.end(), delegate) == waiting.end())
            waiting.push_back(delegate);
        // A caller who finds a request running joins it; the path and tag of the call that started
        // it stay in force, and finish reports those to everyone.
        if (!requests_.get(url)) {
            start = ZRHttpRequest::requestWithURL(url, this);
            if (start) {
                const engine::Settings& settings = engine::Settings::instance();
                start->setFileSavePath(path);
                start->setTag(tag);
                start->setConnectTimeout(static_cast<uint32_t>(
                    std::max(1, settings.getInt("net.connectTimeout", kConnectTimeoutSeconds))));
                start->setTimeout(static_cast<uint32_t>(
                    std::max(1, settings.getInt("net.timeout", kTimeoutSeconds))));
                requests_.set(url, start);
            }
        }
    }
    if (start) {
        // Sent after the lock is released: a package URL or a worker that cannot start
        // reports at once, and that report comes back into this manager.
        start->sendRequest();
    } else if (!isDownloading(url)) {
        // The request could not be created, yet delegates_ got an entry above. Taking it out keeps
        // no list behind that nothing would answer.
        std::vector<ZRDownloadManagerDelegate*> waiting;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = delegates_.find(url);
            if (it != delegates_.end()) {
                waiting.swap(it->second);
                delegates_.erase(it);
            }
        }
        for (ZRDownloadManagerDelegate* d : waiting) d->downloadDidFail(url, tag);
    }
}

void ZRDownloadManager::requestDidFinished(ZRHttpRequest* request) {
    finish(request, true);
}

void ZRDownloadManager::requestDidFailed(ZRHttpRequest* request) {
    finish(request, false);
}

void ZRDownloadManager::finish(ZRHttpRequest* request, bool ok) {
    // Erasing the map entry gives up the manager's reference, and the request is still read below.
    engine::RefPtr<ZRHttpRequest> keep(request);
    const std::string url = request->getRequestURL();
    std::vector<ZRDownloadManagerDelegate*> waiting;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (requests_.get(url) != request) return;  // not ours any more
        auto it = delegates_.find(url);
        if (it != delegates_.end()) {
            // Both entries go before the first delegate is called, so a delegate that asks for the
            // same URL from its callback starts a new request instead of joining the finished one.
            waiting.swap(it->second);
            delegates_.erase(it);
        }
        requests_.erase(url);
        // This shares the address of a local list, so the entry must be gone before the function
        // returns.
        notifying_.push_back({url, &waiting});
    }
    const std::string savePath = request->getFileSavePath();
    const int tag = request->getTag();
    // The lock is taken anew for each slot so that a cancel made between two calls is seen.
    for (size_t i = 0;; ++i) {
        ZRDownloadManagerDelegate* delegate;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (i >= waiting.size()) break;
            delegate = waiting[i];  // null once cancelled during this fan-out
        }
        if (!delegate) continue;
        if (ok)
            delegate->downloadDidFinish(url, savePath, tag);
        else
            delegate->downloadDidFail(url, tag);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Matched by address, since one URL can be in two fan-outs at once: a delegate may restart it
    // from its callback and get the new outcome before that call returns.
    notifying_.erase(std::find_if(notifying_.begin(), notifying_.end(),
                                  [&](const FanOut& f) { return f.waiting == &waiting; }));
}

// A delegate cancelled while an outcome is being handed out must not be called after it.
void ZRDownloadManager::forgetWhileNotifying(ZRDownloadManagerDelegate* delegate,
                                             const std::string* url) {
    // The caller holds mutex_. A null url matches every fan-out and a null delegate every slot.
    // Slots are nulled rather than erased, which keeps the index in finish right.
    for (FanOut& fanOut : notifying_) {
        if (url && fanOut.url != *url) continue;
        for (ZRDownloadManagerDelegate*& d : *fanOut.waiting)
            if (d == delegate || !delegate) d = nullptr;
    }
}

void ZRDownloadManager::stop(ZRHttpRequest* request) {
    request->setDelegate(nullptr);
    request->cancelRequest();
}

void ZRDownloadManager::cancelDelegateForURL(ZRDownloadManagerDelegate* delegate,
                                             const std::string& url) {
    engine::RefPtr<ZRHttpRequest> drop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Must precede the lookup: during a fan-out finish has already removed the entry, and the
        // early return below would skip this.
        forgetWhileNotifying(delegate, &url);
        auto it = delegates_.find(url);
        if (it == delegates_.end()) return;
        std::vector<ZRDownloadManagerDelegate*>& waiting = it->second;
        waiting.erase(std::remove(waiting.begin(), waiting.end(), delegate), waiting.end());
        if (!waiting.empty()) return;
        drop = requests_.get(url);
        requests_.erase(url);
        delegates_.erase(it);
    }
    if (drop) stop(drop);
}

void ZRDownloadManager::cancelDelegate(ZRDownloadManagerDelegate* delegate) {
    std::vector<engine::RefPtr<ZRHttpRequest>> drop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        forgetWhileNotifying(delegate, nullptr);
        // Erasing from delegates_ inside the range loop would invalidate its iterator, so emptied
        // URLs are noted first. If A waits for X and Y and B for Y, cancelling A stops X and
        // leaves Y running.
        std::vector<std::string> emptied;
        for (auto& [url, waiting] : delegates_) {
            auto end = std::remove(waiting.begin(), waiting.end(), delegate);
            if (end == waiting.end()) continue;
            waiting.erase(end, waiting.end());
            if (waiting.empty()) emptied.push_back(url);
        }
        for (const std::string& url : emptied) {
            if (ZRHttpRequest* r = requests_.get(url)) drop.emplace_back(r);
            requests_.erase(url);
            delegates_.erase(url);
        }
    }
    for (auto& request : drop) stop(request);
}

void ZRDownloadManager::cancelAll() {
    std::vector<engine::RefPtr<ZRHttpRequest>> drop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        forgetWhileNotifying(nullptr, nullptr);
        for (auto& [url, request] : requests_) drop.emplace_back(request.get());
        requests_.clear();
        delegates_.clear();
    }
    for (auto& request : drop) stop(request);
}

bool ZRDownloadManager::isDownloading(const std::string& url) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turns false before the delegates hear the outcome, because finish erases the entry first.
    return requests_.get(url) != nullptr;
}

}  // namespace ZRSupports
