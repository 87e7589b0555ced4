#include "core/update/Ed25519.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "core/base/Files.h"
#include "core/net/Base64.h"

namespace velmo {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kSignatureBytes = 64;

struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

const unsigned char* Bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// Base64 is decoded leniently elsewhere; here only the exact size counts, so a truncated
// or padded value is refused rather than read as some other key.
std::string DecodeExact(std::string_view base64, std::size_t size) {
    std::string raw = Base64Decode(base64);
    return raw.size() == size ? raw : std::string();
}

Pkey PublicKey(std::string_view publicKeyBase64) {
    const std::string raw = DecodeExact(publicKeyBase64, kKeyBytes);
    if (raw.empty())
        return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, Bytes(raw), raw.size()));
}

SignatureCheck Check(std::string_view message, std::string_view signatureBase64,
                     std::string_view publicKeyBase64) {
    Pkey key = PublicKey(publicKeyBase64);
    if (!key)
        return SignatureCheck::BadKey;
    const std::string signature = DecodeExact(signatureBase64, kSignatureBytes);
    if (signature.empty())
        return SignatureCheck::Malformed;
    MdCtx ctx(EVP_MD_CTX_new());
    // Ed25519 hashes the message itself: no digest is named, and the whole message goes
    // into one call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return SignatureCheck::BadSignature;
    const int ok = EVP_DigestVerify(ctx.get(), Bytes(signature), signature.size(), Bytes(message),
                                    message.size());
    return ok == 1 ? SignatureCheck::Valid : SignatureCheck::BadSignature;
}

}  // namespace

bool VerifyEd25519(std::string_view message, std::string_view signatureBase64,
                   std::string_view publicKeyBase64) {
    return Check(message, signatureBase64, publicKeyBase64) == SignatureCheck::Valid;
}

SignatureCheck VerifyFileSignature(std::string_view path, std::string_view signatureBase64,
                                   std::string_view publicKeyBase64) {
    const FileRead file = ReadFile(path);
    if (!file)
        return SignatureCheck::Unreadable;
    return Check(file.bytes, signatureBase64, publicKeyBase64);
}

std::string SignEd25519(std::string_view message, std::string_view privateKeyPem) {
    Bio bio(BIO_new_mem_buf(privateKeyPem.data(), static_cast<int>(privateKeyPem.size())));
    if (!bio)
        return {};
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    MdCtx ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519 ||
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return {};
    std::string signature(kSignatureBytes, '\0');
    std::size_t size = signature.size();
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       Bytes(message), message.size()) != 1)
        return {};
    signature.resize(size);
    return Base64Encode(signature);
}

Ed25519KeyPair GenerateEd25519KeyPair() {
    Pkey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"));
    Bio bio(BIO_new(BIO_s_mem()));
    if (!key || !bio ||
        PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return {};
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    Ed25519KeyPair pair;
    pair.privatePem.assign(data, static_cast<std::size_t>(length));
    std::string raw(kKeyBytes, '\0');
    std::size_t size = raw.size();
    if (EVP_PKEY_get_raw_public_key(key.get(), reinterpret_cast<unsigned char*>(raw.data()),
                                    &size) != 1)
        return {};
    pair.publicBase64 = Base64Encode(raw);
    return pair;
}

}  // namespace velmo
