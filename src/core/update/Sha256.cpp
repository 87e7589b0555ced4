/*
 * Hashes a file with SHA-256 through the crypto table loaded at run time, reading 64 KiB at a time
 * so memory stays fixed whatever the file's size, and returns the digest as lower-case hex. A
 * missing library or a failing digest call gives CannotCompute, while an open or read failure
 * gives Unreadable.
 */
#include "core/update/Sha256.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>

#include "core/net/CryptoLibrary.h"

namespace velmo {

namespace {

constexpr std::size_t kReadBytes = 64 * 1024;

struct MdCtxFree {
    const CryptoFunctions* crypto;
    void operator()(EVP_MD_CTX* ctx) const { crypto->md_ctx_free(ctx); }
};

class Fd {
  public:
    // O_CLOEXEC keeps the descriptor out of processes started with exec. A failed open leaves -1,
    // which Sha256OfFile tests.
    explicit Fd(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Each byte gives its high nibble first, so 0xAB becomes "ab". SHA-256's 32 bytes make 64 digits.
std::string Hex(const unsigned char* bytes, unsigned int size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (unsigned int i = 0; i < size; ++i) {
        hex += kDigits[bytes[i] >> 4];
        hex += kDigits[bytes[i] & 0x0F];
    }
    return hex;
}

}  // namespace

FileDigest Sha256OfFile(const std::string& path) {
    const CryptoFunctions* crypto = CryptoLibrary::Shared().functions();
    if (!crypto)
        return {DigestStatus::CannotCompute, {}};
    // The library is tested before the file is opened, so a missing library wins over a missing
    // file.
    const Fd file(path);
    if (file.get() < 0)
        return {DigestStatus::Unreadable, {}};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(crypto->md_ctx_new(), {crypto});
    if (!ctx || crypto->digest_init_ex(ctx.get(), crypto->sha256(), nullptr) != 1)
        return {DigestStatus::CannotCompute, {}};
    std::array<char, kReadBytes> buffer;
    for (;;) {
        // A read interrupted by a signal is retried, and 0 means end of file. An empty file is
        // still hashed.
        const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {DigestStatus::Unreadable, {}};  // a folder, or a read error
        if (got == 0)
            break;
        if (crypto->digest_update(ctx.get(), buffer.data(), static_cast<std::size_t>(got)) != 1)
            return {DigestStatus::CannotCompute, {}};
    }
    // EVP_MAX_MD_SIZE fits any digest, and size receives the actual length.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int size = 0;
    if (crypto->digest_final_ex(ctx.get(), digest.data(), &size) != 1)
        return {DigestStatus::CannotCompute, {}};
    return {DigestStatus::Done, Hex(digest.data(), size)};
}

}  // namespace velmo
