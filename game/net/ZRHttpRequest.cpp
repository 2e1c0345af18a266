#include "game/net/ZRHttpRequest.h"

#include <curl/curl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "engine/assets/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Settings.h"
#include "game/net/ZRUrlEncoding.h"

namespace ZRSupports {
namespace {

const std::string kLocalPrefix = "bundle://";
// Serves both as the default and as the upper bound of the net.maxRedirects setting.
constexpr long kMaxRedirects = 10;
// 16 << 20 is 16777216 bytes, or 16 MiB.
constexpr int kDefaultMaxBodyBytes = 16 << 20;
// Longest wait in one curl_multi_poll call; a wakeup from cancelRequest ends it sooner.
constexpr int kPollMs = 1000;
// A request used directly gets the download manager's total limit, so no server can hold a
// worker for ever.
constexpr int kDefaultTimeoutSeconds = 60;

std::mutex g_initMutex;

// Requests whose worker still holds its reference, and the number of worker threads that
// have not ended. Never destroyed, so a late worker cannot outlive it.
struct WorkerRegistry {
    std::mutex mutex;
    std::condition_variable ended;
    // Plain pointers, valid because a worker takes its request out of the set before it hands its
    // reference on.
    std::set<ZRHttpRequest*> live;
    // Can exceed the size of live for a moment, as a worker leaves the set first and lowers this
    // count last.
    int threads = 0;
};

WorkerRegistry& registry() {
    static WorkerRegistry* r = new WorkerRegistry;
    return *r;
}

void shutdownAtExit() {
    ZRHttpRequest::shutdown();
}

// The first call decides for the whole process: a failure is remembered, and every later init of a
// request then fails as well.
bool initLibrary() {
    std::lock_guard<std::mutex> lock(g_initMutex);
    static bool tried = false;
    static bool ready = false;
    if (!tried) {
        tried = true;
        ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        // The queue the workers post to must outlive the exit handler: made before it is
        // registered, it is destroyed after it runs.
        engine::MainThreadQueue::instance();
        if (ready)
            std::atexit(shutdownAtExit);
        else
            ENGINE_ERROR("http: libcurl initialisation failed");
    }
    return ready;
}

// libcurl takes its limits as long, which may be 32 bits wide.
long asLong(uint64_t v) {
    // With a 32-bit long, 3000000000 becomes 2147483647 instead of turning negative.
    return static_cast<long>(std::min<uint64_t>(v, LONG_MAX));
}

// Looks for %2F and %5C in either letter case. "a%2fb" is found; "a%2" is not, as two characters
// must follow the percent sign.
bool hasEncodedSeparator(const std::string& name) {
    for (size_t i = 0; i + 2 < name.size(); ++i) {
        if (name[i] != '%') continue;
        char hi = name[i + 1];
        char lo = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i + 2])));
        if ((hi == '2' && lo == 'f') || (hi == '5' && lo == 'c')) return true;
    }
    return false;
}

}  // namespace

// What a worker needs, copied from the request when it is sent, so the worker never reads
// fields the main thread may change meanwhile. Holds the worker's reference to the request.
struct ZRHttpRequest::Transfer {
    engine::RefPtr<ZRHttpRequest> request;
    // The send this transfer belongs to; deliver compares it with the request's current one.
    uint64_t generation = 0;
    std::string url;
    std::string postData;
    std::string savePath;
    std::string caBundle;
    bool post = false;
    // Zero leaves the matching libcurl option unset, here and for the connect timeout.
    uint64_t timeoutMs = 0;
    uint64_t connectTimeoutMs = 0;
    long lowSpeedLimit = 0;
    uint64_t lowSpeedMs = 0;
    long maxRedirects = 0;
    // Zero means no limit in accept.
    uint64_t maxBody = 0;

