// Ed25519 over files, and the key setting that decides whose signatures count.

#include <gtest/gtest.h>

#include "core/config/TDKConfig.h"
#include "core/config/UpdateKey.h"
#include "core/update/Ed25519.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

TEST(Signature, OnlyTheKeysOwnSignatureOverTheSameBytesIsValid) {
    const Ed25519KeyPair ours = GenerateEd25519KeyPair();
    const Ed25519KeyPair theirs = GenerateEd25519KeyPair();
    ASSERT_FALSE(ours.publicBase64.empty());
    const std::string installer = "#!/bin/sh\necho installing\n";
    const std::string signature = SignEd25519(installer, ours.privatePem);
    ASSERT_FALSE(signature.empty());

    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        std::string signature;
        std::string key;
        SignatureCheck expected;
    } cases[] = {
        {"genuine", installer, signature, ours.publicBase64, SignatureCheck::Valid},
        {"one byte changed", "#!/bin/sh\necho installinG\n", signature, ours.publicBase64,
         SignatureCheck::BadSignature},
        {"signed by another key", installer, SignEd25519(installer, theirs.privatePem),
         ours.publicBase64, SignatureCheck::BadSignature},
        {"checked with another key", installer, signature, theirs.publicBase64,
         SignatureCheck::BadSignature},
        {"no signature", installer, "", ours.publicBase64, SignatureCheck::Malformed},
        {"signature cut short", installer, signature.substr(0, 40), ours.publicBase64,
         SignatureCheck::Malformed},
        {"key cut short", installer, signature, ours.publicBase64.substr(0, 20),
         SignatureCheck::BadKey},
        {"no key", installer, signature, "", SignatureCheck::BadKey},
    };
    for (const Case& c : cases) {
        dir.write("up.run", c.bytes);
        EXPECT_EQ(VerifyFileSignature(dir.file("up.run"), c.signature, c.key), c.expected)
            << c.name;
    }
    EXPECT_EQ(VerifyFileSignature(dir.file("missing.run"), signature, ours.publicBase64),
              SignatureCheck::Unreadable);
    EXPECT_EQ(VerifyFileSignature(dir.path(), signature, ours.publicBase64),
              SignatureCheck::Unreadable);
}

TEST(Signature, KeySettingFallsBackToTheReleaseKey) {
    test::TempDir dir;
    TDKConfig config(dir.file("Velmo.xml"), "MainConfig");
    EXPECT_EQ(ReadUpdateKey(config), kReleaseUpdateKey);
    config.WriteString("Network/UPDATE", "KEY", "  ");
    EXPECT_EQ(ReadUpdateKey(config), kReleaseUpdateKey);
    const Ed25519KeyPair own = GenerateEd25519KeyPair();
    config.WriteString("Network/UPDATE", "KEY", own.publicBase64);
    EXPECT_EQ(ReadUpdateKey(config), own.publicBase64);

    // The built-in key must be a usable key: a wrong signature is refused as wrong, not
    // because the key itself cannot be read.
    dir.write("up.run", "data");
    EXPECT_EQ(VerifyFileSignature(dir.file("up.run"), SignEd25519("data", own.privatePem),
                                  kReleaseUpdateKey),
              SignatureCheck::BadSignature);
}

}  // namespace
}  // namespace velmo
