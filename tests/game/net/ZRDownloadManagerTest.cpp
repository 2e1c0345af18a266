/*
 * Runs the download manager against the local server and checks which delegates are told what, and
 * which files are left in the cache. Recording delegates note each call; a test pumps until the
 * awaited outcome arrives, and several then pump further frames so that a late or repeated call
 * would show. Refused save paths and package files are the exception: they must answer before
 * addDownloadURL returns, so those tests check without pumping.
 */
#include "tests/game/net/NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRCacheManager;
using ZRSupports::ZRDownloadManager;

namespace {

// One delegate call as it arrived. savePath is empty for a failure, since that call carries no
// path.
struct Outcome {
    std::string what, url, savePath;
    int tag;
};

struct RecordingDownloadDelegate : ZRSupports::ZRDownloadManagerDelegate {
    std::vector<Outcome> outcomes;
    std::function<void()> onOutcome;  // runs inside the call, to call back into the manager

    void downloadDidFail(const std::string& url, int tag) override {
        outcomes.push_back({"fail", url, "", tag});
        // Runs after the push, so the hook already finds this outcome in the list.
        if (onOutcome) onOutcome();
    }
    void downloadDidFinish(const std::string& url, const std::string& savePath, int tag) override {
        outcomes.push_back({"finish", url, savePath, tag});
        if (onOutcome) onOutcome();
    }
};

class ZRDownloadManagerTest : public NetTest {
protected:
    ZRDownloadManager* manager() { return ZRDownloadManager::shareManager(); }
    std::string cachePath(const std::string& url) {
        // Asks the cache manager for the path, so the tests follow its naming and do not repeat
        // it.
        return ZRCacheManager::shareManager()->fullFilePathForURL(url);
    }
};

TEST_F(ZRDownloadManagerTest, TwoDelegatesShareOneRequest) {
    const std::string url = server_.url("/data/3000?fan");
    RecordingDownloadDelegate a, b;
    manager()->addDownloadURL(&a, url, "", 7);
    // Joins the request already started with 7, so b is told 7 as well and its own 9 is not
    // reported.
    manager()->addDownloadURL(&b, url, "", 9);
    manager()->addDownloadURL(&a, url, "", 7);  // held once per URL
    EXPECT_TRUE(manager()->isDownloading(url));
    ASSERT_TRUE(pumpUntil([&] { return !a.outcomes.empty() && !b.outcomes.empty(); }));
    pumpFrames();
    // Three adds, one request: the later two joined the first.
    EXPECT_EQ(server_.hits("/data/3000?fan"), 1);
    for (RecordingDownloadDelegate* d : {&a, &b}) {
        ASSERT_EQ(d->outcomes.size(), 1u);
        EXPECT_EQ(d->outcomes[0].what, "finish");
        EXPECT_EQ(d->outcomes[0].url, url);
        EXPECT_EQ(d->outcomes[0].savePath, cachePath(url));
        EXPECT_EQ(d->outcomes[0].tag, 7);  // the tag the request was started with
    }
    EXPECT_EQ(readFile(cachePath(url)), TestHttpServer::pattern(3000));
    EXPECT_FALSE(manager()->isDownloading(url));
}

// An error page or a broken body is a failure for every waiting delegate, once: nothing is
// cached, and a copy cached earlier stays as it was.
TEST_F(ZRDownloadManagerTest, FailureReachesEveryDelegateAndCachesNothing) {
    // The first two send a complete page with an error status; /reset promises 10000 bytes and
    // breaks off after 500.
    for (const char* path : {"/error", "/status/500", "/reset"}) {
        const std::string url = server_.url(path);
        RecordingDownloadDelegate a, b;
        manager()->addDownloadURL(&a, url, "", 1);
        manager()->addDownloadURL(&b, url, "", 1);
        ASSERT_TRUE(pumpUntil([&] { return !a.outcomes.empty() && !b.outcomes.empty(); })) << path;
        pumpFrames();
        for (RecordingDownloadDelegate* d : {&a, &b}) {
            ASSERT_EQ(d->outcomes.size(), 1u) << path;
            EXPECT_EQ(d->outcomes[0].what, "fail") << path;
        }
        // The whole folder is checked, so a partial file left under another name would fail this
        // too.
        EXPECT_TRUE(filesIn(writable_).empty()) << path;
    }

    // The query gives this URL a cache key of its own, while the server still routes it to
    // /status/500.
    const std::string url = server_.url("/status/500?cached");
    // Must be in place before the download starts. The failure below also shows that a cached copy
    // does not stop the manager from asking the server.
    writeFile(cachePath(url), "earlier copy");
    RecordingDownloadDelegate c;
    manager()->addDownloadURL(&c, url, "", 1);
    ASSERT_TRUE(pumpUntil([&] { return !c.outcomes.empty(); }));
    EXPECT_EQ(c.outcomes[0].what, "fail");
    EXPECT_EQ(readFile(cachePath(url)), "earlier copy");
    EXPECT_EQ(filesIn(writable_).size(), 1u);
}

TEST_F(ZRDownloadManagerTest, CancellingOneOfTwoKeepsTheDownload) {
    const std::string url = server_.url("/data/2000?keep");
    RecordingDownloadDelegate a, b;
    manager()->addDownloadURL(&a, url, "", 0);
    manager()->addDownloadURL(&b, url, "", 0);
    // Removes a from the waiting delegates and nothing more; if the request stopped with it, b
    // would wait in vain.
    manager()->cancelDelegateForURL(&a, url);
    EXPECT_TRUE(manager()->isDownloading(url));
    ASSERT_TRUE(pumpUntil([&] { return !b.outcomes.empty(); }));
    pumpFrames();
    EXPECT_TRUE(a.outcomes.empty());
    EXPECT_EQ(b.outcomes[0].what, "finish");
}

TEST_F(ZRDownloadManagerTest, CancellingTheOnlyDelegateStopsTheRequest) {
    const std::string url = server_.url("/slow");
    RecordingDownloadDelegate a;
    manager()->addDownloadURL(&a, url, "", 0);
    // Waits for the server to hold the connection, so the cancel meets a running transfer and not
    // one that has yet to connect.
    ASSERT_TRUE(pumpUntil([&] { return server_.openConnections() == 1; }));
    manager()->cancelDelegate(&a);
    EXPECT_FALSE(manager()->isDownloading(url));
    // The server would end this stall by itself after four seconds, so the shorter limit shows
    // that the cancel closed the connection.
    EXPECT_TRUE(pumpUntil([&] { return server_.openConnections() == 0; }, 1000));
    EXPECT_TRUE(pumpUntil([] { return ZRSupports::ZRHttpRequest::liveWorkerCount() == 0; }, 1000));
    pumpFrames();
    EXPECT_TRUE(a.outcomes.empty());
    EXPECT_TRUE(filesIn(writable_).empty());
}

TEST_F(ZRDownloadManagerTest, SavePathMustBeABareNameInTheCache) {
    const std::string url = server_.url("/data/100?named");
    // Names that climb out, are absolute, enter a subfolder or hold a backslash. Each must be
    // refused before a request is sent.
    const std::string refused[] = {"../escape.bin", "/tmp/escape.bin", "sub/escape.bin", "..",
                                   "a\\b"};
    for (const std::string& path : refused) {
        RecordingDownloadDelegate d;
        manager()->addDownloadURL(&d, url, path, 3);
        // d is destroyed at the end of each round, so the refusal has to arrive inside the call
        // and leave nothing waiting for it.
        ASSERT_EQ(d.outcomes.size(), 1u) << path;  // at once
        EXPECT_EQ(d.outcomes[0].what, "fail") << path;
        EXPECT_FALSE(manager()->isDownloading(url)) << path;
    }
    RecordingDownloadDelegate named, full;
    manager()->addDownloadURL(&named, url, "picture.bin", 3);
    ASSERT_TRUE(pumpUntil([&] { return !named.outcomes.empty(); }));
    EXPECT_EQ(named.outcomes[0].savePath, writable_.string() + "/picture.bin");
    EXPECT_EQ(readFile(writable_ / "picture.bin"), TestHttpServer::pattern(100));
    // A full path is accepted when its folder is the cache folder itself.
    manager()->addDownloadURL(&full, url, writable_.string() + "/again.bin", 3);
    ASSERT_TRUE(pumpUntil([&] { return !full.outcomes.empty(); }));
    EXPECT_EQ(full.outcomes[0].what, "finish");
    // One hit each for the two accepted names: the five refusals sent nothing, and the second
    // download was not answered from the first one's file.
    EXPECT_EQ(server_.hits("/data/100?named"), 2);
}

// Delegates are called with no lock held and only while still waiting: one may cancel
// another during the same fan-out, or start a new download, without a deadlock.
TEST_F(ZRDownloadManagerTest, DelegatesMayCallBackIntoTheManager) {
    const std::string url = server_.url("/data/500?first");
    const std::string next = server_.url("/data/500?next");
    RecordingDownloadDelegate a, b;
    bool first = true;
    a.onOutcome = [&] {
        // Without this guard the outcome of the second download would start it again, and so on.
        if (!first) return;
        first = false;
        // Relies on a being told before b, the order they were added in. b is then cancelled while
        // its own call is still due, and must not get it.
        manager()->cancelDelegate(&b);
        manager()->addDownloadURL(&a, next, "", 2);
    };
    manager()->addDownloadURL(&a, url, "", 1);
    manager()->addDownloadURL(&b, url, "", 1);
    ASSERT_TRUE(pumpUntil([&] { return a.outcomes.size() == 2; }));
    pumpFrames();
    EXPECT_TRUE(b.outcomes.empty());
    EXPECT_EQ(a.outcomes[1].url, next);
    EXPECT_EQ(a.outcomes[1].what, "finish");
}

// A package file answers inside addDownloadURL; the report comes back into the manager on
// the same thread and the file lands at the cache path.
TEST_F(ZRDownloadManagerTest, BundleUrlIsCopiedIntoTheCacheAtOnce) {
    writeFile(package_ / "local.txt", "from the package");
    RecordingDownloadDelegate a;
    manager()->addDownloadURL(&a, "bundle://local.txt", "", 4);
    // No pumping before this check: the outcome must already be recorded when addDownloadURL
    // returns.
    ASSERT_EQ(a.outcomes.size(), 1u);
    EXPECT_EQ(a.outcomes[0].what, "finish");
    EXPECT_EQ(readFile(cachePath("bundle://local.txt")), "from the package");
    // The entry has to be gone as well, although the report came back while the add was still in
    // progress.
    EXPECT_FALSE(manager()->isDownloading("bundle://local.txt"));
}

}  // namespace
