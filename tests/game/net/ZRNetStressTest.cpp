#include <memory>
#include <random>

#include "engine/core/RefPtr.h"
#include "tests/game/net/NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRCacheManager;
using ZRSupports::ZRDownloadManager;
using ZRSupports::ZRHttpRequest;

namespace {

using Clock = std::chrono::steady_clock;

// What a request for each kind of URL ends in when nobody cancels it.
struct Kind {
    const char* path;  // null: a port nobody listens on
    bool ok;
    std::string body;
    bool stalls;  // needs a millisecond limit: direct requests only
};

const std::vector<Kind>& kinds() {
    static const std::vector<Kind> table = {
        {"/data/1500", true, TestHttpServer::pattern(1500), false},
        {"/chunked/40000", true, TestHttpServer::pattern(40000), false},
        {"/chain/3", true, "hello, body", false},
        {"/delay/5", true, TestHttpServer::pattern(2000), false},
        {"/delay/30", true, TestHttpServer::pattern(2000), false},
        {"/error", false, "", false},
        {"/status/500", false, "", false},
        {"/reset", false, "", false},
        {"/loop", false, "", false},
        {nullptr, false, "", false},
        {"/slow", false, "", true},
    };
    return table;
}

constexpr int kMaxInFlight = 40;
constexpr auto kSettleLimit = std::chrono::seconds(20);

class NetStressTest : public NetTest {
protected:
    // Every URL is made unique by its number, so no two requests share a cache file.
    std::string urlFor(const Kind& kind, int n) const {
        std::string query = "?n=" + std::to_string(n);
        return kind.path ? server_.url(kind.path + query) : "http://127.0.0.1:1/" + query;
    }
    int pick(size_t n) { return static_cast<int>(rng_() % n); }
    // One frame: the main thread's hand-overs, then a millisecond for the workers.
    static void frame() {
        engine::MainThreadQueue::instance().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    std::mt19937 rng_{20261223};
};

// Counts what a request tells its delegate since its last send; any call after a cancel or
// after the end is late.
struct Probe : ZRSupports::ZRHttpRequestDelegate {
    bool cancelled = false;
    bool cancelOnStart = false;
    int ends = 0;
    int late = 0;
    std::string outcome, body;

