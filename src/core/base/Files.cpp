#include "core/base/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>

namespace velmo {

namespace {

std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool DirectoryExists(std::string_view path) {
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileExists(std::string_view path) {
    struct stat st {};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool EnsureFolder(std::string_view path, bool create) {
    if (DirectoryExists(path))
        return true;
    if (!create)
        return false;
    // Create every level that ends with a slash, from the outermost in.
    for (std::size_t p = path.find('/', 1); p != std::string_view::npos;
         p = path.find('/', p + 1)) {
        const std::string level(path.substr(0, p));
        if (!DirectoryExists(level))
            ::mkdir(level.c_str(), 0755);
    }
    return true;
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    std::ifstream in(std::string(path), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

WriteResult AtomicWriteFile(std::string_view path, std::string_view bytes) {
    const std::string target(path);
    std::string tmp = target + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return {false, Errno("cannot create a temporary file")};
    // Keep the permissions of the file being replaced; new files get the usual 0644.
    struct stat st {};
    ::fchmod(fd, ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : Errno("cannot write");
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        return {false, writeError};
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const std::string err = Errno("cannot replace the file");
        ::unlink(tmp.c_str());
        return {false, err};
    }
    // Make the rename itself durable.
    const std::string folder = ExtractFilePath(target);
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

std::optional<std::string> KeepAside(std::string_view path,
                                     std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = std::string(path) + ".bad-" + stamp;
    std::string candidate = base;
    for (int n = 2; FileExists(candidate) || DirectoryExists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    if (::rename(std::string(path).c_str(), candidate.c_str()) != 0)
        return std::nullopt;
    return candidate;
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t p = path.rfind('/');
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t p = name.rfind('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string FileBaseName(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t p = name.rfind('.');
    return p == std::string::npos ? name : name.substr(0, p);
}

std::string IncludeTrailingSlash(std::string_view folder) {
    std::string r(folder);
    if (r.empty() || r.back() != '/')
        r += '/';
    return r;
}

}  // namespace velmo
