/*
 * POSIX helpers for files the player reads and writes. ReadFile checks with stat before opening
 * and with fstat after, so only regular files are read and nothing blocks. AtomicWriteFile writes
 * a temporary file beside the target, syncs it, renames it over the target and syncs the folder.
 * Temporary names are kTempInfix plus kTempLetters characters of kTempAlphabet, the same pattern
 * IsTempNameOf recognises, so RemoveStaleTempFiles matches only names of that form. The writer,
 * the cleanup and KeepAside each first call ResolveLinks, so they act on the file a link names.
 */
#include "core/base/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>

namespace velmo {

namespace {

// Reads errno when called, so it must run before any call that may change errno; AtomicWriteFile
// builds its message before close for that reason.
std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

constexpr std::string_view kTempInfix = ".tmp-";
// TempName and IsTempNameOf both depend on this count; if it changes, files left with the old
// length are no longer removed.
constexpr std::size_t kTempLetters = 6;
constexpr std::string_view kTempAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Closes a descriptor when it goes out of scope.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

  private:
    int fd_;
};

std::string CannotRead(const std::string& path, const std::string& reason) {
    return "无法读取 " + path + "：" + reason;
}

std::string NotRegularReason(mode_t mode) {
    return S_ISDIR(mode) ? "它是一个文件夹" : "它不是普通文件";
}

std::string ReasonOf(int error) {
    if (error == EACCES || error == EPERM)
        return "没有读取权限";
    return std::strerror(error);
}

FileRead Unreadable(const std::string& path, const std::string& reason) {
    FileRead r;
    r.status = FileReadStatus::Unreadable;
    r.error = CannotRead(path, reason);
    return r;
}

// Reads to the end or `maxBytes`; false on a read error (errno set).
bool ReadUpTo(int fd, std::size_t maxBytes, std::size_t sizeHint, std::string& bytes) {
    // The size from stat is only a hint for reserve, capped at maxBytes; the loop stops at end of
    // file whatever the size said.
    bytes.reserve(std::min(sizeHint, maxBytes));
    char buf[65536];
    while (bytes.size() < maxBytes) {
        // Example: with maxBytes 100000 the first read asks for 65536 bytes and the second for
        // 34464, then the loop ends.
        const std::size_t want = std::min(sizeof buf, maxBytes - bytes.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    return true;
}

// A name for the temporary file beside `target` that nobody uses yet.
std::string TempName(const std::string& target) {
    // One generator per thread, seeded once, so concurrent writers never share its state; 62
    // symbols in 6 places make a clash unlikely, and CreateTempFile retries one.
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, kTempAlphabet.size() - 1);
    std::string name = target + std::string(kTempInfix);
    for (std::size_t i = 0; i < kTempLetters; ++i)
        name += kTempAlphabet[pick(random)];
    return name;
}

// Creates the temporary file with 0666: the kernel takes the umask off, as for any file
// the user's programs make.
int CreateTempFile(const std::string& target, std::string& tmp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = TempName(target);
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes an existing name fail with EEXIST, the only error that leads to another
        // try; any other failure returns -1 at once, with errno set for the caller's message.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool IsTempNameOf(std::string_view entry, std::string_view prefix) {
    // Example: the prefix "list.m3u.tmp-" matches "list.m3u.tmp-a1B2c3", but not
    // "list.m3u.tmp-a1B2c" nor a name with a dot among the six.
    if (entry.size() != prefix.size() + kTempLetters || entry.substr(0, prefix.size()) != prefix)
        return false;
    return entry.substr(prefix.size()).find_first_not_of(kTempAlphabet) == std::string_view::npos;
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
        // The search starts at 1, which skips the leading slash of an absolute path: "/a/b/" makes
        // "/a", then "/a/b". The results of mkdir are not checked here.
        const std::string level(path.substr(0, p));
        if (!DirectoryExists(level))
            ::mkdir(level.c_str(), 0755);
    }
    // Success only when the levels asked for are there: a level that could not be made (a
    // file in the way, no permission) must not be reported as made.
    const std::size_t last = path.rfind('/');
    // For "/a/b/", last is 4 and the check is on "/a/b", the deepest level the loop made.
    return last == std::string_view::npos || last == 0 || DirectoryExists(path.substr(0, last));
}

FileRead ReadFile(std::string_view pathView, std::size_t maxBytes) {
    const std::string path(pathView);
    // Refused before opening: opening a FIFO waits for a writer, and opening a device may
    // do something.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A default FileRead has status Missing, so an absent file, or a path through something
        // that is not a folder, is not reported as an error.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return Unreadable(path, ReasonOf(errno));
    }
    if (!S_ISREG(st.st_mode))
        return Unreadable(path, NotRegularReason(st.st_mode));
    // O_NONBLOCK: should the name have become a FIFO since, the open does not wait.
    const Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd)
        return errno == ENOENT ? FileRead{} : Unreadable(path, ReasonOf(errno));
    // The name may have been replaced between stat and open; fstat on the open descriptor checks
    // what is actually being read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return Unreadable(path, NotRegularReason(st.st_mode));
    FileRead r;
    if (!ReadUpTo(fd.get(), maxBytes, static_cast<std::size_t>(st.st_size), r.bytes))
        return Unreadable(path, ReasonOf(errno));
    r.status = FileReadStatus::Read;
    return r;
}

