#pragma once
// Real servers on 127.0.0.1 for the request tests: an HTTP server that records what it
// receives, a listener that accepts connections and never answers, and a port nobody
// listens on.

#include <httplib.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmo::test {

// What a request looked like on the server's side.
struct SeenRequest {
    std::string method;
    std::string target;   // as on the request line, query included
    std::string version;  // "HTTP/1.0" or "HTTP/1.1"
    httplib::Headers headers;
    std::string body;

    std::string requestLine() const { return method + " " + target + " " + version; }
    std::string header(const std::string& name) const;
    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
};

// An HTTP server on an ephemeral port. Register handlers on server() before start();
// every request is recorded once its handler has run.
class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    httplib::Server& server() { return server_; }
    void start();
    // "127.0.0.1:<port>"
    std::string host() const;
    std::string url(const std::string& path) const { return "http://" + host() + path; }
    std::vector<SeenRequest> requests() const;

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// Listens on an ephemeral port but never accepts: connections complete in the kernel's
// backlog and then hear nothing, like a server that hangs.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Accepts one connection and records the raw bytes the client sends (until a complete
// HTTP request has arrived or the client falls silent), answers with `reply` and closes.
// Shows what no HTTP server library reports: the exact request line and header bytes,
// or that a client opened TLS.
class RawCapture {
  public:
    explicit RawCapture(std::string reply);
    ~RawCapture();
    RawCapture(const RawCapture&) = delete;
    RawCapture& operator=(const RawCapture&) = delete;
    int port() const { return port_; }
    // Waits until the connection is over and returns what arrived.
    std::string received();

  private:
    void serveOne();

    int fd_ = -1;
    int port_ = 0;
    std::string reply_;
    std::string received_;
    std::thread thread_;
};

// A port that was free a moment ago and has no listener: connecting is refused.
int UnusedPort();

// Keeps a proxy from the developer's environment out of requests to 127.0.0.1.
void BypassProxiesForLocalhost();

}  // namespace velmo::test
