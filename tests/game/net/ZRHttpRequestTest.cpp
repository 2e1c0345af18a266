#include <chrono>

#include "engine/core/RefPtr.h"
#include "game/net/ZRUrlEncoding.h"
#include "tests/game/net/NetTestSupport.h"

using namespace nettest;
using ZRSupports::ZRHttpRequest;
using ZRSupports::ZRUrlEncoding;

namespace {

class ZRHttpRequestTest : public NetTest {
protected:
    engine::RefPtr<ZRHttpRequest> make(const std::string& url, RecordingRequestDelegate* d) {
        engine::RefPtr<ZRHttpRequest> r = ZRHttpRequest::requestWithURL(url, d);
        r->setTimeoutMs(3000);  // a safety net; no case below should come near it
        return r;
    }
    void runToEnd(ZRHttpRequest* r, RecordingRequestDelegate& d) {
        r->sendRequest();
        ASSERT_TRUE(pumpUntil([&] { return d.ended(); })) << r->getRequestURL();
        pumpFrames(2);
    }
};

struct BodyCase {
    const char* path;
    std::string body;
};

TEST_F(ZRHttpRequestTest, GetDeliversTheBodyInMemoryAfterStarted) {
    const BodyCase cases[] = {
        {"/body", "hello, body"},
        {"/hop", "hello, body"},  // one redirect is followed
        {"/chain/3", "hello, body"},
        {"/chain/10", "hello, body"},  // the most that is followed
        {"/chunked/3500", TestHttpServer::pattern(3500)},
    };
    for (const BodyCase& c : cases) {
        RecordingRequestDelegate d;
        auto r = make(server_.url(c.path), &d);
        runToEnd(r, d);
        EXPECT_EQ(d.count("finished"), 1) << c.path;
        EXPECT_EQ(d.count("failed"), 0) << c.path;
        EXPECT_EQ(d.calls.front(), "started") << c.path;
        EXPECT_EQ(d.calls.back(), "finished") << c.path;
        EXPECT_EQ(d.body, c.body) << c.path;
        EXPECT_EQ(r->getResponseCode(), 200) << c.path;
    }
}

TEST_F(ZRHttpRequestTest, GetToFileWritesOnlyTheFinalFile) {
    RecordingRequestDelegate d;
    auto r = make(server_.url("/data/70000"), &d);
    r->setFileSavePath((writable_ / "out.bin").string());
    runToEnd(r, d);
    EXPECT_EQ(d.count("finished"), 1);
    EXPECT_TRUE(r->getResponseData().empty());
    EXPECT_EQ(readFile(writable_ / "out.bin"), TestHttpServer::pattern(70000));
    EXPECT_EQ(filesIn(writable_), std::vector<std::string>{"out.bin"});
}

TEST_F(ZRHttpRequestTest, PostSendsEncodedNamesAndValues) {
    RecordingRequestDelegate d;
    auto r = make(server_.url("/echo"), &d);
    r->putPostField("a&admin=1", "x y&z");
    r->putPostField("name", "\xC3\xA9/+");
    EXPECT_EQ(r->getPostData(), "a%26admin%3D1=x%20y%26z&name=%C3%A9%2F%2B");
    r->setIsPostMethod(true);
    runToEnd(r, d);
    EXPECT_EQ(d.body, "POST a%26admin%3D1=x%20y%26z&name=%C3%A9%2F%2B");

    // The same fields without the post flag are not sent as a body.
    RecordingRequestDelegate g;
    auto get = make(server_.url("/echo"), &g);
    get->setPostData(r->getPostData());
    runToEnd(get, g);
    EXPECT_EQ(g.body, "GET ");
}

TEST_F(ZRHttpRequestTest, ProgressRisesToOneBeforeTheFinish) {
    RecordingRequestDelegate d;
    auto r = make(server_.url("/data/400000"), &d);
    runToEnd(r, d);
    ASSERT_FALSE(d.progress.empty());
    EXPECT_TRUE(std::is_sorted(d.progress.begin(), d.progress.end()));
    EXPECT_DOUBLE_EQ(d.progress.back(), 1.0);
    EXPECT_DOUBLE_EQ(r->getCurrentProgress(), 1.0);
    auto lastProgress = std::find(d.calls.rbegin(), d.calls.rend(), "progress");
    EXPECT_EQ(lastProgress.base() - d.calls.begin() < static_cast<long>(d.calls.size()), true);
    EXPECT_EQ(d.calls.back(), "finished");
}

// Each transfer below must end in exactly one failure, to memory and to a file, and leave
// no file behind (no error page, no partial body).
TEST_F(ZRHttpRequestTest, FailingTransfersReportOnceAndLeaveNoFile) {
    struct FailCase {
        std::string url;
        int maxBody;
        const char* why;
    };
    const std::string https = "https://127.0.0.1:" + std::to_string(server_.port()) + "/body";
    const FailCase cases[] = {
        {server_.url("/loop"), 0, "redirect loop"},
        {server_.url("/tofile"), 0, "redirect to a file URL"},
        {server_.url("/chain/11"), 0, "more than ten redirects"},
        {server_.url("/error"), 0, "error status with a page"},
        {server_.url("/status/500"), 0, "server error with a page"},
        {server_.url("/reset"), 0, "connection reset mid-body"},
        {server_.url("/data/5000"), 1000, "declared length over the cap"},
        {server_.url("/chunked/5000"), 1000, "streamed body over the cap"},
        {https, 0, "TLS to a plain port"},
        {"file:///etc/hostname", 0, "file scheme"},
        {"ftp://127.0.0.1:" + std::to_string(server_.port()) + "/", 0, "ftp scheme"},
        {"http://127.0.0.1:1/", 0, "nothing listening"},
    };
    for (const FailCase& c : cases) {
        for (bool toFile : {false, true}) {
            RecordingRequestDelegate d;
            auto r = make(c.url, &d);
            if (c.maxBody) r->setMaxBodySize(static_cast<uint64_t>(c.maxBody));
            if (toFile) r->setFileSavePath((writable_ / "f.bin").string());
            runToEnd(r, d);
            EXPECT_EQ(d.count("failed"), 1) << c.why << " toFile=" << toFile;
            EXPECT_EQ(d.count("finished"), 0) << c.why << " toFile=" << toFile;
            EXPECT_TRUE(filesIn(writable_).empty()) << c.why << " toFile=" << toFile;
        }
    }
}

TEST_F(ZRHttpRequestTest, MaxBodySettingIsTheDefaultCap) {
    engine::Settings::instance().set("net.maxBodyBytes", "1000");
    RecordingRequestDelegate small, big;
    auto a = make(server_.url("/data/1000"), &small);
    auto b = make(server_.url("/data/1001"), &big);
    runToEnd(a, small);
    runToEnd(b, big);
    EXPECT_EQ(small.count("finished"), 1);
    EXPECT_EQ(big.count("failed"), 1);
}

TEST_F(ZRHttpRequestTest, StalledTransferEndsByTimeoutOrLowSpeed) {
    RecordingRequestDelegate timed;
    auto r = make(server_.url("/slow"), &timed);
    r->setTimeoutMs(100);
    r->setFileSavePath((writable_ / "slow.bin").string());
    runToEnd(r, timed);
    EXPECT_EQ(timed.count("failed"), 1);

    // No total limit at all: the low-speed abort still ends a stall (after one second).
    RecordingRequestDelegate stalled;
    auto s = make(server_.url("/slow"), &stalled);
    s->setTimeoutMs(0);
    s->setLowSpeedAbortMs(1000, 100);
    runToEnd(s, stalled);
    EXPECT_EQ(stalled.count("failed"), 1);
    EXPECT_TRUE(filesIn(writable_).empty());
}

// A request used directly ends by itself: it starts with the download manager's total limit,
// and the low-speed abort counts header bytes, so a server dripping its headers is given up.
TEST_F(ZRHttpRequestTest, EveryRequestEndsEvenWhenTheServerDripsItsHeaders) {
    RecordingRequestDelegate unused;
    engine::RefPtr<ZRHttpRequest> plain =
        ZRHttpRequest::requestWithURL(server_.url("/body"), &unused);
    EXPECT_EQ(plain->getTimeoutMs(), 60000u);
    EXPECT_EQ(plain->getTimeout(), 60u);

    // 50 bytes a second of headers against a limit of 1000 a second over 100 ms.
    RecordingRequestDelegate dripped;
    auto r = make(server_.url("/drip/20"), &dripped);
    r->setLowSpeedAbortMs(1000, 100);
    auto start = std::chrono::steady_clock::now();
    runToEnd(r, dripped);
    EXPECT_EQ(dripped.count("failed"), 1);
    EXPECT_EQ(dripped.count("finished"), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500))
        << "the low-speed abort, not the 3 s safety net, ended it";