    // Stays empty when the body goes to a file.
    std::string body;
    FILE* file = nullptr;
    std::string tempPath;
    uint64_t received = 0;
    // Every byte that moved (headers and body in, the request body out), for the low-speed
    // abort, which holds from the first byte of the answer's headers on.
    uint64_t moved = 0;
    // Upload total at the last progress call, kept to work out how much was added since.
    uint64_t uploaded = 0;
    bool tooLarge = false;
    bool tooSlow = false;
    long status = 0;
    bool ok = false;

    bool cancelled() const { return request->cancelled_.load(); }
    bool accept(size_t n) {
        // Tested before the bytes are counted or stored. With a limit of 100 and 90 received, a
        // block of 20 is refused and received stays 90.
        if (maxBody && received + n > maxBody) {
            tooLarge = true;
            return false;
        }
        received += n;
        return true;
    }

    static size_t writeToMemory(char* data, size_t size, size_t count, void* userdata);
    static size_t countHeader(char* data, size_t size, size_t count, void* userdata);
    static size_t writeToFile(char* data, size_t size, size_t count, void* userdata);
    static int progressFunction(void* userdata, curl_off_t dlTotal, curl_off_t dlNow,
                                curl_off_t ulTotal, curl_off_t ulNow);
    bool openTempFile();
    void finishFile();
    void run();
};

size_t ZRHttpRequest::Transfer::writeToMemory(char* data, size_t size, size_t count,
                                              void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    size_t n = size * count;
    // Returning a count other than the one passed in makes libcurl abort the transfer, so 0 serves
    // both a cancel and a body over the limit.
    if (t->cancelled() || !t->accept(n)) return 0;
    t->moved += n;
    t->body.append(data, n);
    return n;
}

size_t ZRHttpRequest::Transfer::countHeader(char*, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    if (t->cancelled()) return 0;
    t->moved += size * count;
    return size * count;
}

size_t ZRHttpRequest::Transfer::writeToFile(char* data, size_t size, size_t count, void* userdata) {
    auto* t = static_cast<Transfer*>(userdata);
    size_t n = size * count;
    if (t->cancelled() || !t->accept(n)) return 0;
    t->moved += n;
    // A short write, as on a full disk, returns less than n and so ends the transfer too.
    return std::fwrite(data, 1, n, t->file);
}

int ZRHttpRequest::Transfer::progressFunction(void* userdata, curl_off_t dlTotal, curl_off_t dlNow,
                                              curl_off_t ulTotal, curl_off_t ulNow) {
    auto* t = static_cast<Transfer*>(userdata);
    // A non-zero return tells libcurl to abort.
    if (t->cancelled()) return 1;
    // ulNow is a running total, so just the increase is added: 1000 followed by 1500 adds 500.
    // Without this a long upload would look idle to the low-speed check.
    if (ulNow > 0 && static_cast<uint64_t>(ulNow) > t->uploaded) {
        t->moved += static_cast<uint64_t>(ulNow) - t->uploaded;
        t->uploaded = static_cast<uint64_t>(ulNow);
    }
    ZRHttpRequest* request = t->request.get();
    // While no download size is known, the upload fraction is shown instead. If neither total is
    // known, no new fraction is stored, but a progress call is still posted.
    if (dlTotal == 0 && ulTotal != 0) {
        dlTotal = ulTotal;
        dlNow = ulNow;
    }
    if (dlTotal != 0)
        request->pendingProgress_.store(static_cast<double>(dlNow) / static_cast<double>(dlTotal));
    request->postProgress(t->generation);
    return 0;
}

bool ZRHttpRequest::Transfer::openTempFile() {
    std::vector<char> name(savePath.begin(), savePath.end());
    const char suffix[] = ".part.XXXXXX";
    // sizeof counts the closing NUL, which mkstemp needs, and mkstemp replaces the six X
    // characters in place. The temporary file sits beside the target, so the later rename stays
    // within one directory.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        ENGINE_ERROR("http: cannot write %s: %s", savePath.c_str(), std::strerror(errno));
        return false;
    }
    tempPath = name.data();
    file = ::fdopen(fd, "wb");
    if (!file) {
        ENGINE_ERROR("http: cannot write %s: %s", tempPath.c_str(), std::strerror(errno));
        ::close(fd);
        ::unlink(tempPath.c_str());
        return false;
    }
    return true;
}

