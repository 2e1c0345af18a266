/*
 * Runs a loopback HTTP server whose reply depends on the request path. One thread polls the
 * listening socket and starts a thread per connection; that thread parses one request, counts it,
 * sends the canned reply and closes the socket. Two mutexes split the shared state: one covers the
 * worker list, the other the hit counts and registered bodies, so a test can read counts while
 * replies are still being sent. Reads and pauses are short polls under a deadline, which lets the
 * destructor join the threads instead of hanging on a quiet client.
 */
#include "tests/game/net/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
constexpr int kMaxConnections = 128;
// Ends a stall after four seconds, so a client without a timeout of its own still sees the
// connection close.
constexpr int kStallLimitMs = 4000;

bool sendAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        // send may take just part of the data, so the loop goes on from done. MSG_NOSIGNAL turns a
        // write to a closed connection into an error return; without it SIGPIPE would end the test
        // process.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Each line in extraHeaders must bring its own CRLF, because the blank line that ends the head is
// appended directly after it.
std::string response(int status, const std::string& reason, const std::string& body,
                     const std::string& extraHeaders = "") {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

std::string redirect(const std::string& location) {
    return response(302, "Found", "", "Location: " + location + "\r\n");
}

// Reads the head and a body of Content-Length bytes; false on a client that stays silent.
bool readRequest(int fd, std::string& method, std::string& target, std::string& body) {
    std::string data;
    size_t headEnd = std::string::npos;
    // One deadline covers the whole request, so a client that trickles bytes cannot extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    size_t wanted = 0;
    char buffer[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        // The 4 is the blank line after the head: with headEnd at 60 and a Content-Length of 5,
        // reading stops at 69 bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<size_t>(n));
        // A method starts with a capital letter, so anything else is refused at the first read
        // instead of after two seconds. data[0] exists because n is above zero here.
        if (!std::isupper(static_cast<unsigned char>(data[0]))) return false;  // not HTTP (TLS)
        if (headEnd == std::string::npos &&
            (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string head = data.substr(0, headEnd);
            // Header names ignore case. A copy is lowered, so the method and target cut from data
            // below keep theirs.
            for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            size_t at = head.find("content-length:");
            // 15 is the length of "content-length:"; strtoul skips the space after it. Without the
            // header, wanted stays 0 and the body is empty.
            if (at != std::string::npos) wanted = std::strtoul(head.c_str() + at + 15, nullptr, 10);
        }
    }
    // Just a missing head fails here. If time ran out with the head complete but the body short,
    // the request is accepted with the bytes that came.
    if (headEnd == std::string::npos) return false;
    size_t sp1 = data.find(' ');
    // "GET /hop HTTP/1.1" has spaces at 3 and 8, which gives the target four characters from 4,
    // "/hop".
    size_t sp2 = data.find(' ', sp1 + 1);
    if (sp1 == std::string::npos || sp2 == std::string::npos) return false;
    method = data.substr(0, sp1);
    target = data.substr(sp1 + 1, sp2 - sp1 - 1);
    body = data.substr(headEnd + 4, wanted);
    return true;
}
}  // namespace

TestHttpServer::TestHttpServer() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname below reads back which one.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        return;
    }
    // Set once the socket is listening and before the thread that polls it starts. On the failure
    // paths it stays -1, which is what ok() reports.
    listenFd_ = fd;
    port_ = ntohs(addr.sin_port);
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
    // The order matters: the flag ends the accept loop, joining that thread means no worker can be
    // added any more, and then the workers are joined.
    stop_ = true;
    if (acceptThread_.joinable()) acceptThread_.join();
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping moves the list nodes without relocating them, so the reference each running
        // worker holds to its own entry stays valid.
        workers.swap(workers_);
    }
    for (Worker& w : workers) w.thread.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

std::string TestHttpServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(port_) + pathAndQuery;
}

int TestHttpServer::hits(const std::string& pathAndQuery) const {
    std::lock_guard<std::mutex> lock(hitsMutex_);
    auto it = hits_.find(pathAndQuery);
    return it == hits_.end() ? 0 : it->second;
}

void TestHttpServer::setBody(const std::string& path, const std::string& body) {
    std::lock_guard<std::mutex> lock(hitsMutex_);
    // The key has no query, since serve() cuts the query off before the lookup. A second call for
    // a path replaces its body.
    bodies_[path] = body;
}

std::string TestHttpServer::pattern(size_t n) {
    std::string s(n, '\0');
    // The letters a to z repeat, so byte 26 is 'a' again and pattern(28) ends in "ab". A test can
    // rebuild the expected body from its length.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

void TestHttpServer::acceptLoop() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        reapEnded();
        // open_ is raised on this thread alone and workers just lower it, so the check cannot be
        // overtaken before the increment.
        if (open_ >= kMaxConnections) {
            ::close(fd);
            continue;
        }
        ++open_;
        std::lock_guard<std::mutex> lock(mutex_);
        Worker& w = workers_.emplace_back();
        // Capturing w by reference works because std::list keeps its elements in place while
        // others are added or removed.
        w.thread = std::thread([this, fd, &w] {
            serve(fd);
            ::close(fd);
            // Lowered after the close, so a count of zero means the server's sockets for those
            // connections are closed too.
            --open_;
            // Set last, so that joining an ended worker hardly waits.
            w.ended = true;
        });
    }
}