    // A drip fast enough for the low-speed limit still ends at the total limit.
    RecordingRequestDelegate timed;
    auto t = make(server_.url("/drip/2"), &timed);
    t->setLowSpeedAbortMs(1, 100);
    t->setTimeoutMs(150);
    runToEnd(t, timed);
    EXPECT_EQ(timed.count("failed"), 1);
}

TEST_F(ZRHttpRequestTest, CancelMidTransferStopsCallsAndRemovesThePartialFile) {
    RecordingRequestDelegate d;
    auto r = make(server_.url("/slow"), &d);
    r->setFileSavePath((writable_ / "cancelled.bin").string());
    r->sendRequest();
    ASSERT_TRUE(
        pumpUntil([&] { return d.count("progress") > 0 && server_.openConnections() == 1; }));
    ASSERT_FALSE(filesIn(writable_).empty());  // the partial file exists while it runs
    r->cancelRequest();
    size_t callsAtCancel = d.calls.size();
    ZRHttpRequest::shutdown();
    pumpFrames();
    EXPECT_EQ(d.calls.size(), callsAtCancel);
    EXPECT_TRUE(filesIn(writable_).empty());
    EXPECT_TRUE(pumpUntil([&] { return server_.openConnections() == 0; }, 1000));
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(r->refCount(), 1);  // the worker's reference came back
}

