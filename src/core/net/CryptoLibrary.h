#pragma once
// libcrypto, loaded at run time instead of linked: it is one of the largest libraries the
// player would map before its first paint, and it serves only the checks of a downloaded
// installer (the release manifest's Ed25519 signature, the installer's SHA-256). The system's
// OpenSSL headers still give the types and constants.

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <string>

#include "core/base/SharedLibraryTable.h"

namespace velmo {

inline constexpr const char* kCryptoLibraryFile = "libcrypto.so.3";

// The libcrypto functions the player calls, named after them in lower case.
struct CryptoFunctions {
    decltype(&EVP_PKEY_new_raw_public_key) pkey_new_raw_public_key = nullptr;
    decltype(&EVP_PKEY_get_raw_public_key) pkey_get_raw_public_key = nullptr;
    decltype(&EVP_PKEY_get_id) pkey_get_id = nullptr;
    decltype(&EVP_PKEY_Q_keygen) pkey_q_keygen = nullptr;
    decltype(&EVP_PKEY_free) pkey_free = nullptr;
    decltype(&EVP_MD_CTX_new) md_ctx_new = nullptr;
    decltype(&EVP_MD_CTX_free) md_ctx_free = nullptr;
    decltype(&EVP_DigestVerifyInit) digest_verify_init = nullptr;
    decltype(&EVP_DigestVerify) digest_verify = nullptr;
    decltype(&EVP_DigestSignInit) digest_sign_init = nullptr;
    decltype(&EVP_DigestSign) digest_sign = nullptr;
    decltype(&EVP_sha256) sha256 = nullptr;
    decltype(&EVP_DigestInit_ex) digest_init_ex = nullptr;
    decltype(&EVP_DigestUpdate) digest_update = nullptr;
    decltype(&EVP_DigestFinal_ex) digest_final_ex = nullptr;
    decltype(&BIO_new) bio_new = nullptr;
    decltype(&BIO_new_mem_buf) bio_new_mem_buf = nullptr;
    decltype(&BIO_s_mem) bio_s_mem = nullptr;
    decltype(&BIO_ctrl) bio_ctrl = nullptr;
    decltype(&BIO_free) bio_free = nullptr;
    decltype(&PEM_read_bio_PrivateKey) pem_read_bio_private_key = nullptr;
    decltype(&PEM_write_bio_PrivateKey) pem_write_bio_private_key = nullptr;
};

class CryptoLibrary {
  public:
    // Loads `file`. One that is missing or lacks one of the functions is not used at all.
    static CryptoLibrary Load(const std::string& file);

    // The one signature checks use, loaded from kCryptoLibraryFile by the first caller on
    // any thread (never the main thread: loading maps libraries); callers meanwhile wait.
    static const CryptoLibrary& Shared();

    // Null when the library cannot be used: nothing can then be signed or verified.
    const CryptoFunctions* functions() const { return problem_.empty() ? &functions_ : nullptr; }
    // Why it cannot be used, "" when it can.
    const std::string& problem() const { return problem_; }

  private:
    CryptoFunctions functions_;
    std::string problem_;
};

// For tests: while one lives, CryptoLibrary::Shared() is the given library (which must
// outlive it). Only one at a time, made and destroyed while nothing uses the library.
using ScopedCryptoLibraryForTesting = SharedLibraryTable<CryptoLibrary>::ScopedStandIn;

}  // namespace velmo
