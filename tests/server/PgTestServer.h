#pragma once
// A PostgreSQL server from Debian's package for the tests: its own cluster in a temporary
// folder, on a free port of 127.0.0.1, run as "nobody" when the tests run as root (the
// server refuses root). It is stopped and its folder removed when the object goes, and
// also when the test program dies without cleaning up: a watchdog process waits for the
// program's end and stops the server then.

#include <string>

namespace velmo::server::test {

class PgTestServer {
  public:
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer&) = delete;
    PgTestServer& operator=(const PgTestServer&) = delete;

    // Why the server did not start; empty when it runs.
    const std::string& error() const { return error_; }
    // A new empty database on the server: its "postgresql://" address.
    std::string NewDatabase();
    int port() const { return port_; }

  private:
    std::string folder_;
    std::string bin_;
    int port_ = 0;
    int watchdog_ = -1;  // the pipe's write end: its closing wakes the watchdog
    int watchdogPid_ = -1;
    int databases_ = 0;
    std::string error_;
};

// One server for the whole test program, started on first use.
PgTestServer& SharedPgServer();

}  // namespace velmo::server::test
