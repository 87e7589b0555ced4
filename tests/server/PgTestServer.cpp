/*
 * Starts a throwaway PostgreSQL cluster for the tests. The constructor finds the server programs,
 * makes a temporary folder and spawns a watchdog shell that reads from a pipe. It then runs initdb
 * and pg_ctl start on a free loopback port, recording the first failure in error_ and stopping
 * there. The destructor closes the pipe's write end, so the watchdog stops the server and deletes
 * the folder, and waits for it. NewDatabase creates numbered databases through the postgres
 * database. SharedPgServer keeps one instance for the program.
 */
#include "server/PgTestServer.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "server/PgConnection.h"

// Passed to every spawned program, so each inherits this process's environment.
extern char** environ;

namespace velmo::server::test {

namespace {

// The package's programs: where pg_config says, else the newest installed version.
std::string PostgresBinaries() {
    // Keeps the greatest path, as compared by string, among the folders of /usr/lib/postgresql
    // that hold bin/initdb. If there is none the result is empty.
    std::string newest;
    std::error_code error;
    // The error_code overload makes a missing folder yield no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error))
        if (std::filesystem::exists(entry.path() / "bin/initdb") && entry.path().string() > newest)
            newest = entry.path().string();
    return newest.empty() ? std::string() : newest + "/bin/";
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back. The result
// is 0 on any failure. The socket is closed, so the port can be taken before the server binds it,
// and the start loop retries for that reason.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

bool IsRoot() {
    return geteuid() == 0;
}

// Runs a program (as "nobody" when we are root) and waits; its output goes to `log`.
bool Run(std::vector<std::string> args, const std::string& log) {
    if (IsRoot())
        args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "nobody", "--"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is opened on the log in append mode, and descriptor 2 is then duplicated onto
    // it, so both outputs go there.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // True only when the spawn worked, the wait returned this child, and the child exited normally
    // with status 0.
    return spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

std::string Quoted(const std::string& text) {
    return "'" + text + "'";  // our own temporary paths: no quotes in them
}

}  // namespace

PgTestServer::PgTestServer() {
    bin_ = PostgresBinaries();
    if (bin_.empty()) {
        error_ = "PostgreSQL is not installed (scripts/install-deps.sh installs it)";
        return;
    }
    // mkdtemp replaces the XXXXXX in place, so name holds the created path.
    char name[] = "/tmp/velmo-pg-XXXXXX";
    if (!mkdtemp(name)) {
        error_ = "no temporary folder";
        return;
    }
    folder_ = name;
    if (IsRoot()) {
        const passwd* nobody = getpwnam("nobody");
        // When running as root, the folder is handed to nobody, so initdb and the server, both run
        // as nobody, can write to it.
        if (!nobody || chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            error_ = "the temporary folder cannot be handed to the user nobody";
            return;
        }
    }
    const std::string log = folder_ + "/commands.log";
    const std::string data = folder_ + "/data";
    // The watchdog: a shell that waits for the end of our pipe (the program ended, one way
    // or another), then stops the server and removes the folder.
    int pipeEnds[2];
    // O_CLOEXEC keeps initdb, pg_ctl and the server from inheriting the write end. A copy held by
    // them would keep the watchdog waiting after this program ends.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error_ = "no pipe";
        return;
    }
    const std::string runAs = IsRoot() ? "/usr/sbin/runuser -u nobody -- " : "";
    // cat returns at end of input, which comes once every write end is closed, whether by the
    // destructor or by the process dying. Then an immediate stop runs, followed by removal of the
    // folder.
    std::string script = "cat >/dev/null; " + runAs + Quoted(bin_ + "pg_ctl") + " -D " +
                         Quoted(data) + " -m immediate -w stop >/dev/null 2>&1; rm -rf " +
                         Quoted(folder_);
    char* argv[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), script.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's read end becomes the shell's standard input; dup2 clears close-on-exec on the
    // copy.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ) == 0)
        watchdogPid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent keeps only the write end; closing its read end leaves the shell as the only
    // reader.
    close(pipeEnds[0]);
    watchdog_ = pipeEnds[1];

    // Creates the cluster with superuser velmo, trust authentication, UTF-8 and the C.UTF-8
    // locale; --no-sync skips flushing to disk.
    if (!Run({bin_ + "initdb", "-D", data, "-U", "velmo", "--auth=trust", "-E", "UTF8",
              "--locale=C.UTF-8", "--no-sync"},
             log)) {
        error_ = "initdb failed, see " + log;
        return;
    }
    // A port taken between our look and the server's start is tried again on another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        port_ = FreePort();
        // -k puts the Unix socket in the temporary folder, and listen_addresses limits TCP to
        // loopback. The durability settings are turned off for speed.
        const std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off"
                                    " -c synchronous_commit=off -c full_page_writes=off";
        // -w with -t 60 waits up to 60 seconds for the server to accept connections before
        // reporting.
        if (Run({bin_ + "pg_ctl", "-D", data, "-l", folder_ + "/server.log", "-w", "-t", "60", "-o",
                 options, "start"},
                log))
            return;
    }
    // Reached only after all three attempts failed.
    error_ = "the server did not start, see " + folder_ + "/server.log";
}

PgTestServer::~PgTestServer() {
    if (watchdog_ >= 0)
        close(watchdog_);  // the watchdog stops the server and removes the folder
    // Waiting means the server is stopped and the folder removed before the destructor returns.
    if (watchdogPid_ > 0)
        waitpid(watchdogPid_, nullptr, 0);
}

std::string PgTestServer::NewDatabase() {
    const std::string server = "postgresql://velmo@127.0.0.1:" + std::to_string(port_) + "/";
    // The counter names the databases test1, test2 and so on, one per call.
    const std::string name = "test" + std::to_string(++databases_);
    PgConnection connection(server + "postgres");
    // Copying the template's files is quicker than writing them through the log.
    connection.Execute(("CREATE DATABASE " + name + " STRATEGY = FILE_COPY").c_str());
    return server + name;
}

PgTestServer& SharedPgServer() {
    // A function-local static, built on the first call and destroyed at normal program exit.
    static PgTestServer server;
    return server;
}

}  // namespace velmo::server::test