// Moves the finished download into place, or removes it when the transfer did not succeed.
void ZRHttpRequest::Transfer::finishFile() {
    // The data is forced to disk before the rename, so the final name does not appear ahead of its
    // contents.
    bool written = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    // fclose stands first in the expression so that the file is closed even when flushing failed.
    written = std::fclose(file) == 0 && written;
    file = nullptr;
    if (ok && !written) {
        ENGINE_ERROR("http: writing %s failed", tempPath.c_str());
        ok = false;
    }
    // rename replaces an existing file in one step; until then, and after any failure, an older
    // file at savePath is left as it was.
    if (ok && std::rename(tempPath.c_str(), savePath.c_str()) != 0) {
        ENGINE_ERROR("http: cannot move download to %s: %s", savePath.c_str(),
                     std::strerror(errno));
        ok = false;
    }
    if (!ok) ::unlink(tempPath.c_str());
}

void ZRHttpRequest::Transfer::run() {
    // Returning early leaves ok false, which workerMain reports as a failure.
    if (!savePath.empty() && !openTempFile()) return;
    CURL* easy = curl_easy_init();
    CURLM* multi = easy ? curl_multi_init() : nullptr;
    if (!multi) {
        ENGINE_ERROR("http: cannot create a transfer for %s", url.c_str());
        if (easy) curl_easy_cleanup(easy);
        // ok is still false here, so this closes and removes the temporary file.
        if (file) finishFile();
        return;
    }
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are limited separately, so a server cannot send the transfer on to another scheme
    // such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    if (!caBundle.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
    if (timeoutMs) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, asLong(timeoutMs));
    if (connectTimeoutMs)
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, asLong(connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::countHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    // Lets libcurl refuse a body whose announced size is too large before it is read; accept
    // covers those that announce none.
    if (maxBody)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION,
                     file ? &Transfer::writeToFile : &Transfer::writeToMemory);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Transfer::progressFunction);
    if (post && !postData.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(postData.size()));
        // libcurl keeps this pointer without copying the data, so postData must stay unchanged
        // until the handle is cleaned up. The explicit size lets it hold any bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postData.data());
    }
    curl_multi_add_handle(multi, easy);

    ZRHttpRequest* owner = request.get();
    {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        // From here cancelRequest can interrupt the poll. A cancel that came earlier is caught by
        // the loop condition before the first step.
        owner->wakeHandle_ = multi;
    }
    // Stays in place if the loop ends without a result from libcurl; done tells the two cases
    // apart.
    CURLcode result = CURLE_ABORTED_BY_CALLBACK;
    bool done = false;
    // The low-speed abort, checked over windows of lowSpeedMs: libcurl's own counts body bytes
    // only, so a server dripping its headers would pass it.
    using Clock = std::chrono::steady_clock;
    Clock::time_point windowStart = Clock::now();
    uint64_t windowMoved = 0;
    int pollMs = kPollMs;
    // Polling at a quarter of the window notices its end in time: a 2000 ms window polls every 500
    // ms, while 30000 ms would give 7500 and is cut to 1000.
    if (lowSpeedMs > 0) pollMs = static_cast<int>(std::clamp<uint64_t>(lowSpeedMs / 4, 1, kPollMs));
    while (!cancelled()) {
        int running = 0;
        CURLMcode mc = curl_multi_perform(multi, &running);
        // There is a single transfer on this handle, so zero running means it has ended, well or
        // badly; the message holds its result.
        if (mc == CURLM_OK && running == 0) {
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left))
                if (msg->msg == CURLMSG_DONE) result = msg->data.result;
            done = true;
            break;
        }
        if (mc == CURLM_OK) mc = curl_multi_poll(multi, nullptr, 0, pollMs, nullptr);
        if (mc != CURLM_OK) {
            ENGINE_ERROR("http: transfer of %s broke: %s", url.c_str(), curl_multi_strerror(mc));
            break;
        }
        if (lowSpeedMs > 0) {
            auto elapsed =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - windowStart);
            if (static_cast<uint64_t>(elapsed.count()) >= lowSpeedMs) {
                // At 1 byte a second, a 30000 ms window asks for 30 bytes. At 500 ms the division
                // gives 0, and the minimum of 1 below still demands some movement.
                uint64_t wanted = static_cast<uint64_t>(lowSpeedLimit) * elapsed.count() / 1000;
                if (moved - windowMoved < std::max<uint64_t>(wanted, 1)) {
                    tooSlow = true;
                    break;
                }
                windowStart = Clock::now();
                windowMoved = moved;
            }
        }
    }
    {
        std::lock_guard<std::mutex> lock(owner->mutex_);
        // Cleared under the lock before the handle is destroyed; otherwise cancelRequest could
        // wake a freed handle.
        owner->wakeHandle_ = nullptr;
    }
    // Must be read before the easy handle is cleaned up.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    curl_easy_cleanup(easy);

    // Read once, so that the verdict and the logging below agree even if a cancel arrives in
    // between.
    bool cancelledNow = cancelled();
    // To libcurl a 404 is a completed transfer with CURLE_OK, so the status is tested here.
    ok = done && result == CURLE_OK && status < 400 && !cancelledNow;
    if (!ok && !cancelledNow) {
        if (tooLarge)
            ENGINE_WARN("http: %s is larger than %llu bytes", url.c_str(),
                        static_cast<unsigned long long>(maxBody));
        else if (tooSlow)
            ENGINE_WARN("http: %s moved less than %ld bytes a second for %llu ms; given up",
                        url.c_str(), lowSpeedLimit, static_cast<unsigned long long>(lowSpeedMs));
        else if (done && result != CURLE_OK)
            ENGINE_WARN("http: %s failed: %s", url.c_str(),
                        errorText[0] ? errorText : curl_easy_strerror(result));
        else if (done)
            ENGINE_WARN("http: %s answered with status %ld", url.c_str(), status);
    }
    // Runs last because it depends on ok, and may still turn it to false.
    if (file) finishFile();
}

