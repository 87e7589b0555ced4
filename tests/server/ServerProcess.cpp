/*
 * Runs velmo-server as a child process for the process tests. The constructor spawns
 * VELMO_SERVER_BINARY with the given arguments and puts its standard output on a pipe. NextLine
 * and ListeningPort read that pipe line by line, and StopWith or Wait reap the child and return
 * its exit status. A reaped child leaves pid_ at -1, so the destructor kills and reaps only a
 * child that is still running.
 */
#include "server/ServerProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

// posix_spawn takes the environment explicitly; passing environ gives the child the test's own
// environment.
extern char** environ;

namespace velmo::server::test {

ServerProcess::ServerProcess(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard output and the read end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> all = {VELMO_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    // argv points into the strings of all, which must stay alive until posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end so that fgets sees end of file once the child exits.
    close(out[1]);
    output_ = fdopen(out[0], "r");
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (output_)
        fclose(output_);
}

std::string ServerProcess::NextLine() {
    char line[512] = {};
    // Returns at most 511 bytes with the newline kept, or an empty string at end of output or when
    // the pipe could not be made.
    return output_ && fgets(line, sizeof line, output_) ? std::string(line) : std::string();
}

int ServerProcess::ListeningPort() {
    const std::string line = NextLine();
    const std::string prefix = "velmo-server: listening on http://127.0.0.1:";
    if (line.rfind(prefix, 0) != 0)
        return 0;
    // atoi stops at the newline after the digits.
    return std::atoi(line.c_str() + prefix.size());
}

int ServerProcess::StopWith(int signal) {
    kill(pid_, signal);
    return Wait();
}

int ServerProcess::Wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_)
        return -1;
    // Clearing pid_ keeps the destructor from signalling a process that was already reaped.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace velmo::server::test
