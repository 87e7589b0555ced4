#pragma once
// The SHA-256 of a downloaded installer, read in pieces (it may be large), through the
// libcrypto opened at run time: what the signed release manifest says the installer's
// bytes must hash to.

#include <string>

namespace velmo {

enum class DigestStatus {
    Done,
    Unreadable,     // the file could not be opened or read
    CannotCompute,  // the library could not be loaded
};

struct FileDigest {
    DigestStatus status = DigestStatus::CannotCompute;
    std::string hex;  // 64 lower-case hexadecimal digits when Done
};

FileDigest Sha256OfFile(const std::string& path);

}  // namespace velmo
