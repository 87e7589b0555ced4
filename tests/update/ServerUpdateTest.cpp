// The product server's side of updating: the description names the installer and its
// signature, and the server can hand out the installer itself.

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "server/SqliteStore.h"
#include "server/WebServer.h"
#include "support/TempDir.h"

namespace velmo::server {
namespace {

class RunningServer {
  public:
    RunningServer(const std::string& db, ServerOptions options)
        : store_(db), server_(store_, std::move(options)) {
        server_.SetLogging(false);
        port_ = server_.Bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.Run(); });
        while (!server_.IsRunning())
            std::this_thread::yield();
    }
    ~RunningServer() {
        server_.Stop();
        thread_.join();
    }
    httplib::Result Get(const std::string& path) {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path.c_str());
    }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }

  private:
    SqliteStore store_;
    WebServer server_;
    int port_ = 0;
    std::thread thread_;
};

TEST(ServerUpdate, DescriptionNamesTheServedInstallerAndItsSignature) {
    test::TempDir dir;
    const std::string installer(300'000, 'i');
    dir.write("velmo-2.run", installer);
    RunningServer server(dir.file("db"),
                         ServerOptions{"9999", "", "c2lnbmF0dXJl", dir.file("velmo-2.run")});

    const auto description = server.Get("/soft/update.xml");
    ASSERT_TRUE(description);
    EXPECT_NE(description->body.find("<file value=\"http://" + server.host() +
                                     "/soft/velmo-2.run\" sig=\"c2lnbmF0dXJl\"/>"),
              std::string::npos)
        << description->body;

    const auto file = server.Get("/soft/velmo-2.run");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, installer);
    const auto other = server.Get("/soft/velmo-1.run");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST(ServerUpdate, WithoutSignatureTheDescriptionHasNoSigAndNoInstallerIsServed) {
    test::TempDir dir;
    RunningServer server(dir.file("db"), ServerOptions{"9999", "http://example.invalid/up.run"});
    const auto description = server.Get("/soft/update.xml");
    ASSERT_TRUE(description);
    EXPECT_NE(description->body.find("<file value=\"http://example.invalid/up.run\"/>"),
              std::string::npos)
        << description->body;
    const auto file = server.Get("/soft/up.run");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 404);
}

}  // namespace
}  // namespace velmo::server
