/*
 * Opens libcrypto at run time and copies each signing, verifying, digest, BIO and PEM function it
 * needs into a CryptoFunctions table. Load keeps that table only when every lookup succeeded.
 * Otherwise it stores and traces the loader's reason, and that stored reason is what makes
 * functions() answer null. Shared hands every caller the one instance that SharedLibraryTable
 * builds from kCryptoLibraryFile.
 */
#include "core/net/CryptoLibrary.h"

#include "core/base/RuntimeLibrary.h"
#include "core/base/Trace.h"

namespace velmo {

CryptoLibrary CryptoLibrary::Load(const std::string& file) {
    RuntimeLibrary library(file);
    CryptoFunctions f;
    library.find("EVP_PKEY_new_raw_public_key", f.pkey_new_raw_public_key);
    library.find("EVP_PKEY_get_raw_public_key", f.pkey_get_raw_public_key);
    library.find("EVP_PKEY_get_id", f.pkey_get_id);
    library.find("EVP_PKEY_Q_keygen", f.pkey_q_keygen);
    library.find("EVP_PKEY_free", f.pkey_free);
    library.find("EVP_MD_CTX_new", f.md_ctx_new);
    library.find("EVP_MD_CTX_free", f.md_ctx_free);
    library.find("EVP_DigestVerifyInit", f.digest_verify_init);
    library.find("EVP_DigestVerify", f.digest_verify);
    library.find("EVP_DigestSignInit", f.digest_sign_init);
    library.find("EVP_DigestSign", f.digest_sign);
    library.find("EVP_sha256", f.sha256);
    library.find("EVP_DigestInit_ex", f.digest_init_ex);
    library.find("EVP_DigestUpdate", f.digest_update);
    library.find("EVP_DigestFinal_ex", f.digest_final_ex);
    library.find("BIO_new", f.bio_new);
    library.find("BIO_new_mem_buf", f.bio_new_mem_buf);
    library.find("BIO_s_mem", f.bio_s_mem);
    library.find("BIO_ctrl", f.bio_ctrl);
    library.find("BIO_free", f.bio_free);
    library.find("PEM_read_bio_PrivateKey", f.pem_read_bio_private_key);
    library.find("PEM_write_bio_PrivateKey", f.pem_write_bio_private_key);

    CryptoLibrary result;
    // A partly resolved table is never kept: result.functions_ stays all null unless every name
    // was found.
    if (library.complete()) {
        result.functions_ = f;
        Trace("update", file + " loaded");
    } else {
        result.problem_ = library.problem();
        Trace("update", "libcrypto unavailable, no signature can be checked: " + result.problem_);
    }
    return result;
}

const CryptoLibrary& CryptoLibrary::Shared() {
    // Load sits in a lambda so the library is opened on the first call, not when the program
    // starts.
    return SharedLibraryTable<CryptoLibrary>::Get([] { return Load(kCryptoLibraryFile); });
}

}  // namespace velmo