std::optional<std::string> ReadFileBytes(std::string_view path) {
    FileRead r = ReadFile(path);
    if (!r)
        return std::nullopt;
    return std::move(r.bytes);
}

std::string ResolveLinks(std::string_view path) {
    std::string current(path);
    // A loop of links ends somewhere; the kernel gives up after 40 as well.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // One byte more than lstat's size (256 when it reports 0), so a result that fills the
        // buffer is taken as truncated and the walk stops there.
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size())
            return current;
        target.resize(static_cast<std::size_t>(n));
        // A relative target is relative to the link's folder: "/m/link" pointing at "x" becomes
        // "/m/x".
        current = target.front() == '/' ? target : ExtractFilePath(current) + target;
    }
    return current;
}

WriteResult AtomicWriteFile(std::string_view path, std::string_view bytes) {
    // Through a symbolic link the file it names is replaced and the link stays.
    const std::string target = ResolveLinks(path);
    struct stat st {};
    // When nothing exists at the target, the file is new and keeps the mode CreateTempFile gave
    // it, 0666 less the umask.
    const bool replacing = ::stat(target.c_str(), &st) == 0;
    if (replacing && !S_ISREG(st.st_mode))
        return {false,
                target + (S_ISDIR(st.st_mode) ? " 是一个文件夹" : " 不是普通文件") + "，不能覆盖"};
    std::string tmp;
    const int fd = CreateTempFile(target, tmp);
    if (fd < 0)
        return {false, Errno("无法创建临时文件")};
    // A replaced file keeps its permissions.
    if (replacing)
        ::fchmod(fd, st.st_mode & 07777);
    // fsync comes before rename, so the data is on disk before the new name points at it; the &&
    // skips fsync when writing failed.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const std::string writeError = written ? "" : Errno("无法写入");
    ::close(fd);
    if (!written) {
        ::unlink(tmp.c_str());
        return {false, writeError};
    }
    // rename replaces the target in one step. On failure the temporary file is removed and the old
    // file is untouched.
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        const std::string err = Errno("无法替换原文件");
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

int RemoveStaleTempFiles(std::string_view path) {
    const std::string target = ResolveLinks(path);
    const std::string folder = ExtractFilePath(target);
    const std::string prefix = ExtractFileName(target) + std::string(kTempInfix);
    // An empty folder means the current folder; otherwise folder ends with '/', so folder plus the
    // entry name below is a full path.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                            ::closedir);
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (!IsTempNameOf(entry->d_name, prefix))
            continue;
        const std::string stale = folder + entry->d_name;
        struct stat st {};
        // lstat is used, so a link with a matching name is not followed and is left in place, as
        // are folders.
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(stale.c_str()) == 0)
            ++removed;
    }
    return removed;
}

std::optional<std::string> KeepAside(std::string_view linkOrFile,
                                     std::chrono::system_clock::time_point when) {
    const std::string path = ResolveLinks(linkOrFile);
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".bad-" + stamp;
    std::string candidate = base;
    // Starts at 2: the plain name is tried first, then base-2, base-3 and so on, skipping names
    // taken by a file or a folder.
    for (int n = 2; FileExists(candidate) || DirectoryExists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    if (::rename(path.c_str(), candidate.c_str()) != 0)
        return std::nullopt;
    return candidate;
}

std::string ExtractFileName(std::string_view path) {
    const std::size_t p = path.rfind('/');
    return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

std::string ExtractFilePath(std::string_view path) {
    const std::size_t p = path.rfind('/');
    // The folder keeps its trailing slash; a name with no slash has the empty folder.
    return p == std::string_view::npos ? std::string() : std::string(path.substr(0, p + 1));
}

std::string ExtractFileExt(std::string_view path) {
    const std::string name = ExtractFileName(path);
    // The extension comes from the name only, so "a.b/c" has none and "x.tar.gz" gives ".gz".
    const std::size_t p = name.rfind('.');
    return p == std::string::npos ? std::string() : name.substr(p);
}

std::string FileBaseName(std::string_view path) {
    const std::string name = ExtractFileName(path);
    const std::size_t p = name.rfind('.');
    // A leading dot counts as the start of the extension: ".hidden" gives the empty string.
    return p == std::string::npos ? name : name.substr(0, p);
}

std::string IncludeTrailingSlash(std::string_view folder) {
    std::string r(folder);
    if (r.empty() || r.back() != '/')
        r += '/';
    return r;
}

}  // namespace velmo