ZRHttpRequest* ZRHttpRequest::requestWithURL(const std::string& url,
                                             ZRHttpRequestDelegate* delegate) {
    return engine::createAutoreleased<ZRHttpRequest>(url, delegate);
}

ZRHttpRequest::~ZRHttpRequest() = default;

bool ZRHttpRequest::init(const std::string& url, ZRHttpRequestDelegate* delegate) {
    if (!initLibrary()) return false;
    requestURL_ = url;
    delegate_ = delegate;
    const engine::Settings& settings = engine::Settings::instance();
    caBundle_ = settings.getString("net.caBundle");
    maxRedirects_ =
        std::clamp<long>(settings.getInt("net.maxRedirects", kMaxRedirects), 0, kMaxRedirects);
    // A size or timeout setting of zero or less falls back to the default, so settings cannot
    // switch these limits off.
    int maxBody = settings.getInt("net.maxBodyBytes", kDefaultMaxBodyBytes);
    maxBodyBytes_ = static_cast<uint64_t>(maxBody > 0 ? maxBody : kDefaultMaxBodyBytes);
    setLowSpeedAbort(settings.getInt("net.lowSpeedLimit", 1),
                     settings.getInt("net.lowSpeedTime", 30));
    int timeout = settings.getInt("net.timeout", kDefaultTimeoutSeconds);
    timeoutMs_ = static_cast<uint64_t>(timeout > 0 ? timeout : kDefaultTimeoutSeconds) * 1000;
    return true;
}

