#include "core/audio/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {

namespace {

AudioError errorOfErrno(int code) {
    return (code == ENOENT || code == ENOTDIR) ? AudioError::NoSuchFile : AudioError::FileOpen;
}

}  // namespace

AudioError CheckLocalFile(const std::string& path) {
    struct stat st {};
    if (path.empty())
        return AudioError::NoSuchFile;
    if (::stat(path.c_str(), &st) != 0)
        return errorOfErrno(errno);
    return S_ISREG(st.st_mode) ? AudioError::Ok : AudioError::NotAFile;
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path, AudioError& error) {
    error = CheckLocalFile(path);
    if (error != AudioError::Ok)
        return nullptr;
    // The name may have been swapped for a pipe since the check: O_NONBLOCK keeps the
    // open from waiting for a writer, and the descriptor is checked again below. A
    // regular file ignores the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errorOfErrno(errno);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = AudioError::NotAFile;
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, st.st_size));
}

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    AudioError ignored = AudioError::Ok;
    return open(path, ignored);
}

FileSource::~FileSource() {
    ::close(fd_);
}

int FileSource::read(std::uint8_t* buffer, int size) {
    for (;;) {
        const ssize_t n = ::pread(fd_, buffer, static_cast<std::size_t>(size), position_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        position_ += n;
        return static_cast<int>(n);
    }
}

bool FileSource::seek(std::int64_t position) {
    if (position < 0)
        return false;
    position_ = position;
    return true;
}

}  // namespace velmo