TEST_F(ZRHttpRequestTest, CancelBeforeTheWorkerRunsGivesNoCall) {
    RecordingRequestDelegate d;
    auto r = make(server_.url("/body"), &d);
    r->sendRequest();
    r->cancelRequest();
    ZRHttpRequest::shutdown();
    pumpFrames();
    EXPECT_TRUE(d.calls.empty());
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(r->refCount(), 1);
}

// A send clears the progress at once and a refused one leaves it, which shows what a send
// did. A cancelled worker that has not ended yet still counts as running; it ends within
// moments, so a send right after the cancel may fairly find it gone, but over a few rounds
// one must be refused (a request that forgets its worker on cancel accepts every one).
TEST_F(ZRHttpRequestTest, SecondSendWhileRunningDoesNothing) {
    int refusedAfterCancel = 0;
    for (int round = 0; round < 5; ++round) {
        const std::string path = "/slow?twice=" + std::to_string(round);
        RecordingRequestDelegate d;
        auto r = make(server_.url(path), &d);
        r->sendRequest();
        ASSERT_TRUE(pumpUntil([&] { return r->getCurrentProgress() > 0; })) << path;
        r->sendRequest();  // stalled, not cancelled: surely still running
        EXPECT_GT(r->getCurrentProgress(), 0) << path;
        r->cancelRequest();
        r->sendRequest();
        if (r->getCurrentProgress() > 0) ++refusedAfterCancel;
        ZRHttpRequest::shutdown();
        pumpFrames();
        EXPECT_EQ(d.count("failed") + d.count("finished"), 0) << path;
        EXPECT_LE(server_.hits(path), 2) << path;

        // Once the worker has ended the request can be sent again.
        r->sendRequest();
        EXPECT_EQ(r->getCurrentProgress(), 0) << path;
        EXPECT_TRUE(pumpUntil([&] { return r->getCurrentProgress() > 0; })) << path;
        r->cancelRequest();
    }
    EXPECT_GT(refusedAfterCancel, 0);
}

TEST_F(ZRHttpRequestTest, ShutdownCancelsAndWaitsForEveryWorker) {
    RecordingRequestDelegate d;
    std::vector<engine::RefPtr<ZRHttpRequest>> requests;
    for (int i = 0; i < 3; ++i) {
        requests.push_back(make(server_.url("/slow"), &d));
        requests.back()->setTimeoutMs(0);
        requests.back()->sendRequest();
    }
    ASSERT_TRUE(pumpUntil([&] { return server_.openConnections() == 3; }));
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 3);
    ZRHttpRequest::shutdown();
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
    pumpFrames();
    EXPECT_EQ(d.count("failed") + d.count("finished"), 0);
}