uint32_t ZRHttpRequest::getTimeout() const {
    // Rounds up to whole seconds: 1500 ms reads as 2, 1 ms as 1 and 0 as 0.
    return static_cast<uint32_t>(std::min<uint64_t>((timeoutMs_ + 999) / 1000, UINT32_MAX));
}

uint32_t ZRHttpRequest::getConnectTimeout() const {
    return static_cast<uint32_t>(std::min<uint64_t>((connectTimeoutMs_ + 999) / 1000, UINT32_MAX));
}

void ZRHttpRequest::setLowSpeedAbort(long bytesPerSecond, long seconds) {
    // Zero or negative seconds give a window of 0 ms, which turns the low-speed check off in run.
    setLowSpeedAbortMs(bytesPerSecond, static_cast<uint64_t>(std::max(0L, seconds)) * 1000);
}

void ZRHttpRequest::setLowSpeedAbortMs(long bytesPerSecond, uint64_t ms) {
    lowSpeedLimit_ = std::max(1L, bytesPerSecond);
    lowSpeedMs_ = ms;
}

ZRHttpRequestDelegate* ZRHttpRequest::getDelegate() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return delegate_;
}

void ZRHttpRequest::setDelegate(ZRHttpRequestDelegate* delegate) {
    std::lock_guard<std::mutex> lock(mutex_);
    delegate_ = delegate;
}

void ZRHttpRequest::putPostField(const std::string& name, const std::string& value) {
    // Fields add up over calls and survive a send, so sending the request again posts the same
    // data.
    if (!postData_.empty()) postData_ += "&";
    // The name is encoded too, so a name taken from data cannot add fields of its own.
    postData_ += ZRUrlEncoding::encoding(name) + "=" + ZRUrlEncoding::encoding(value);
}

bool ZRHttpRequest::isWorking() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Turns false when the worker has finished its transfer, which can be before the outcome
    // reaches the delegate.
    return workerRunning_;
}

void ZRHttpRequest::sendRequest() {
    engine::RefPtr<ZRHttpRequest> keep(this);  // a delegate may drop its reference in a call
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (workerRunning_) {
            ENGINE_WARN("http: %s is still running; send ignored", requestURL_.c_str());
            return;
        }
        cancelled_ = false;
        // An outcome of the previous send may still wait in the queue. Clearing cancelled_ would
        // let it through; the new number makes deliver drop it.
        generation = ++generation_;
    }
    responseData_.clear();
    responseCode_ = 0;
    currentProgress_ = 0.0;
    // Minus one marks that no fraction is waiting, since real ones start at 0.
    pendingProgress_ = -1.0;
    if (isLocalNetworkUrl(requestURL_)) {
        sendLocal();
        return;
    }
    // Asked after the local branch, so a package file is loaded even without a delegate.
    if (!getDelegate()) {
        ENGINE_WARN("http: %s has no delegate; not sent", requestURL_.c_str());
        return;
    }
    startWorker(generation);
}

// The name must stay inside the package: after unescaping, no absolute path, "..",
// backslash or NUL, and no escaped separator at all; anything else is treated as missing.
std::string ZRHttpRequest::packagePathForLocalUrl(const std::string& url) {
    if (!isLocalNetworkUrl(url)) return "";
    std::string name = localNetworkFile(url);
    // Checked before decoding, because afterwards an escaped separator could not be told from a
    // real one.
    if (hasEncodedSeparator(name)) return "";
    return engine::FileUtils::instance().fullPathInsidePackage(ZRUrlEncoding::decoding(name));
}

