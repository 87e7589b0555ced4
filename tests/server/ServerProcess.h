#pragma once
// velmo-server as a program of its own, started with the given arguments; killed when the
// object goes if it is still running.

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace velmo::server::test {

class ServerProcess {
  public:
    explicit ServerProcess(const std::vector<std::string>& args);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // The next line the program prints on standard output.
    std::string NextLine();
    // The port of its "listening on http://HOST:PORT" line (read as the next line), or 0.
    int ListeningPort();
    // The exit status after `signal`, or -1 when it did not exit normally.
    int StopWith(int signal);
    // Waits for the program to end by itself: its exit status, or -1.
    int Wait();

  private:
    pid_t pid_ = -1;
    FILE* output_ = nullptr;
};

}  // namespace velmo::server::test
