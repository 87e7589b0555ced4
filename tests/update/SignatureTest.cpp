// Ed25519 signatures, the release manifest's signature, the installer's SHA-256, and the
// key setting that decides whose signatures count.

#include <gtest/gtest.h>

#include "core/config/TDKConfig.h"
#include "core/config/UpdateKey.h"
#include "core/update/Ed25519.h"
#include "core/update/ManifestSignature.h"
#include "core/update/Sha256.h"
#include "support/TempDir.h"

namespace velmo {
namespace {

TEST(Signature, OnlyTheKeysOwnSignatureOverTheSameBytesIsValid) {
    const Ed25519KeyPair ours = GenerateEd25519KeyPair();
    const Ed25519KeyPair theirs = GenerateEd25519KeyPair();
    ASSERT_FALSE(ours.publicBase64.empty());
    const std::string message = "velmo-update-manifest 1\nversion 1.0.1.0\n";
    const std::string signature = SignEd25519(message, ours.privatePem);
    ASSERT_FALSE(signature.empty());

    struct Case {
        const char* name;
        std::string bytes;
        std::string signature;
        std::string key;
        SignatureCheck expected;
    } cases[] = {
        {"genuine", message, signature, ours.publicBase64, SignatureCheck::Valid},
        {"one byte changed", "velmo-update-manifest 1\nversion 1.0.0.1\n", signature,
         ours.publicBase64, SignatureCheck::BadSignature},
        {"signed by another key", message, SignEd25519(message, theirs.privatePem),
         ours.publicBase64, SignatureCheck::BadSignature},
        {"checked with another key", message, signature, theirs.publicBase64,
         SignatureCheck::BadSignature},
        {"no signature", message, "", ours.publicBase64, SignatureCheck::Malformed},
        {"signature cut short", message, signature.substr(0, 40), ours.publicBase64,
         SignatureCheck::Malformed},
        {"key cut short", message, signature, ours.publicBase64.substr(0, 20),
         SignatureCheck::BadKey},
        {"no key", message, signature, "", SignatureCheck::BadKey},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckEd25519(c.bytes, c.signature, c.key), c.expected) << c.name;
}

// An older player checks a signature over the installer's bytes; a manifest's signature
// must never pass there (a manifest served as an "installer" would run), nor the reverse.
TEST(Signature, AManifestsSignatureIsNoSignatureOfItsBytesAlone) {
    const Ed25519KeyPair key = GenerateEd25519KeyPair();
    const std::string manifest = "velmo-update-manifest 1\nversion 9.0.0.0\n";
    const std::string signature = SignManifest(manifest, key.privatePem);
    EXPECT_EQ(VerifyManifestSignature(manifest, signature, key.publicBase64),
              SignatureCheck::Valid);
    EXPECT_EQ(CheckEd25519(manifest, signature, key.publicBase64), SignatureCheck::BadSignature);
    EXPECT_EQ(
        VerifyManifestSignature(manifest, SignEd25519(manifest, key.privatePem), key.publicBase64),
        SignatureCheck::BadSignature);
    EXPECT_EQ(ManifestSignedBytes(manifest), "velmo-signed-manifest\n" + manifest);
}

TEST(Signature, Sha256OfAFile) {
    test::TempDir dir;
    dir.write("abc", "abc");
    const FileDigest abc = Sha256OfFile(dir.file("abc"));
    EXPECT_EQ(abc.status, DigestStatus::Done);
    EXPECT_EQ(abc.hex, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Larger than one read, so the pieces are joined right.
    dir.write("big", std::string(1'000'000, 'a'));
    EXPECT_EQ(Sha256OfFile(dir.file("big")).hex,
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    EXPECT_EQ(Sha256OfFile(dir.file("missing")).status, DigestStatus::Unreadable);
    EXPECT_EQ(Sha256OfFile(dir.path()).status, DigestStatus::Unreadable);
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
    EXPECT_EQ(
        VerifyManifestSignature("data", SignManifest("data", own.privatePem), kReleaseUpdateKey),
        SignatureCheck::BadSignature);
}

}  // namespace
}  // namespace velmo
