/*
 * Verifies, signs and makes Ed25519 keys through the function table of the crypto library loaded
 * at run time, so every call goes through CryptoFunctions. Check decodes the key and the signature
 * to their exact raw sizes, builds a raw public key and verifies the whole message in a single
 * digest_verify call. CheckEd25519 adds only the test for a loaded library, and VerifyEd25519
 * narrows its answer to a bool. SignEd25519 reads a PEM private key from a memory BIO and returns
 * the signature as Base64, while GenerateEd25519KeyPair writes a fresh key as PEM and takes out
 * its raw public key.
 */
#include "core/update/Ed25519.h"

#include <memory>

#include "core/net/Base64.h"
#include "core/net/CryptoLibrary.h"

namespace velmo {

namespace {

// Raw sizes after Base64 decoding: an Ed25519 public key is 32 bytes and a signature is 64.
constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

// Owning handles. Each is made through a table, so it is freed through the same one.
struct PkeyFree {
    // The deleter keeps the table that made the handle. std::unique_ptr calls it only for a
    // non-null pointer, so a failed creation frees nothing.
    const CryptoFunctions* crypto;
    void operator()(EVP_PKEY* key) const { crypto->pkey_free(key); }
};
struct MdCtxFree {
    const CryptoFunctions* crypto;
    void operator()(EVP_MD_CTX* ctx) const { crypto->md_ctx_free(ctx); }
};
struct BioFree {
    const CryptoFunctions* crypto;
    void operator()(BIO* bio) const { crypto->bio_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Reinterprets the view's bytes for the C API. The returned pointer is good only while the viewed
// string lives.
const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Base64 is decoded leniently elsewhere; here only the exact size counts, so a truncated
// or padded value is refused rather than read as some other key.
std::string DecodeExact(std::string_view base64, std::size_t size) {
    // An empty result means the size was wrong, because both expected sizes are nonzero. For
    // example, a key that decodes to 31 or 33 bytes gives "" and then BadKey.
    std::string raw = Base64Decode(base64);
    return raw.size() == size ? raw : std::string();
}

// Returns a null handle when the size is wrong or the library refuses the bytes. Callers test it
// with !key.
Pkey PublicKey(const CryptoFunctions& crypto, std::string_view publicKeyBase64) {
    const std::string raw = DecodeExact(publicKeyBase64, kKeyBytes);
    if (raw.empty())
        return Pkey(nullptr, {&crypto});
    return Pkey(crypto.pkey_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(raw), raw.size()),
                {&crypto});
}

// The order of the tests fixes which status wins. A bad key is reported before a malformed
// signature, and a missing context is reported as BadSignature.
SignatureCheck Check(const CryptoFunctions& crypto, std::string_view message,
                     std::string_view signatureBase64, std::string_view publicKeyBase64) {
    Pkey key = PublicKey(crypto, publicKeyBase64);
    if (!key)
        return SignatureCheck::BadKey;
    const std::string signature = DecodeExact(signatureBase64, kSignatureBytes);
    if (signature.empty())
        return SignatureCheck::Malformed;
    MdCtx ctx(crypto.md_ctx_new(), {&crypto});
    // Ed25519 hashes the message itself: no digest is named, and the whole message goes
    // into one call.
    if (!ctx || crypto.digest_verify_init(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::BadSignature;
    // Only 1 counts as success. A mismatch or a library error both give BadSignature.
    const int ok = crypto.digest_verify(ctx.get(), Bytes(signature), signature.size(),
                                        Bytes(message), message.size());
    return ok == 1 ? SignatureCheck::Valid : SignatureCheck::BadSignature;
}

}  // namespace

// A missing library gives CannotVerify rather than BadSignature, so callers can tell "not checked"
// from "checked and wrong".
SignatureCheck CheckEd25519(std::string_view message, std::string_view signatureBase64,
                            std::string_view publicKeyBase64) {
    const CryptoFunctions* crypto = CryptoLibrary::Shared().functions();
    if (!crypto)
        return SignatureCheck::CannotVerify;
    return Check(*crypto, message, signatureBase64, publicKeyBase64);
}

bool VerifyEd25519(std::string_view message, std::string_view signatureBase64,
                   std::string_view publicKeyBase64) {
    return CheckEd25519(message, signatureBase64, publicKeyBase64) == SignatureCheck::Valid;
}

std::string SignEd25519(std::string_view message, std::string_view privateKeyPem) {
    const CryptoFunctions* crypto = CryptoLibrary::Shared().functions();
    if (!crypto)
        return {};
    // The BIO reads straight from privateKeyPem, so the view must outlive bio. The size is cast to
    // int for the C API.
    Bio bio(crypto->bio_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())),
            {crypto});
    if (!bio)
        return {};
    // The key and the context are both made before the combined test. Whichever was made is freed
    // by its deleter on every return.
    Pkey key(crypto->pem_read_bio_private_key(bio.get(), nullptr, nullptr, nullptr), {crypto});
    MdCtx ctx(crypto->md_ctx_new(), {crypto});
    // pkey_get_id refuses a PEM key of any other type, such as an RSA key, before signing.
    if (!key || !ctx || crypto->pkey_get_id(key.get()) != EVP_PKEY_ED25519 ||
        crypto->digest_sign_init(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    // The buffer is sized to 64 bytes, and size goes in as its capacity and comes back as the
    // length written. The resize keeps only the bytes that were produced.
    std::string signature(kSignatureBytes, '\0');
    std::size_t size = signature.size();
    if (crypto->digest_sign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                            Bytes(message), message.size()) != 1)
        return {};
    signature.resize(size);
    return Base64Encode(signature);
}

Ed25519KeyPair GenerateEd25519KeyPair() {
    const CryptoFunctions* crypto = CryptoLibrary::Shared().functions();
    if (!crypto)
        return {};
    // The key is generated by algorithm name. A null key or BIO ends the function with an empty
    // pair.
    Pkey key(crypto->pkey_q_keygen(nullptr, nullptr, "ED25519"), {crypto});
    Bio bio(crypto->bio_new(crypto->bio_s_mem()), {crypto});
    if (!key || !bio ||
        crypto->pem_write_bio_private_key(bio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                          nullptr) != 1)
        return {};
    // What BIO_get_mem_data does, through the table.
    char* data = nullptr;
    // BIO_CTRL_INFO on a memory BIO points data at the BIO's own buffer, which has no terminator,
    // and returns its length. The bytes are copied into privatePem before bio is freed on return.
    const long length = crypto->bio_ctrl(bio.get(), BIO_CTRL_INFO, 0, &data);
    Ed25519KeyPair pair;
    pair.privatePem.assign(data, static_cast<std::size_t>(length));
    // The raw public key is read into a 32-byte buffer. If this fails, the empty pair is returned,
    // dropping the PEM already stored, so both fields end up empty together.
    std::string raw(kKeyBytes, '\0');
    std::size_t size = raw.size();
    if (crypto->pkey_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                        &size) != 1)
        return {};
    pair.publicBase64 = Base64Encode(raw);
    return pair;
}

}  // namespace velmo