    bool over() const { return cancelled || ends > 0; }
    void requestDidStarted(ZRHttpRequest* r) override {
        if (over()) ++late;
        if (!cancelOnStart) return;
        cancelled = true;
        r->cancelRequest();
    }
    void progressDidChanged(ZRHttpRequest*) override {
        if (over()) ++late;
    }
    void requestDidFailed(ZRHttpRequest* r) override { end(r, "failed"); }
    void requestDidFinished(ZRHttpRequest* r) override { end(r, "finished"); }
    void end(ZRHttpRequest* r, const char* what) {
        if (over()) ++late;
        ++ends;
        outcome = what;
        body = r->getResponseData();
    }
};

struct Sent {
    Kind kind;
    std::string url, savePath;
    Probe probe;
    engine::RefPtr<ZRHttpRequest> request;
    int sends = 0;
};

// Hundreds of requests, to memory and to files, fine, failing and stalling, cancelled at
// random moments (before the worker runs, mid-body, with the result already queued, from
// inside their own started call) and some sent again after a cancel: each send ends in
// exactly one call with the right outcome, or in none after its cancel.
TEST_F(NetStressTest, RequestsSettleOnceThroughRandomCancels) {
    const int kRequests = 240;
    const fs::path folder = writable_ / "direct";
    fs::create_directories(folder);
    std::vector<std::unique_ptr<Sent>> sent;

    auto send = [&](Sent& s) {
        s.probe.cancelled = false;
        s.probe.ends = 0;
        s.probe.cancelOnStart = s.sends == 0 && pick(10) == 0;
        ++s.sends;
        s.request->sendRequest();
    };
    auto launch = [&] {
        auto s = std::make_unique<Sent>();
        s->kind = kinds()[pick(kinds().size())];
        s->url = urlFor(s->kind, static_cast<int>(sent.size()));
        s->request = ZRHttpRequest::requestWithURL(s->url, &s->probe);
        s->request->setTimeoutMs(s->kind.stalls ? 30 : 3000);
        if (pick(2)) {
            s->savePath = (folder / std::to_string(sent.size())).string();
            s->request->setFileSavePath(s->savePath);
        }
        send(*s);
        sent.push_back(std::move(s));
    };
    auto settled = [&] {
        if (static_cast<int>(sent.size()) < kRequests || ZRHttpRequest::liveWorkerCount() > 0)
            return false;
        return std::all_of(sent.begin(), sent.end(), [](const auto& s) { return s->probe.over(); });
    };

    const auto deadline = Clock::now() + kSettleLimit;
    while (!settled()) {
        ASSERT_LT(Clock::now(), deadline) << "the requests did not settle";
        for (int k = 0; k < 4 && static_cast<int>(sent.size()) < kRequests &&
                        ZRHttpRequest::liveWorkerCount() < kMaxInFlight;
             ++k)
            launch();
        std::vector<Sent*> running, again;
        for (const auto& s : sent) {
            if (!s->probe.over()) running.push_back(s.get());
            if (s->probe.cancelled && s->sends == 1 && !s->request->isWorking())
                again.push_back(s.get());
        }
        if (!running.empty() && pick(2) == 0) {
            Sent& s = *running[pick(running.size())];
            s.probe.cancelled = true;
            s.request->cancelRequest();
        }
        if (!again.empty() && pick(4) == 0) send(*again[pick(again.size())]);
        frame();
    }
    pumpFrames();

    int finished = 0, failed = 0, cancelled = 0, resent = 0;
    for (const auto& s : sent) {
        const Probe& p = s->probe;
        SCOPED_TRACE(s->url + (s->savePath.empty() ? " to memory" : " to file"));
        resent += s->sends - 1;
        EXPECT_EQ(p.late, 0);
        if (p.cancelled) {
            ++cancelled;
            EXPECT_EQ(p.ends, 0);
            // A cancel that came after the transfer had ended may leave the whole file.
            if (!s->savePath.empty() && fs::exists(s->savePath)) {
                EXPECT_EQ(readFile(s->savePath), s->kind.body);
            }
            continue;
        }
        ASSERT_EQ(p.ends, 1);
        EXPECT_EQ(p.outcome, s->kind.ok ? "finished" : "failed");
        (p.outcome == "finished" ? finished : failed)++;
        if (s->savePath.empty()) {
            if (s->kind.ok) {
                EXPECT_EQ(p.body, s->kind.body);
            }
        } else {
            EXPECT_TRUE(p.body.empty());
            EXPECT_EQ(fs::exists(s->savePath), s->kind.ok);
            if (s->kind.ok) {
                EXPECT_EQ(readFile(s->savePath), s->kind.body);
            }
        }
    }
    for (const std::string& name : filesIn(folder))
        EXPECT_EQ(name.find('.'), std::string::npos) << "partial download left: " << name;
    // The run must have gone through every path, or it proves little.
    EXPECT_GT(finished, 0);
    EXPECT_GT(failed, 0);
    EXPECT_GT(cancelled, 0);
    EXPECT_GT(resent, 0);

    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);

    // Shutdown amid a last burst: a request it cancelled is never heard of again, one whose
    // worker had already ended still reports its outcome, once.
    const size_t burst = sent.size();
    while (sent.size() < burst + kMaxInFlight) launch();
    for (int i = 0; i < 3; ++i) frame();
    ZRHttpRequest::shutdown();
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
    pumpFrames();
    for (size_t i = burst; i < sent.size(); ++i) {
        const Sent& s = *sent[i];
        SCOPED_TRACE(s.url);
        EXPECT_EQ(s.probe.late, 0);
        if (s.probe.cancelled || s.request->isCancelled()) {
            EXPECT_EQ(s.probe.ends, 0);
        } else {
            EXPECT_EQ(s.probe.ends, 1);
        }
    }
    engine::AutoreleasePool::instance().drain();
    for (const auto& s : sent) EXPECT_EQ(s->request->refCount(), 1) << s->url;  // workers let go
}

// One waiting (delegate, URL) pair of the download test.
struct Ticket {
    std::string url;
    const Kind* kind = nullptr;
    int tag = 0;
    bool added = false, cancelled = false;
    int calls = 0, late = 0, tagSeen = -1;
    std::string what, savePath;

