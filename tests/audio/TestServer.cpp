#include "audio/TestServer.h"

#include <chrono>
#include <stdexcept>

namespace velmo::test {

TestServer::TestServer() = default;

TestServer::~TestServer() {
    released_ = true;
    server_.stop();
    if (thread_.joinable())
        thread_.join();
}

void TestServer::start() {
    // One request per connection: a reply without a length ends when the server closes.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("cannot bind the test server");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace velmo::test