void TestHttpServer::reapEnded() {
    std::list<Worker> ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            // Taken before the splice, which moves this node to the other list; stepping on from
            // it afterwards would walk that list.
            auto next = std::next(it);
            if (it->ended) ended.splice(ended.end(), workers_, it);
            it = next;
        }
    }
    for (Worker& w : ended) w.thread.join();
}

// True means the full time passed with the client still there and the server running. A server
// stop also gives false, so callers skip the rest of their reply.
bool TestHttpServer::waitForHangUp(int fd, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1) > 0) {
            char c;
            // Stray bytes are read and dropped, otherwise poll would report them again at once.
            // Zero is an orderly close, a negative result an error.
            if (::recv(fd, &c, 1, 0) <= 0) return false;
        }
    }
    return !stop_;
}

// Sends the start of a long body, then waits until the client hangs up or the server stops.
void TestHttpServer::stall(int fd) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\nConnection: close\r\n\r\n";
    if (!sendAll(fd, head + pattern(16))) return;
    waitForHangUp(fd, kStallLimitMs);
}

void TestHttpServer::serve(int fd) {
    std::string method, target, body;
    if (!readRequest(fd, method, target, body)) {
        // A refused request gets here before the counting below, so it does not show in hits().
        sendAll(fd, response(400, "Bad Request", ""));
        return;
    }
    std::string path = target.substr(0, target.find('?'));
    std::string registered;
    bool isRegistered;
    {
        // The body is copied out under the lock and sent after it is released, so a slow client
        // does not block hits() or setBody(). Counting comes before the reply, so a client that
        // has its answer finds the request counted.
        std::lock_guard<std::mutex> lock(hitsMutex_);
        ++hits_[target];
        auto it = bodies_.find(path);
        isRegistered = it != bodies_.end();
        if (isRegistered) registered = it->second;
    }
    if (isRegistered) {
        sendAll(fd, response(200, "OK", registered));
    } else if (path == "/body") {
        sendAll(fd, response(200, "OK", "hello, body"));
    } else if (path.rfind("/data/", 0) == 0) {
        sendAll(fd, response(200, "OK", pattern(std::strtoul(path.c_str() + 6, nullptr, 10))));
    } else if (path.rfind("/chunked/", 0) == 0) {
        std::string data = pattern(std::strtoul(path.c_str() + 9, nullptr, 10));
        std::string out =
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // Each chunk is preceded by its size in hex: 2500 bytes go out as 3e8, 3e8 and 1f4. The
        // zero chunk after the loop marks the end, as no length is sent.
        for (size_t at = 0; at < data.size(); at += 1000) {
            std::string chunk = data.substr(at, 1000);
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
            out += size + chunk + "\r\n";
        }
        sendAll(fd, out + "0\r\n\r\n");
    } else if (path == "/slow") {
        stall(fd);
    } else if (path.rfind("/drip/", 0) == 0) {
        // The headers one byte every MS milliseconds, until the client hangs up.
        int ms = static_cast<int>(std::strtoul(path.c_str() + 6, nullptr, 10));
        // The padding makes the head over 4000 bytes long, so at 20 ms a byte it would take more
        // than 80 seconds.
        std::string head = "HTTP/1.1 200 OK\r\nX-Padding: " + std::string(4000, 'x') +
                           "\r\nContent-Length: 2\r\n\r\nok";
        for (char c : head)
            if (!sendAll(fd, std::string(1, c)) || !waitForHangUp(fd, ms)) return;
    } else if (path == "/loop") {
        sendAll(fd, redirect("/loop"));
    } else if (path == "/hop") {
        sendAll(fd, redirect("/body"));
    } else if (path.rfind("/chain/", 0) == 0) {
        // /chain/3 redirects to 2, 1 and 0, and 0 answers: three redirects. What follows the path
        // in the target is the query, which is passed on.
        unsigned long left = std::strtoul(path.c_str() + 7, nullptr, 10);
        if (left == 0)
            sendAll(fd, response(200, "OK", "hello, body"));
        else
            sendAll(fd, redirect(url("/chain/" + std::to_string(left - 1) +
                                     target.substr(path.size()))));
    } else if (path.rfind("/delay/", 0) == 0) {
        if (waitForHangUp(fd, static_cast<int>(std::strtoul(path.c_str() + 7, nullptr, 10))))
            sendAll(fd, response(200, "OK", pattern(2000)));
    } else if (path.rfind("/status/", 0) == 0) {
        int status = static_cast<int>(std::strtol(path.c_str() + 8, nullptr, 10));
        sendAll(fd,
                response(status, "Status", "<html>status " + std::to_string(status) + "</html>"));
    } else if (path == "/reset") {
        // Part of the body, a moment for the client to take it in, then a reset (RST) instead
        // of an orderly close.
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10000\r\nConnection: close\r\n\r\n";
        if (!sendAll(fd, head + pattern(500)) || !waitForHangUp(fd, 5)) return;
        // Lingering for zero seconds takes effect at the close that follows serve(), which then
        // drops the connection with a reset.
        linger hard{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    } else if (path == "/tofile") {
        sendAll(fd, redirect("file:///etc/hostname"));
    } else if (path == "/error") {
        sendAll(fd, response(404, "Not Found", "<html>no such page</html>"));
    } else if (path == "/echo") {
        sendAll(fd, response(200, "OK", method + " " + body));
    } else {
        sendAll(fd, response(404, "Not Found", ""));
    }
}
