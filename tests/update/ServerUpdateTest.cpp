// The product server's side of updating: the description names the version, the
// installer, its signature and the signed release manifest, and the server can hand out
// the installer itself. From the release tool to the player's check, as a user and as
// someone offering an old release would meet it.

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "core/net/Base64.h"
#include "core/online/UpdateDescription.h"
#include "core/online/UpdateManifest.h"
#include "core/update/Ed25519.h"
#include "core/update/ManifestSignature.h"
#include "core/update/Sha256.h"
#include "server/SqliteStore.h"
#include "server/WebServer.h"
#include "support/TempDir.h"

// Declared for posix_spawn so the child inherits this process's environment, including the
// variables the test main sets.
extern char** environ;

namespace velmo::server {
namespace {

// Runs a WebServer over an SQLite store at the given path on its own thread. The constructor
// returns only once the server is running; the destructor stops it and then joins the thread.
class RunningServer {
  public:
    // store_ is declared before server_, so it is constructed first and is alive when server_
    // receives it.
    RunningServer(const std::string& db, ServerOptions options)
        : store_(db), server_(store_, std::move(options)) {
        server_.SetLogging(false);
        // Binding port 0 lets the system choose a free port; Bind returns it for Get and host.
        port_ = server_.Bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_.Run(); });
        // Waiting here keeps the first request from racing the server's start-up.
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
    // With a local installer path, the file URL is built from this server's own host and the
    // installer's file name, followed by the signature attribute.
    EXPECT_NE(description->body.find("<file value=\"http://" + server.host() +
                                     "/soft/velmo-2.run\" sig=\"c2lnbmF0dXJl\"/>"),
              std::string::npos)
        << description->body;

    const auto file = server.Get("/soft/velmo-2.run");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->status, 200);
    EXPECT_EQ(file->body, installer);
    // Only the configured installer's name is served; any other name under /soft/ is 404.
    const auto other = server.Get("/soft/velmo-1.run");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
}

