#include "net/LocalServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace velmo::test {

namespace {

// A TCP socket bound to 127.0.0.1 on an ephemeral port; returns the descriptor and port.
std::pair<int, int> BindLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("socket");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    return {fd, ntohs(addr.sin_port)};
}

// True when `bytes` hold a whole request: the header block and as many body bytes as its
// Content-Length announces.
bool RequestComplete(const std::string& bytes) {
    const std::size_t headerEnd = bytes.find("\r\n\r\n");
    if (headerEnd == std::string::npos)
        return false;
    std::size_t length = 0;
    const std::size_t field = bytes.find("Content-Length: ");
    if (field != std::string::npos && field < headerEnd)
        length = std::stoul(bytes.substr(field + 16));
    return bytes.size() >= headerEnd + 4 + length;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1;
}

}  // namespace

std::string SeenRequest::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

TestHttpServer::TestHttpServer() {
    // After routing, so that the body has been read; it runs for unrouted requests too.
    server_.set_post_routing_handler([this](const httplib::Request& req, httplib::Response&) {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.target, req.version, req.headers, req.body});
    });
}

TestHttpServer::~TestHttpServer() {
    server_.stop();
    if (thread_.joinable())
        thread_.join();
}

void TestHttpServer::start() {
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("cannot bind the test server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // stop() does nothing to a server that is not running yet, so a test that ends at once
    // would wait for ever in the destructor's join.
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestHttpServer::host() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::vector<SeenRequest> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

SilentListener::SilentListener() {
    std::tie(fd_, port_) = BindLoopback();
    ::listen(fd_, 16);
}

SilentListener::~SilentListener() {
    ::close(fd_);
}

RawCapture::RawCapture(std::string reply) : reply_(std::move(reply)) {
    std::tie(fd_, port_) = BindLoopback();
    ::listen(fd_, 4);
    thread_ = std::thread([this] { serveOne(); });
}

RawCapture::~RawCapture() {
    if (thread_.joinable())
        thread_.join();
    ::close(fd_);
}

std::string RawCapture::received() {
    if (thread_.joinable())
        thread_.join();
    return received_;
}

void RawCapture::serveOne() {
    constexpr int kAcceptWaitMs = 5000;
    constexpr int kSilenceMs = 300;
    if (!WaitReadable(fd_, kAcceptWaitMs))
        return;
    const int conn = ::accept(fd_, nullptr, nullptr);
    if (conn < 0)
        return;
    char buf[4096];
    while (!RequestComplete(received_) && WaitReadable(conn, kSilenceMs)) {
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        received_.append(buf, static_cast<std::size_t>(n));
    }
    (void)::send(conn, reply_.data(), reply_.size(), MSG_NOSIGNAL);
    ::close(conn);
}

int UnusedPort() {
    auto [fd, port] = BindLoopback();
    ::close(fd);
    return port;
}

void BypassProxiesForLocalhost() {
    ::setenv("no_proxy", "127.0.0.1,localhost", 1);
    ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
}

}  // namespace velmo::test