// Package files are served at once on the caller's thread.
void ZRHttpRequest::sendLocal() {
    // No start or progress is reported on this path, and the response code stays at the 0 set by
    // sendRequest.
    std::string path = packagePathForLocalUrl(requestURL_);
    std::vector<uint8_t> data;
    bool ok = false;
    if (path.empty()) {
        engine::logMissingResource("package file", localNetworkFile(requestURL_));
    } else if (engine::FileUtils::instance().getFileData(path, data)) {
        // An empty package file counts as a failure.
        ok = !data.empty();
        if (!ok) ENGINE_WARN("http: package file %s is empty", path.c_str());
    }
    if (ok && !fileSavePath_.empty()) {
        // Like a remote download: the body goes to the file, and memory stays empty.
        ok = engine::FileUtils::writeFileAtomically(fileSavePath_, data.data(), data.size());
    } else if (ok) {
        responseData_.assign(data.begin(), data.end());
    }
    // Fetched after the results are stored, so the delegate can read them during the call.
    ZRHttpRequestDelegate* delegate = getDelegate();
    if (!delegate) return;
    if (ok)
        delegate->requestDidFinished(this);
    else
        delegate->requestDidFailed(this);
}

void ZRHttpRequest::startWorker(uint64_t generation) {
    auto transfer = std::make_unique<Transfer>();
    Transfer& t = *transfer;
    t.request = this;
    t.generation = generation;
    t.url = requestURL_;
    t.postData = postData_;
    t.savePath = fileSavePath_;
    t.caBundle = caBundle_;
    t.post = isPostMethod_;
    t.timeoutMs = timeoutMs_;
    t.connectTimeoutMs = connectTimeoutMs_;
    t.lowSpeedLimit = lowSpeedLimit_;
    t.lowSpeedMs = lowSpeedMs_;
    t.maxRedirects = maxRedirects_;
    t.maxBody = maxBodyBytes_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set before the thread exists. Set afterwards, it could overwrite the false of a worker
        // that had already ended, and every later send would be ignored.
        workerRunning_ = true;
    }
    WorkerRegistry& reg = registry();
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Registered before the start for the same reason, so that shutdown cannot miss a worker
        // that is just beginning.
        reg.live.insert(this);
        ++reg.threads;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // Nobody joins these threads; the count in the registry stands in for a join.
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(&thread, &attr, &ZRHttpRequest::workerMain, transfer.get());
    pthread_attr_destroy(&attr);
    if (rc == 0) {
        transfer.release();  // the worker owns it now
        return;
    }
    ENGINE_ERROR("http: cannot start a worker for %s: %s", requestURL_.c_str(), std::strerror(rc));
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Undoes the registration, as no worker will do it.
        reg.live.erase(this);
        --reg.threads;
    }
    reg.ended.notify_all();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workerRunning_ = false;
    }
    transfer.reset();
    std::string empty;
    // Called directly, so the delegate hears of the failure before sendRequest returns. The string
    // is needed because deliver moves from the body it is given.
    deliver(Outcome::Failed, generation, &empty, 0);
}

void* ZRHttpRequest::workerMain(void* arg) {
    std::unique_ptr<Transfer> t(static_cast<Transfer*>(arg));
    ZRHttpRequest* self = t->request.get();
    const uint64_t generation = t->generation;
    // A request cancelled before its worker got going skips the network altogether. ok then stays
    // false, and deliver drops the outcome.
    bool cancelledEarly = t->cancelled();
    if (!cancelledEarly) {
        // A separate reference for the queued call; the transfer still holds its own, so letting
        // this one go here is not the last release.
        engine::RefPtr<ZRHttpRequest> ref(self);
        engine::MainThreadQueue::instance().post(
            [ref, generation] { ref->deliver(Outcome::Started, generation, nullptr, 0); });
        t->run();
    }
    {
        std::lock_guard<std::mutex> lock(self->mutex_);
        // Must come before the outcome is posted. A delegate that sends the request again from its
        // callback would otherwise find it still running and be ignored.
        self->workerRunning_ = false;
    }
    WorkerRegistry& reg = registry();
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Done while the transfer still holds its reference, so shutdown cannot meet a pointer to
        // a destroyed request.
        reg.live.erase(self);
    }
    // The worker's reference and the result go to the main thread together, so the last
    // release and every delegate call happen there: the worker keeps no reference of its
    // own past the post, and has let go of everything before it counts itself ended.
    {
        // The shared pointer lets the queued function be copied without copying the body.
        auto body = std::make_shared<std::string>(std::move(t->body));
        Outcome outcome = t->ok ? Outcome::Finished : Outcome::Failed;
        long status = t->status;
        engine::MainThreadQueue::instance().post(
            [ref = std::move(t->request), outcome, generation, body = std::move(body), status] {
                ref->deliver(outcome, generation, body.get(), status);
            });
        t.reset();
    }
    {
        std::lock_guard<std::mutex> lock(reg.mutex);
        // The last step on shared state: shutdown returns at zero, so nothing after this may touch
        // a request or the queue.
        --reg.threads;
    }
    reg.ended.notify_all();
    return nullptr;
}

