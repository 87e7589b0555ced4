// The velmo-server program itself: it says where it listens, serves, and stops cleanly on
// SIGTERM and SIGINT.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/TempDir.h"

extern char** environ;

namespace {

class ServerProcess {
  public:
    explicit ServerProcess(const std::string& db) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string binary = VELMO_SERVER_BINARY;
        std::string dbArg = db;
        char* argv[] = {binary.data(),
                        const_cast<char*>("--db"),
                        dbArg.data(),
                        const_cast<char*>("--listen"),
                        const_cast<char*>("127.0.0.1:0"),
                        const_cast<char*>("--quiet"),
                        nullptr};
        if (posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = fdopen(out[0], "r");
    }
    ~ServerProcess() {
        if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_)
            fclose(output_);
    }
    // The first line the server prints.
    std::string FirstLine() {
        char line[256] = {};
        return output_ && fgets(line, sizeof line, output_) ? std::string(line) : std::string();
    }
    // The exit status after `signal`, or -1 when it did not exit normally.
    int StopWith(int signal) {
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

TEST(ServerProcess, ServesAndStopsCleanlyOnEitherSignal) {
    velmo::test::TempDir dir;
    for (int signal : {SIGTERM, SIGINT}) {
        ServerProcess server(dir.file("catalogue.db"));
        const std::string line = server.FirstLine();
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
