#pragma once
// A small HTTP server on localhost for the stream tests, on a thread of its own.

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace velmo::test {

class TestServer {
  public:
    TestServer();
    ~TestServer();
    httplib::Server& routes() { return server_; }
    // Starts listening; call after adding the routes.
    void start();
    std::string url(const std::string& path) const;
    // Routes that hold their reply wait until this turns true (set on destruction).
    const std::atomic<bool>& released() const { return released_; }
    void release() { released_ = true; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> released_{false};
};

}  // namespace velmo::test
