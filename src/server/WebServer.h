#pragma once
// The product web server: the player's paths, the JSON API and the audio files over one
// catalogue store, with a log line per request on standard error.

#include <memory>
#include <string>

#include "server/CatalogueStore.h"
#include "server/Routes.h"

namespace velmo::server {

class WebServer {
  public:
    WebServer(CatalogueStore& store, ServerOptions options);
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Opens the listening socket; port 0 takes a free one. The bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; false when the socket was not bound.
    bool Run();
    // Ends Run from any thread (a signal watcher, a test); requests in flight finish.
    void Stop();
    // Whether Run has begun accepting.
    bool IsRunning() const;
    void SetLogging(bool on);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The update version number of this build: the four parts of the version written one
// after the other ("1.0.0.1" gives "1001"), as the player compares them.
std::string BuildVersionNumber();

}  // namespace velmo::server