TEST(ServerUpdate, WithoutSignatureTheDescriptionHasNoSigAndNoInstallerIsServed) {
    test::TempDir dir;
    // With an external URL and no signature, the description points at that URL with no sig
    // attribute, and nothing is served under /soft/.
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

TEST(ServerUpdate, DescriptionCarriesThePartsAndTheManifestBesideWhatOlderPlayersRead) {
    test::TempDir dir;
    const std::string manifest = "velmo-update-manifest 1\nversion 1.0.1.0\n";
    ServerOptions options{"1010", "http://example.invalid/up.run", "c2ln"};
    options.updateParts = "1.0.1.0";
    options.manifest = manifest;
    options.manifestSignature = "bWFuaWZlc3Q=";
    RunningServer server(dir.file("db"), options);
    const auto description = server.Get("/soft/update.xml");
    ASSERT_TRUE(description);
    EXPECT_NE(description->body.find("<ver value=\"1010\" parts=\"1.0.1.0\"/>"), std::string::npos)
        << description->body;
    EXPECT_NE(
        description->body.find("<file value=\"http://example.invalid/up.run\" sig=\"c2ln\"/>"),
        std::string::npos);
    // The manifest travels Base64-encoded in its own element, and parsing the description decodes
    // it back to the original text.
    EXPECT_NE(description->body.find("<manifest value=\"" + Base64Encode(manifest) +
                                     "\" sig=\"bWFuaWZlc3Q=\"/>"),
              std::string::npos)
        << description->body;
    const UpdateDescription read = ParseUpdateDescription(description->body);
    EXPECT_EQ(Base64Decode(read.manifest), manifest);
    EXPECT_EQ(read.versionParts, "1.0.1.0");
}

// velmo-server as a program, with its command line; stopped with the object.
class ServerProgram {
  public:
    // Spawns the server binary with its stdout on a pipe and reads the first line to learn the
    // port it chose. If the pipe or the spawn fails, port_ stays 0, so the tests' port() > 0
    // assertions fail.
    explicit ServerProgram(std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, stdout becomes the pipe's write end and the read end is closed.
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        args.insert(args.begin(), VELMO_SERVER_BINARY);
        args.insert(args.end(), {"--listen", "127.0.0.1:0", "--quiet"});
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent closes its copy of the write end so fgets sees end-of-file if the child exits
        // without writing, instead of blocking.
        close(out[1]);
        if (FILE* output = fdopen(out[0], "r")) {
            char line[256] = {};
            const std::string prefix = "velmo-server: listening on http://127.0.0.1:";
            // Only a first line starting with the exact prefix is accepted; atoi reads the digits
            // after it and stops at the newline, so a line ending in ":41234" gives 41234.
            if (fgets(line, sizeof line, output) && std::string(line).rfind(prefix, 0) == 0)
                port_ = std::atoi(line + prefix.size());
            fclose(output);
        }
    }
    // SIGTERM followed by waitpid both stops the child and reaps it.
    ~ServerProgram() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    httplib::Result Get(const std::string& path) {
        httplib::Client client("127.0.0.1", port_);
        return client.Get(path.c_str());
    }
    int port() const { return port_; }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class ReleaseTool : public ::testing::Test {
  protected:
    // Generates a fresh key pair per test, writes the private key as PEM, and builds a minimal
    // tree with an executable bin/velmo for the installer script.
    ReleaseTool() : key_(GenerateEd25519KeyPair()) {
        dir_.write("key.pem", key_.privatePem);
        std::filesystem::create_directories(dir_.file("tree/bin"));
        dir_.write("tree/bin/velmo", "#!/bin/sh\necho velmo\n");
        std::filesystem::permissions(dir_.file("tree/bin/velmo"),
                                     std::filesystem::perms::owner_all);
    }
    // `make installer` for `version`: the installer `name`, its manifest and signatures.
    bool MakeInstaller(const std::string& name, const std::string& version) {
        // Paths are single-quoted but the version is not; the script's output is discarded, and
        // success means an exit status of 0.
        const std::string command = "VELMO_SIGNING_KEY='" + dir_.file("key.pem") + "' sh '" +
                                    VELMO_MAKE_INSTALLER + "' '" + dir_.file("tree") + "' '" +
                                    dir_.file(name) + "' " + version + " >/dev/null 2>&1";
        return std::system(command.c_str()) == 0;
    }
    // If the description cannot be fetched, the result is a default-constructed UpdateCheckResult.
    UpdateCheckResult Check(ServerProgram& server, const char* running) {
        const auto description = server.Get("/soft/update.xml");
        return description ? EvaluateUpdateReply(description->body, ParseVersionParts(running))
                           : UpdateCheckResult{};
    }

    test::TempDir dir_;
    Ed25519KeyPair key_;
};

TEST_F(ReleaseTool, TheServerOffersWhatTheToolMadeAndThePlayerAcceptsIt) {
    ASSERT_TRUE(MakeInstaller("velmo-1.0.1.0.run", "1.0.1"));
    ServerProgram server({"--db", dir_.file("db"), "--installer", dir_.file("velmo-1.0.1.0.run")});
    // A positive port means the child printed its listening line.
    ASSERT_GT(server.port(), 0);

    // 1.0.1.0 is newer than 1.0.0.10, though its joined number is smaller.
    const UpdateCheckResult offer = Check(server, "1.0.0.10");
    ASSERT_TRUE(offer.updateAvailable) << offer.refusal;
    EXPECT_EQ(offer.version, "1.0.1.0");
    EXPECT_EQ(offer.fileUrl,
              "http://127.0.0.1:" + std::to_string(server.port()) + "/soft/velmo-1.0.1.0.run");
    // The manifest signature must verify against this fixture's public key.
    EXPECT_EQ(VerifyManifestSignature(offer.manifest, offer.manifestSignature, key_.publicBase64),
              SignatureCheck::Valid);
    const auto installer = server.Get("/soft/velmo-1.0.1.0.run");
    ASSERT_TRUE(installer);
    dir_.write("downloaded.run", installer->body);
    // The downloaded installer's SHA-256 must match the one recorded in the signed manifest.
    EXPECT_EQ(Sha256OfFile(dir_.file("downloaded.run")).hex,
              ParseUpdateManifest(offer.manifest)->sha256);
    // When the running version equals the offered one, no update is offered.
    EXPECT_FALSE(Check(server, "1.0.1.0").updateAvailable);

    // What players of the older rules read is still there and still means the same.
    const UpdateDescription old = ParseUpdateDescription(server.Get("/soft/update.xml")->body);
    EXPECT_EQ(old.version, "1010");
    // The older-style signature is checked over the installer bytes themselves.
    EXPECT_EQ(CheckEd25519(installer->body, old.signature, key_.publicBase64),
              SignatureCheck::Valid);
}

// Someone holding an old, genuinely signed release offers it as the newest.
TEST_F(ReleaseTool, AnOlderSignedReleaseOfferedAsNewerIsRefusedAndSaid) {
    ASSERT_TRUE(MakeInstaller("velmo-1.0.0.9.run", "1.0.0.9"));
    ServerProgram server({"--db", dir_.file("db"), "--installer", dir_.file("velmo-1.0.0.9.run"),
                          "--update-ver", "99.0.0.0"});
    ASSERT_GT(server.port(), 0);
    for (const char* running : {"1.0.0.10", "1.0.0.9"}) {
        const UpdateCheckResult offer = Check(server, running);
        EXPECT_TRUE(offer.reachable);
        EXPECT_FALSE(offer.updateAvailable) << running;
        EXPECT_NE(offer.refusal.find("1.0.0.9 并不比正在运行的 " + std::string(running)),
                  std::string::npos)
            << offer.refusal;
    }
}

}  // namespace
}  // namespace velmo::server
