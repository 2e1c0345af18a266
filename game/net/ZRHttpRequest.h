#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "game/net/ZRThread.h"

namespace ZRSupports {

class ZRHttpRequest;

// Outcome of a request. Calls for remote URLs are handed over to the main thread and run
// there while the main-thread queue is drained; for "bundle://" URLs they run on the caller's
// thread before sendRequest returns. No call follows cancelRequest.
class ZRHttpRequestDelegate {
public:
    virtual ~ZRHttpRequestDelegate() = default;
    virtual void requestDidFailed(ZRHttpRequest* request) = 0;
    virtual void requestDidFinished(ZRHttpRequest* request) = 0;
    virtual void requestDidStarted(ZRHttpRequest* request) {}
    virtual void progressDidChanged(ZRHttpRequest* request) {}
};

// One HTTP GET or POST on a detached worker thread of its own. The body goes to memory or,
// with a save path, to a temporary file beside it that is renamed into place only when the
// transfer succeeded (a status below 400), so a failed or cancelled download never leaves a
// partial file or an error page behind. Only http and https are spoken, TLS verification
// stays on, redirects and the body size are capped.
//
// Settings read when a request is made: net.caBundle (CA file; unset = system default),
// net.maxRedirects (10, at most 10), net.maxBodyBytes (16 MiB), net.timeout (the whole-transfer
// limit, 60 s, as the download manager's), net.lowSpeedLimit (1 byte/s) and net.lowSpeedTime
// (30 s; 0 switches the low-speed abort off). The low-speed abort counts header bytes too.
class ZRHttpRequest : public ZRThread {
public:
    static ZRHttpRequest* requestWithURL(const std::string& url, ZRHttpRequestDelegate* delegate);
    ~ZRHttpRequest() override;

    virtual bool getIsPostMethod() const { return isPostMethod_; }
    virtual void setIsPostMethod(bool post) { isPostMethod_ = post; }
    virtual double getCurrentProgress() const { return currentProgress_; }
    virtual void setCurrentProgress(double progress) { currentProgress_ = progress; }
    // Whole-transfer limit in seconds; 0 = none (60 s until set).
    virtual uint32_t getTimeout() const;
    virtual void setTimeout(uint32_t seconds) { timeoutMs_ = seconds * 1000ull; }
    // Connection limit in seconds; 0 = the library's default.
    virtual uint32_t getConnectTimeout() const;
    virtual void setConnectTimeout(uint32_t seconds) { connectTimeoutMs_ = seconds * 1000ull; }
    virtual const std::string& getRequestURL() const { return requestURL_; }
    virtual void setRequestURL(const std::string& url) { requestURL_ = url; }
    virtual const std::string& getPostData() const { return postData_; }
    virtual void setPostData(const std::string& data) { postData_ = data; }
    virtual const std::string& getFileSavePath() const { return fileSavePath_; }
    virtual void setFileSavePath(const std::string& path) { fileSavePath_ = path; }
    virtual ZRHttpRequestDelegate* getDelegate() const;
    virtual void setDelegate(ZRHttpRequestDelegate* delegate);

    // Millisecond forms of the two limits above (the seconds setters write these too).
    uint64_t getTimeoutMs() const { return timeoutMs_; }
    void setTimeoutMs(uint64_t ms) { timeoutMs_ = ms; }
    uint64_t getConnectTimeoutMs() const { return connectTimeoutMs_; }
    void setConnectTimeoutMs(uint64_t ms) { connectTimeoutMs_ = ms; }
    // Aborts a transfer slower than bytesPerSecond for that many seconds; 0 seconds = off.
    void setLowSpeedAbort(long bytesPerSecond, long seconds);
    void setLowSpeedAbortMs(long bytesPerSecond, uint64_t ms);
    void setMaxBodySize(uint64_t bytes) { maxBodyBytes_ = bytes; }
    uint64_t getMaxBodySize() const { return maxBodyBytes_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Appends "name=value", both percent-encoded, joined to earlier fields by "&".
    void putPostField(const std::string& name, const std::string& value);
    // Starts the request. Refused while a worker of this request still runs, even a
    // cancelled one that has not finished yet.
    void sendRequest();
    // No delegate call follows; the worker stops at once and removes its partial file.
    void cancelRequest();
    bool isCancelled() const { return cancelled_.load(); }
    // True from sendRequest until the worker has finished with the transfer.
    bool isWorking() const;

    // Body received in memory; valid once requestDidFinished (or requestDidFailed) ran.
    const std::string& getResponseData() const { return responseData_; }
    // HTTP status of the last finished transfer, 0 when none was received.
    long getResponseCode() const { return responseCode_; }

    static bool isLocalNetworkUrl(const std::string& url);
    static std::string localNetworkFile(const std::string& url);
    // Full path of the package file a "bundle://" URL names, or empty when it is missing or
    // the name would leave the package (absolute, "..", backslash, NUL, escaped separator).
    static std::string packagePathForLocalUrl(const std::string& url);

    // Cancels every live request and waits until each worker has ended. Called by tests and
    // at process exit, so no worker is inside libcurl when the process tears down.
    static void shutdown();
    // Workers started and not yet ended.
    static int liveWorkerCount();

    bool init(const std::string& url, ZRHttpRequestDelegate* delegate);

private:
    struct Transfer;
    enum class Outcome { Started, Progress, Finished, Failed };

    static void* workerMain(void* arg);
    void sendLocal();
    void startWorker(uint64_t generation);
    void postProgress(uint64_t generation);
    void deliver(Outcome outcome, uint64_t generation, std::string* body, long status);

    int tag_ = 0;
    std::string responseData_;
    long responseCode_ = 0;
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    bool workerRunning_ = false;  // cleared only by the worker itself
    void* wakeHandle_ = nullptr;  // the worker's multi handle, to interrupt its wait
    uint64_t generation_ = 0;     // each send gets a new one; stale hand-overs are dropped
    bool isPostMethod_ = false;
    double currentProgress_ = 0.0;
    std::atomic<double> pendingProgress_{-1.0};
    std::atomic<bool> progressQueued_{false};
    uint64_t timeoutMs_ = 0;
    uint64_t connectTimeoutMs_ = 0;
    long lowSpeedLimit_ = 1;
    uint64_t lowSpeedMs_ = 30000;
    uint64_t maxBodyBytes_ = 0;
    long maxRedirects_ = 10;
    std::string caBundle_;
    std::string requestURL_;
    std::string postData_;
    std::string fileSavePath_;
    ZRHttpRequestDelegate* delegate_ = nullptr;
};

}  // namespace ZRSupports
