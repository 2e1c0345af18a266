#pragma once

#include <atomic>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for the network tests. Each
// connection is answered on a thread of its own and closed; stalled answers end by themselves
// after a few seconds at most, and the destructor stops everything. Up to 128 connections are
// served at once; threads of ended connections are joined as new ones arrive.
//
// Paths: /body, /data/N (N bytes with a length), /chunked/N (N bytes, no length), /slow (a
// length of 100000, 16 bytes, then a stall), /delay/MS (pattern(2000) after MS milliseconds),
// /drip/MS (the headers one byte every MS milliseconds), /loop (redirects to itself), /hop
// (redirects to /body), /chain/N (N absolute redirects, then /body's answer), /tofile (redirects to
// a file URL), /error (404 with a page), /status/N (status N with a page), /reset (a length of
// 10000, 500 bytes, then a connection reset), /echo (the method and the request body). A query
// string is ignored for routing but counted with the path, and kept on each /chain hop.
class TestHttpServer {
public:
    TestHttpServer();
    ~TestHttpServer();

    bool ok() const { return listenFd_ >= 0; }
    int port() const { return port_; }
    std::string url(const std::string& pathAndQuery) const;
    // Requests seen for a path with its query.
    int hits(const std::string& pathAndQuery) const;
    // Connections whose answer has not ended yet.
    int openConnections() const { return open_.load(); }

    // Serves these bytes at the path (checked before the built-in paths).
    void setBody(const std::string& path, const std::string& body);

    static std::string pattern(size_t n);

private:
    void acceptLoop();
    void serve(int fd);
    void stall(int fd);
    // Waits up to ms, or less when the client hangs up; false when it hung up.
    bool waitForHangUp(int fd, int ms);
    void reapEnded();

    struct Worker {
        std::thread thread;
        std::atomic<bool> ended{false};
    };

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> open_{0};
    std::thread acceptThread_;
    std::mutex mutex_;
    std::list<Worker> workers_;
    mutable std::mutex hitsMutex_;
    std::map<std::string, int> hits_;
    std::map<std::string, std::string> bodies_;
};
