// velmo-server: serves one catalogue, or indexes a folder into it, or writes the demo
// catalogue. See README.md beside this file.

#include <malloc.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Version.h"
#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/online/UpdateManifest.h"
#include "core/online/VersionNumber.h"
#include "server/CatalogueStore.h"
#include "server/DemoCatalogue.h"
#include "server/Indexer.h"
#include "server/WebServer.h"

namespace {

using namespace velmo::server;

// Printed to standard error whenever ParseArguments rejects the command line; main then exits with
// 2.
constexpr const char* kUsage =
    "用法：velmo-server --db 乐库 [--db-connections N] [--listen 主机:端口] [--update-ver 版本号] "
    "[--update-file 地址] [--update-sig 签名] [--installer 安装程序] [--quiet]\n"
    "      velmo-server --db 乐库 index 文件夹\n"
    "      velmo-server --db 乐库 demo 文件夹\n"
    "乐库：SQLite 文件名，或 PostgreSQL 地址 postgresql://用户@主机:端口/数据库\n";

// Passed to OpenCatalogue. A --db-connections value outside 1 to kMostDbConnections rejects the
// whole command line.
constexpr int kDefaultDbConnections = 8;
constexpr int kMostDbConnections = 256;

struct Arguments {
    std::string db;
    int dbConnections = kDefaultDbConnections;
    std::string listen = "127.0.0.1:8080";
    // Starts from this build's own version, from BuildVersionNumber and VELMO_VERSION, with empty
    // strings between them.
    ServerOptions options{BuildVersionNumber(), "", "", "", VELMO_VERSION};
    // Set by --update-ver. It stops an installer manifest from replacing that version, whatever
    // order the flags came in.
    bool versionGiven = false;
    bool quiet = false;
    std::string command;  // "", "index" or "demo"
    std::string folder;
};

// "1.0.1.0" gives the joined number and the parts; a plain number, as older servers
// took, only the number.
bool SetUpdateVersion(ServerOptions& options, const std::string& text) {
    // A text with no dot is kept as given and clears the parts. Otherwise a text whose parts fail
    // to parse is rejected and leaves the options unchanged.
    if (text.find('.') == std::string::npos) {
        options.updateVersion = text;
        options.updateParts.clear();
        return true;
    }
    const std::optional<velmo::VersionParts> parts = velmo::ParseVersionParts(text);
    const std::optional<std::uint32_t> joined = velmo::VersionNumber(text);
    if (!parts)
        return false;
    options.updateParts = parts->Text();
    // A version whose joined number does not fit offers older players nothing.
    options.updateVersion = joined ? std::to_string(*joined) : "0";
    return true;
}

// An installer made by the project carries its signature (older players check it) and
// its signed manifest beside it; the manifest's version is offered unless one was given.
void ReadInstallerCompanions(Arguments& args) {
    // A signature file is read only when --update-sig gave none, and it is trimmed. The manifest
    // is offered only when both it and its .sig file are read; otherwise nothing is offered and
    // nothing is printed.
    constexpr std::size_t kLargestSignature = 4096;
    const std::string& installer = args.options.installerFile;
    if (args.options.updateSignature.empty())
        if (const velmo::FileRead sig = velmo::ReadFile(installer + ".sig", kLargestSignature))
            args.options.updateSignature = velmo::Trim(sig.bytes);
    const velmo::FileRead manifest =
        velmo::ReadFile(installer + ".manifest", velmo::kLargestUpdateManifest + 1);
    const velmo::FileRead manifestSig =
        velmo::ReadFile(installer + ".manifest.sig", kLargestSignature);
    if (!manifest || !manifestSig)
        return;
    const std::optional<velmo::UpdateManifest> parsed = velmo::ParseUpdateManifest(manifest.bytes);
    if (!parsed) {
        std::fprintf(stderr, "velmo-server: %s.manifest 不是有效的版本清单，未提供\n",
                     installer.c_str());
        return;
    }
    // The manifest is kept as the bytes read, not a form rebuilt from the parsed manifest. The
    // version is only taken from the parse.
    args.options.manifest = manifest.bytes;
    args.options.manifestSignature = velmo::Trim(manifestSig.bytes);
    if (!args.versionGiven)
        SetUpdateVersion(args.options, parsed->version.Text());
}

// Flags may come in any order among the other words. A repeated value flag keeps its last value.
// Words that are not flags collect in rest: none means serve, and otherwise the words must be
// exactly "index" or "demo" followed by a folder.
std::optional<Arguments> ParseArguments(int argc, char** argv) {
    Arguments args;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances i past the consumed value, so the loop never reads that value as a flag. A flag
        // given as the last argument, with no value, fails.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "--db") {
            if (!value(args.db))
                return std::nullopt;
        } else if (a == "--db-connections") {
            std::string text;
            if (!value(text))
                return std::nullopt;
            const std::optional<int> n = velmo::ParseInt(text);
            if (!n || *n < 1 || *n > kMostDbConnections)
                return std::nullopt;
            args.dbConnections = *n;
        } else if (a == "--listen") {
            if (!value(args.listen))
                return std::nullopt;
        } else if (a == "--update-ver") {
            std::string version;
            if (!value(version) || !SetUpdateVersion(args.options, version))
                return std::nullopt;
            args.versionGiven = true;
        } else if (a == "--update-file") {
            if (!value(args.options.updateFile))
                return std::nullopt;
        } else if (a == "--update-sig") {
            if (!value(args.options.updateSignature))
                return std::nullopt;
        } else if (a == "--installer") {
            if (!value(args.options.installerFile))
                return std::nullopt;
        } else if (a == "--quiet") {
            args.quiet = true;
        } else {
            rest.push_back(a);
        }
    }
    if (args.db.empty())
        return std::nullopt;
    // Read after every flag is parsed, so versionGiven and --update-sig are already known here.
    if (!args.options.installerFile.empty())
        ReadInstallerCompanions(args);
    if (rest.empty())
        return args;
    if (rest.size() != 2 || (rest[0] != "index" && rest[0] != "demo"))
        return std::nullopt;
    args.command = rest[0];
    args.folder = rest[1];
    return args;
}