TEST_F(ZRHttpRequestTest, RequestWithoutDelegateIsNotSent) {
    engine::RefPtr<ZRHttpRequest> r = ZRHttpRequest::requestWithURL(server_.url("/body"), nullptr);
    r->sendRequest();
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
    pumpFrames();
    EXPECT_EQ(server_.hits("/body"), 0);
}

// Package files are served on the caller's thread before sendRequest returns; names that
// try to leave the package fail exactly like a missing file.
TEST_F(ZRHttpRequestTest, BundleUrlsStayInsideThePackage) {
    writeFile(package_ / "inside.txt", "inside");
    writeFile(package_ / "sub" / "inner.txt", "inner");
    writeFile(package_ / "empty.txt", "");
    writeFile(root_ / "outside.txt", "secret");
    const std::string outside = (root_ / "outside.txt").string();
    struct LocalCase {
        std::string url;
        const char* body;  // null: must fail
    };
    const LocalCase cases[] = {
        {"bundle://inside.txt", "inside"},       {"bundle://sub/inner.txt", "inner"},
        {"bundle://in%73ide.txt", "inside"},     {"bundle://empty.txt", nullptr},
        {"bundle://missing.txt", nullptr},       {"bundle://", nullptr},
        {"bundle://../outside.txt", nullptr},    {"bundle://sub/../../outside.txt", nullptr},
        {"bundle://" + outside, nullptr},        {"bundle://%2e%2e/outside.txt", nullptr},
        {"bundle://..%2foutside.txt", nullptr},  {"bundle://sub%2Finner.txt", nullptr},
        {"bundle://..%5Coutside.txt", nullptr},  {"bundle://sub\\..\\..\\outside.txt", nullptr},
        {"bundle://inside.txt%00.png", nullptr}, {"bundle://%2F" + outside.substr(1), nullptr},
    };
    for (const LocalCase& c : cases) {
        RecordingRequestDelegate d;
        auto r = make(c.url, &d);
        r->sendRequest();
        ASSERT_EQ(d.calls.size(), 1u) << c.url;  // no pumping: it answered at once
        EXPECT_EQ(d.calls[0], c.body ? "finished" : "failed") << c.url;
        EXPECT_EQ(r->getResponseData(), c.body ? c.body : "") << c.url;
    }
    EXPECT_EQ(ZRHttpRequest::liveWorkerCount(), 0);
}

TEST_F(ZRHttpRequestTest, BundleUrlWithSavePathWritesTheFile) {
    writeFile(package_ / "inside.txt", "inside");
    RecordingRequestDelegate d;
    auto r = make("bundle://inside.txt", &d);
    r->setFileSavePath((writable_ / "copy.txt").string());
    r->sendRequest();
    ASSERT_EQ(d.calls, std::vector<std::string>{"finished"});
    EXPECT_TRUE(r->getResponseData().empty());
    EXPECT_EQ(readFile(writable_ / "copy.txt"), "inside");
}

TEST(ZRHttpRequestNames, LocalPrefixIsRecognised) {
    const std::pair<const char*, bool> cases[] = {
        {"bundle://a.png", true},  {"bundle://", true},         {"bundle:/a.png", false},
        {"BUNDLE://a.png", false}, {"http://bundle://", false}, {"", false},
    };
    for (const auto& [url, local] : cases)
        EXPECT_EQ(ZRHttpRequest::isLocalNetworkUrl(url), local) << url;
    EXPECT_EQ(ZRHttpRequest::localNetworkFile("bundle://Kipzo/a.png"), "Kipzo/a.png");
}

TEST(ZRUrlEncodingTest, EncodesAndDecodesWholeStrings) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"plain-._~AZaz09", "plain-._~AZaz09"},
        {"a b&c=d/e?f#g%", "a%20b%26c%3Dd%2Fe%3Ff%23g%25"},
        {"\xC3\xA9+", "%C3%A9%2B"},
        {std::string("a\0b", 3), "a%00b"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(ZRUrlEncoding::encoding(plain), encoded);
        EXPECT_EQ(ZRUrlEncoding::decoding(encoded), plain);
    }
    EXPECT_EQ(ZRUrlEncoding::decoding("%41%zz%4"), "A%zz%4");  // malformed escapes stay
}

}  // namespace
