#include "core/audio/FileSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace velmo {

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, st.st_size));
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