void ZRHttpRequest::postProgress(uint64_t generation) {
    // At most one progress hand-over waits in the queue; it reads the latest fraction.
    if (progressQueued_.exchange(true)) return;
    engine::RefPtr<ZRHttpRequest> ref(this);
    engine::MainThreadQueue::instance().post(
        [ref, generation] { ref->deliver(Outcome::Progress, generation, nullptr, 0); });
}

void ZRHttpRequest::deliver(Outcome outcome, uint64_t generation, std::string* body, long status) {
    // Reset before the stale check and before the fraction is read. If a dropped call left it set,
    // postProgress would not queue again; if it were reset later, a fraction stored in between
    // could be missed.
    if (outcome == Outcome::Progress) progressQueued_ = false;
    ZRHttpRequestDelegate* delegate;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (cancelled_ || generation != generation_) return;
        // Copied so that the delegate is called without the lock; it may call cancelRequest or
        // setDelegate, which take the same mutex.
        delegate = delegate_;
    }
    switch (outcome) {
        case Outcome::Started:
            if (delegate) delegate->requestDidStarted(this);
            break;
        case Outcome::Progress: {
            // Minus one means nothing new was measured; the last known progress then stays, and
            // the delegate is told all the same.
            double progress = pendingProgress_.exchange(-1.0);
            if (progress >= 0) currentProgress_ = progress;
            if (delegate) delegate->progressDidChanged(this);
            break;
        }
        case Outcome::Finished:
        case Outcome::Failed:
            // Stored before the call and for failures too, so a delegate can read the status and
            // body of an error answer.
            responseData_ = std::move(*body);
            responseCode_ = status;
            if (!delegate) break;
            if (outcome == Outcome::Finished)
                delegate->requestDidFinished(this);
            else
                delegate->requestDidFailed(this);
            break;
    }
}

void ZRHttpRequest::cancelRequest() {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
    // Ends the current poll at once, so the worker need not wait out its interval. The lock keeps
    // the handle valid during the call, since run clears it under the same mutex.
    if (wakeHandle_) curl_multi_wakeup(static_cast<CURLM*>(wakeHandle_));
}

bool ZRHttpRequest::isLocalNetworkUrl(const std::string& url) {
    return url.size() >= kLocalPrefix.size() &&
           url.compare(0, kLocalPrefix.size(), kLocalPrefix) == 0;
}

std::string ZRHttpRequest::localNetworkFile(const std::string& url) {
    return isLocalNetworkUrl(url) ? url.substr(kLocalPrefix.size()) : url;
}

void ZRHttpRequest::shutdown() {
    WorkerRegistry& reg = registry();
    std::unique_lock<std::mutex> lock(reg.mutex);
    // Takes each request's mutex while holding the registry's. Other code here must not nest them
    // the other way round, or the two could block each other.
    for (ZRHttpRequest* request : reg.live) request->cancelRequest();
    // Waiting releases the registry mutex, which the workers need to sign off.
    reg.ended.wait(lock, [&] { return reg.threads == 0; });
}

int ZRHttpRequest::liveWorkerCount() {
    WorkerRegistry& reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // Counts threads rather than live requests, so a worker that is still handing over its outcome
    // is included.
    return reg.threads;
}

}  // namespace ZRSupports
