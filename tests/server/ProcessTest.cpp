// The velmo-server program itself: it says where it listens, serves, and stops cleanly on
// SIGTERM and SIGINT.

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

#include "server/ServerProcess.h"
#include "support/TempDir.h"

namespace {

using velmo::server::test::ServerProcess;

TEST(ServerProcess, ServesAndStopsCleanlyOnEitherSignal) {
    velmo::test::TempDir dir;
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server(
            {"--db", dir.file("catalogue.db"), "--listen", "127.0.0.1:0", "--quiet"});
        const std::string line = server.NextLine();
        const std::string prefix = "velmo-server: listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        httplib::Client client("127.0.0.1", std::stoi(line.substr(prefix.size())));
        const auto res = client.Get("/soft/update.xml");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(server.StopWith(signal), 0) << signal;
    }
}

}  // namespace
