// libFuzzer entry: any bytes as a server's whole answer, over a loopback connection. The first
// byte picks a body in memory or a download to a file; the rest is what the server sends before
// it closes. Every request ends in exactly one finished or failed call, and a failed download
// leaves no file behind.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Settings.h"
#include "game/net/ZRHttpRequest.h"
#include "tests/fuzz/FuzzFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Answers every connection with the current answer bytes once the request has come in.
class LoopbackServer {
public:
    LoopbackServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            __builtin_trap();
        port_ = ntohs(addr.sin_port);
        std::thread([this] { run(); }).detach();  // lives as long as the process
    }
    int port() const { return port_; }
    void setAnswer(std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        answer_ = std::move(bytes);
    }

private:
    void run() {
        while (true) {
            int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            readRequest(client);
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                answer = answer_;
            }
            size_t sent = 0;
            while (sent < answer.size()) {
                ssize_t n =
                    ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }
    // Up to the blank line after the headers, or until the client goes quiet.
    static void readRequest(int client) {
        std::string seen;
        char buffer[2048];
        while (seen.find("\r\n\r\n") == std::string::npos && seen.size() < 65536) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) return;
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            seen.append(buffer, static_cast<size_t>(n));
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

struct Outcome : ZRSupports::ZRHttpRequestDelegate {
    int finished = 0, failed = 0;
    void requestDidFailed(ZRSupports::ZRHttpRequest*) override { ++failed; }
    void requestDidFinished(ZRSupports::ZRHttpRequest*) override { ++finished; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    static LoopbackServer* server = [] {
        // Redirects could lead off the loopback: none is followed here.
        engine::Settings::instance().set("net.maxRedirects", "0");
        return new LoopbackServer();
    }();
    if (size < 1) return 0;
    bool toFile = data[0] & 1;
    server->setAnswer(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

    const std::string folder = fuzz::scratchFolder() + "http/";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    Outcome outcome;
    engine::RefPtr<ZRSupports::ZRHttpRequest> request = ZRSupports::ZRHttpRequest::requestWithURL(
        "http://127.0.0.1:" + std::to_string(server->port()) + "/picture.png", &outcome);
    request->setTimeoutMs(3000);
    request->setLowSpeedAbortMs(1, 1000);
    if (toFile) request->setFileSavePath(folder + "picture.png");
    request->sendRequest();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (outcome.finished + outcome.failed == 0) {
        engine::MainThreadQueue::instance().drain();
        if (std::chrono::steady_clock::now() > deadline) __builtin_trap();  // never ended
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ZRSupports::ZRHttpRequest::shutdown();
    engine::MainThreadQueue::instance().drain();
    if (outcome.finished + outcome.failed != 1) __builtin_trap();
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++files;
    }
    if (files != (toFile && outcome.finished ? 1u : 0u)) __builtin_trap();
    engine::AutoreleasePool::instance().drain();
    return 0;
}