// "host:port" or "[v6]:port"; the port 0 to 65535.
bool SplitListen(const std::string& listen, std::string& host, int& port) {
    // Splits at the last colon, so an IPv6 host keeps its own colons. Example: "[::1]:8080" gives
    // host "::1" and port 8080. ":8080" fails because the colon is at 0. Port 0 is accepted and
    // makes Bind take a free port.
    const std::size_t colon = listen.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    const std::optional<int> value = velmo::ParseInt(listen.substr(colon + 1));
    if (!value || *value < 0 || *value > 65535)
        return false;
    port = *value;
    return true;
}

// Always returns 0, even when files were skipped. Each skipped path goes to standard error and the
// summary to standard output.
int Index(CatalogueStore& store, const std::string& folder) {
    const IndexReport report = IndexFolder(store, folder);
    for (const std::string& skipped : report.skipped)
        std::fprintf(stderr, "velmo-server: 跳过 %s\n", skipped.c_str());
    std::printf("velmo-server: %s: %d 首新增或更新，%d 首未变，%d 首已删除，%zu 个文件跳过\n",
                folder.c_str(), report.added, report.unchanged, report.removed,
                report.skipped.size());
    return 0;
}

// Fails only when every demo piece failed to write. Partial failures are reported, and the folder
// is still indexed.
int Demo(CatalogueStore& store, const std::string& folder) {
    const std::vector<std::string> failures = WriteDemoCatalogue(folder);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "velmo-server: %s\n", failure.c_str());
    if (failures.size() == DemoPieces().size())
        return 1;
    return Index(store, folder);
}

// Waits for SIGINT or SIGTERM (blocked in every thread) and stops the server.
void WatchSignals(std::stop_token stop, WebServer& server) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The 200 ms wait bounds how long the loop takes to notice a stop request once Run has
    // returned.
    const timespec poll{0, 200'000'000};
    while (!stop.stop_requested()) {
        // Receives the signals only because main blocked them before any thread started. A timeout
        // returns -1, and the loop goes round again.
        const int got = sigtimedwait(&signals, nullptr, &poll);
        if (got == SIGINT || got == SIGTERM) {
            std::fprintf(stderr, "velmo-server: 收到%s，正在停止\n",
                         got == SIGINT ? "中断信号" : "终止信号");
            server.Stop();
            return;
        }
    }
}

// Returns 2 for a bad listen address, 1 when binding or Run fails, and 0 otherwise. The printed
// address uses the bound port, so port 0 prints the port actually chosen.
int Serve(CatalogueStore& store, const Arguments& args) {
    std::string host;
    int port = 0;
    if (!SplitListen(args.listen, host, port)) {
        std::fprintf(stderr, "velmo-server: 监听地址“%s”不对，应为 主机:端口\n",
                     args.listen.c_str());
        return 2;
    }
    WebServer server(store, args.options);
    server.SetLogging(!args.quiet);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
        std::fprintf(stderr, "velmo-server: 无法在 %s 上监听（端口被占用或地址不对）\n",
                     args.listen.c_str());
        return 1;
    }
    const bool v6 = host.find(':') != std::string::npos;
    std::printf("velmo-server: listening on http://%s:%d\n", (v6 ? "[" + host + "]" : host).c_str(),
                bound);
    std::fflush(stdout);
    // Started only after a successful bind. request_stop after Run returns ends the watcher's
    // loop, and the jthread joins it as Serve returns.
    std::jthread watcher([&server](std::stop_token stop) { WatchSignals(stop, server); });
    const bool ok = server.Run();
    watcher.request_stop();
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Blocked before any thread starts, so only the watcher ever receives them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // With SIGPIPE ignored, writing to a connection the client has closed fails with an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Searches free large blocks; keeping them in the heap spares the request threads the
    // page-table flushes of giving memory back and taking it again.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);

    const std::optional<Arguments> args = ParseArguments(argc, argv);
    if (!args) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A StoreError from opening the catalogue or from any command ends here with exit code 1. args
    // is known to hold a value because a failed parse has already returned.
    try {
        const std::unique_ptr<CatalogueStore> store = OpenCatalogue(args->db, args->dbConnections);
        if (args->command == "index")
            return Index(*store, args->folder);
        if (args->command == "demo")
            return Demo(*store, args->folder);
        return Serve(*store, *args);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "velmo-server: 乐库 %s 无法使用：%s\n",
                     PrintableDbName(args->db).c_str(), e.what());
        return 1;
    }
}
