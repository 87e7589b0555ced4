// libcurl and libcrypto are opened at run time. A library that is missing or not the one
// expected must leave every request failing on its usual path and every installer
// unverified, never half used; the system's own must work as if linked.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/audio/NetDownload.h"
#include "core/net/CryptoLibrary.h"
#include "core/net/CurlLibrary.h"
#include "core/net/HttpClient.h"
#include "core/update/Ed25519.h"
#include "core/update/HttpDownload.h"
#include "core/update/Sha256.h"
#include "net/LocalServers.h"
#include "support/TempDir.h"

using namespace velmo;
using namespace velmo::test;
using namespace std::chrono_literals;

namespace {

struct LibraryCase {
    const char* name;
    const char* file;
    bool works;
};

const LibraryCase kCases[] = {
    {"missing", "libvelmo-no-such-library.so.1", false},
    {"lacks functions", VELMO_PARTIAL_LIBRARY, false},
    {"the system's", nullptr, true},  // kCurlLibraryFile and kCryptoLibraryFile
};

class RuntimeLibraries : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { BypassProxiesForLocalhost(); }

    void SetUp() override {
        web.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        web.server().Post("/report", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ok", "text/plain");
        });
        web.start();
    }

    TestHttpServer web;
    TempDir dir;
};

TEST_F(RuntimeLibraries, RequestsWorkOnlyThroughACompleteLibrary) {
    HttpOptions options;
    options.connectTimeout = 2s;
    options.totalTimeout = 3s;
    for (const LibraryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CurlLibrary library = CurlLibrary::Load(c.file ? c.file : kCurlLibraryFile);
        EXPECT_EQ(library.usable(), c.works);
        EXPECT_EQ(library.problem().empty(), c.works);
        ScopedCurlLibraryForTesting use(library);

        const HttpReply get = HttpGet(web.url("/page"), options);
        EXPECT_EQ(get.complete, c.works);
        EXPECT_EQ(get.text(), c.works ? "hello" : "");
        EXPECT_EQ(get.error.empty(), c.works);
        const HttpReply post = HttpPost(web.url("/report"), "a=1", options);
        EXPECT_EQ(post.complete, c.works);
        EXPECT_EQ(post.status, c.works ? 200 : 0);

        const std::string dest = dir.file("page.bin");
        std::filesystem::remove(dest);
        DownloadOptions download;
        download.connectTimeout = 2s;
        const DownloadResult saved = DownloadToFile(web.url("/page"), dest, download);
        EXPECT_EQ(saved.status, c.works ? DownloadStatus::Done : DownloadStatus::NetworkError);
        EXPECT_EQ(std::filesystem::exists(dest), c.works);
        // No temporary file left beside it either way.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}),
                  c.works ? 1 : 0);

        int blocks = 0;
        NetDownload stream(web.url("/page"), 2000,
                           [&](const std::uint8_t*, std::size_t, bool) { ++blocks; });
        stream.waitForEnd();
        EXPECT_EQ(stream.error(), c.works ? AudioError::Ok : AudioError::NoNetwork);
        EXPECT_EQ(stream.received(), c.works ? 5 : 0);
        stream.join();  // the closing null block comes after the end is marked
        // The data and the closing null block, or nothing at all.
        EXPECT_EQ(blocks, c.works ? 2 : 0);
    }
}

TEST_F(RuntimeLibraries, WithoutACompleteLibraryNoInstallerIsVerified) {
    // Made with the system's library before any other is put in its place.
    const Ed25519KeyPair key = GenerateEd25519KeyPair();
    ASSERT_FALSE(key.publicBase64.empty());
    const std::string installer = "#!/bin/sh\necho installing\n";
    const std::string signature = SignEd25519(installer, key.privatePem);
    ASSERT_FALSE(signature.empty());
    dir.write("up.run", installer);

    for (const LibraryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const CryptoLibrary library = CryptoLibrary::Load(c.file ? c.file : kCryptoLibraryFile);
        EXPECT_EQ(library.functions() != nullptr, c.works);
        ScopedCryptoLibraryForTesting use(library);

        EXPECT_EQ(CheckEd25519(installer, signature, key.publicBase64),
                  c.works ? SignatureCheck::Valid : SignatureCheck::CannotVerify);
        EXPECT_EQ(Sha256OfFile(dir.file("up.run")).status,
                  c.works ? DigestStatus::Done : DigestStatus::CannotCompute);
        // Also for a file that is not there: the missing library is the reason given.
        EXPECT_EQ(Sha256OfFile(dir.file("gone.run")).status,
                  c.works ? DigestStatus::Unreadable : DigestStatus::CannotCompute);
        EXPECT_EQ(VerifyEd25519(installer, signature, key.publicBase64), c.works);
        EXPECT_EQ(SignEd25519(installer, key.privatePem).empty(), !c.works);
        EXPECT_EQ(GenerateEd25519KeyPair().publicBase64.empty(), !c.works);
    }
}

}  // namespace
