#include "server/WebServer.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include <sys/socket.h>

#include "Version.h"

namespace velmo::server {

namespace {

// Blocking connections each hold a thread; the player opens a few at a time, and the
// start page's browser a handful more.
constexpr std::size_t kRequestThreads = 32;
constexpr std::size_t kLargestBody = 64 * 1024;
constexpr int kAcceptQueue = 1024;

thread_local std::chrono::steady_clock::time_point requestStart;

// Paths are written as they came, but a control byte or quote in one cannot forge lines.
std::string PrintablePath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool IsPlainHost(const std::string& host) {
    if (host.empty() || host.size() > 255)
        return false;
    for (char c : host) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                        (c >= 'A' && c <= 'Z') || c == '.' || c == '-' || c == ':' || c == '[' ||
                        c == ']';
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

std::string PublicHost(const httplib::Request& request, const ServerContext& context) {
    const std::string host = request.get_header_value("Host");
    return IsPlainHost(host) ? host : context.listenHost;
}

std::string BuildVersionNumber() {
    std::string digits;
    for (char c : std::string(VELMO_VERSION))
        if (c != '.')
            digits += c;
    return digits;
}

struct WebServer::Impl {
    Impl(CatalogueStore& store, ServerOptions options) : context{store, std::move(options), {}} {}
    ServerContext context;
    httplib::Server http;
    std::atomic<bool> logging{true};
    bool bound = false;
    int listeningSocket = -1;
};

WebServer::WebServer(CatalogueStore& store, ServerOptions options)
    : impl_(std::make_unique<Impl>(store, std::move(options))) {
    httplib::Server& http = impl_->http;
    // The HTTP layer takes ownership of the queue it is handed.
    http.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
    http.set_payload_max_length(kLargestBody);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.set_keep_alive_timeout(2);
    // Replies go out in pieces (headers, then body); without this a kept-alive client waits
    // on delayed acknowledgements for tens of milliseconds per request.
    http.set_tcp_nodelay(true);
    http.set_socket_options([this](int socket) {
        httplib::default_socket_options(socket);
        impl_->listeningSocket = socket;
    });
    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        if (!impl_->logging)
            return;
        const double ms = std::chrono::duration<double, std::milli>(
                              std::chrono::steady_clock::now() - requestStart)
                              .count();
        std::fprintf(stderr, "%s \"%s\" %d %.1f ms\n", req.method.c_str(),
                     PrintablePath(req.path).c_str(), res.status, ms);
    });
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr error) {
            try {
                if (error)
                    std::rethrow_exception(error);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "velmo-server: request failed: %s\n", e.what());
            } catch (...) {
            }
            res.status = 500;
            res.set_content("{\"error\":\"服务器出错，请稍后再试。\"}",
                            "application/json; charset=utf-8");
        });
    AddPlayerRoutes(http, impl_->context);
    AddApiRoutes(http, impl_->context);
    AddMediaRoute(http, impl_->context);
}

WebServer::~WebServer() {
    Stop();
}

int WebServer::Bind(const std::string& host, int port) {
    int bound = -1;
    if (port == 0)
        bound = impl_->http.bind_to_any_port(host);
    else if (impl_->http.bind_to_port(host, port))
        bound = port;
    if (bound > 0) {
        impl_->bound = true;
        // The HTTP layer queues only 5 connections that wait to be accepted; a burst of
        // clients beyond that would wait seconds for their connection to be retried.
        ::listen(impl_->listeningSocket, kAcceptQueue);
        const bool v6 = host.find(':') != std::string::npos;
        impl_->context.listenHost = (v6 ? "[" + host + "]" : host) + ":" + std::to_string(bound);
    }
    return bound;
}

bool WebServer::Run() {
    return impl_->bound && impl_->http.listen_after_bind();
}

void WebServer::Stop() {
    impl_->http.stop();
}

bool WebServer::IsRunning() const {
    return impl_->http.is_running();
}

void WebServer::SetLogging(bool on) {
    impl_->logging = on;
}

}  // namespace velmo::server