    bool waiting() const { return added && !cancelled && calls == 0; }
};

struct Watcher : ZRSupports::ZRDownloadManagerDelegate {
    std::vector<Ticket*> tickets;  // one or two URLs, never the same twice
    // Runs inside the call with its URL, to call back into the manager.
    std::function<void(const std::string&)> onTold;
    int stray = 0;

    void downloadDidFail(const std::string& url, int tag) override { told(url, "fail", "", tag); }
    void downloadDidFinish(const std::string& url, const std::string& path, int tag) override {
        told(url, "finish", path, tag);
    }
    void told(const std::string& url, const char* what, const std::string& path, int tag) {
        auto it = std::find_if(tickets.begin(), tickets.end(),
                               [&](const Ticket* t) { return t->url == url; });
        if (it == tickets.end()) {
            ++stray;
            return;
        }
        Ticket& t = **it;
        if (!t.waiting()) ++t.late;
        ++t.calls;
        t.what = what;
        t.savePath = path;
        t.tagSeen = tag;
        if (onTold) onTold(url);
    }
};

// Hundreds of delegates waiting on a few dozen URLs, added, added twice and cancelled (one
// URL or all of a delegate's) at random moments, also from inside another delegate's call
// while the same outcome is being handed out: each waiting delegate is told once, with the
// right outcome, and nobody after a cancel; only whole successful bodies are cached.
TEST_F(NetStressTest, DownloadsReachEveryWaitingDelegateOnce) {
    engine::Settings::instance().set("net.timeout", "5");
    ZRDownloadManager* manager = ZRDownloadManager::shareManager();
    const int kUrls = 60, kWatchers = 160;
    std::vector<Kind> safe;
    for (const Kind& k : kinds())
        if (!k.stalls) safe.push_back(k);
    std::vector<std::string> urls;
    std::vector<const Kind*> urlKind;
    for (int i = 0; i < kUrls; ++i) {
        urlKind.push_back(&safe[i % safe.size()]);
        urls.push_back(urlFor(*urlKind.back(), 1000 + i));
    }
    std::vector<std::unique_ptr<Ticket>> tickets;
    std::vector<std::unique_ptr<Watcher>> watchers;
    for (int w = 0; w < kWatchers; ++w) {
        auto watcher = std::make_unique<Watcher>();
        int first = pick(kUrls);
        for (int u : {first, pick(2) ? (first + 1 + pick(kUrls - 1)) % kUrls : -1}) {
            if (u < 0) continue;
            tickets.push_back(std::make_unique<Ticket>());
            tickets.back()->url = urls[u];
            tickets.back()->kind = urlKind[u];
            tickets.back()->tag = u;
            watcher->tickets.push_back(tickets.back().get());
        }
        watchers.push_back(std::move(watcher));
    }
    auto ownerOf = [&](const Ticket* t) -> Watcher* {
        for (auto& w : watchers)
            if (std::find(w->tickets.begin(), w->tickets.end(), t) != w->tickets.end())
                return w.get();
        return nullptr;
    };
    std::vector<Ticket*> unsent;
    for (auto& t : tickets) unsent.push_back(t.get());
    // A waiting ticket, of one URL when given.
    auto randomWaiting = [&](const std::string* url = nullptr) -> Ticket* {
        std::vector<Ticket*> waiting;
        for (auto& t : tickets)
            if (t->waiting() && (!url || t->url == *url)) waiting.push_back(t.get());
        return waiting.empty() ? nullptr : waiting[pick(waiting.size())];
    };

    auto cancelAllOf = [&](Watcher* w) {
        for (Ticket* t : w->tickets)
            if (t->waiting()) t->cancelled = true;
        manager->cancelDelegate(w);
    };
    // A duplicate add is only made outside a hand-out: inside one, a delegate not told yet
    // is no longer held by the manager, and adding it again is a new download.
    auto act = [&](bool insideCall) {
        int what = pick(10);
        if (what < 5 && !unsent.empty() && ZRHttpRequest::liveWorkerCount() < kMaxInFlight) {
            size_t i = pick(unsent.size());
            Ticket* t = unsent[i];
            unsent[i] = unsent.back();
            unsent.pop_back();
            t->added = true;
            manager->addDownloadURL(ownerOf(t), t->url, "", t->tag);
        } else if (what == 5 && !insideCall) {
            if (Ticket* t = randomWaiting())
                manager->addDownloadURL(ownerOf(t), t->url, "", t->tag);
        } else if (what == 6 || what == 7) {
            if (Ticket* t = randomWaiting()) {
                t->cancelled = true;
                manager->cancelDelegateForURL(ownerOf(t), t->url);
            }
        } else if (what == 8) {
            cancelAllOf(watchers[pick(watchers.size())].get());
        }
    };
    // Inside a call: cancel one still waiting for the same outcome (later in the same
    // hand-out, most likely), or do anything a caller may do.
    for (auto& w : watchers)
        w->onTold = [&](const std::string& url) {
            int what = pick(3);
            Ticket* t = what == 0 ? randomWaiting(&url) : nullptr;
            if (t && pick(2)) {
                t->cancelled = true;
                manager->cancelDelegateForURL(ownerOf(t), url);
            } else if (t) {
                cancelAllOf(ownerOf(t));
            } else if (what == 1) {
                act(true);
            }
        };
    auto settled = [&] {
        if (!unsent.empty() || ZRHttpRequest::liveWorkerCount() > 0) return false;
        for (const std::string& url : urls)
            if (manager->isDownloading(url)) return false;
        return std::none_of(tickets.begin(), tickets.end(),
                            [](const auto& t) { return t->waiting(); });
    };

    const auto deadline = Clock::now() + kSettleLimit;
    // Random adds, repeats and cancels until every ticket is sent; then the rest play out, so
    // some downloads finish however slow the machine is.
    while (!settled()) {
        ASSERT_LT(Clock::now(), deadline) << "the downloads did not settle";
        if (!unsent.empty())
            for (int k = 0; k < 4; ++k) act(false);
        frame();
    }
    pumpFrames();

    int finished = 0, failed = 0, cancelled = 0;
    std::vector<bool> cachedOk(kUrls, false);
    for (const auto& w : watchers) EXPECT_EQ(w->stray, 0);
    for (const auto& t : tickets) {
        SCOPED_TRACE(t->url);
        EXPECT_EQ(t->late, 0);
        if (t->cancelled) {
            ++cancelled;
            EXPECT_EQ(t->calls, 0);
            continue;
        }
        ASSERT_EQ(t->calls, 1);
        EXPECT_EQ(t->what, t->kind->ok ? "finish" : "fail");
        EXPECT_EQ(t->tagSeen, t->tag);
        if (t->what == "finish") {
            ++finished;
            EXPECT_EQ(t->savePath, ZRCacheManager::shareManager()->fullFilePathForURL(t->url));
            cachedOk[t->tag] = true;
        } else {
            ++failed;
        }
    }
    for (int u = 0; u < kUrls; ++u) {
        SCOPED_TRACE(urls[u]);
        std::string path = ZRCacheManager::shareManager()->fullFilePathForURL(urls[u]);
        if (!urlKind[u]->ok) {
            EXPECT_FALSE(fs::exists(path));
        } else if (cachedOk[u] || fs::exists(path)) {
            EXPECT_EQ(readFile(path), urlKind[u]->body);
        }
    }
    for (const std::string& name : filesIn(writable_))
        EXPECT_EQ(name.size(), 32u) << "not a cache file: " << name;
    EXPECT_GT(finished, 0);
    EXPECT_GT(failed, 0);
    EXPECT_GT(cancelled, 0);

    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
    ZRHttpRequest::shutdown();
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
}

}  // namespace
