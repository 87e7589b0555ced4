/*
 * Writes the blocks of the most recently announced network stream into a temporary file and, once
 * that download has fully arrived and is still current, gives the file its final name in the music
 * folder. Expect publishes a new immutable Target under targetMutex_. OnBlock, holding fileMutex_,
 * takes a snapshot of that Target, opens the temporary file on the stream's first data block,
 * appends each block, and passes the null-data end block to Finish. A failed open or write records
 * failedGeneration_, and every later block of that stream is then ignored. Finish checks size and
 * currency, then places the file by hard link or exclusive copy before removing the temporary
 * name.
 */
#include "core/online/StreamCache.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/online/CacheNames.h"

namespace velmo {

// Never changed after Expect publishes it, so a snapshot taken by OnBlock stays consistent while
// Expect swaps in a newer one.
struct StreamCache::Target {
    std::uint64_t generation = 0;
    std::uint64_t entryId = 0;
    std::string folder;
    std::string tempName;
    std::string baseName;
};

namespace {

// write may accept fewer bytes than asked, so the loop advances by what it took: 100 bytes with a
// first write of 60 leaves 40 for the next call. EINTR retries; any other error returns false with
// write's errno intact.
bool WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies `from` into a new file `to`; fails with EEXIST when `to` exists already.
bool CopyToNewFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL makes creation fail with EEXIST on an existing name, so no file is ever replaced;
    // errno is saved around closing `in` so the caller still sees EEXIST.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of input, a success; a negative result other than EINTR is a read
        // failure.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    // The result of close counts, because a write error may only surface there.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // A partial copy is removed, and errno becomes EIO so PlaceFinishedFile stops instead of
    // reading EEXIST and trying the next name.
    if (!ok) {
        ::unlink(to.c_str());
        errno = EIO;
    }
    return ok;
}

// Gives the finished download its name without ever replacing a file: a hard link where
// the file system has them, else a copy into a file that must not exist yet. A taken
// name moves on to the next "(n)".
std::optional<std::string> PlaceFinishedFile(const std::string& tempName, const std::string& folder,
                                             const std::string& baseName) {
    // A link failing with EEXIST means the name is taken; any other link failure falls back to a
    // copy, and only a failure that is not EEXIST ends the search.
    for (int n = 0; n <= kCacheNameMaxNumber; ++n) {
        const std::string name = CacheTargetName(folder, baseName, n);
        if (::link(tempName.c_str(), name.c_str()) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (CopyToNewFile(tempName, name))
            return name;
        if (errno == EEXIST)
            continue;
        Trace("stream cache", "cannot write " + name + ": " + std::strerror(errno));
        return std::nullopt;
    }
    Trace("stream cache", "every name is taken for " + baseName);
    return std::nullopt;
}

}  // namespace

StreamCache::StreamCache(StillCurrent stillCurrent) : stillCurrent_(std::move(stillCurrent)) {}

StreamCache::~StreamCache() {
    Close();
}

// The Target is built entirely before the lock, so the main thread holds targetMutex_ only for the
// pointer swap; tempName must be derived before musicFolder is moved into folder.
void StreamCache::Expect(std::uint64_t generation, std::uint64_t entryId, std::string musicFolder,
                         std::string caption) {
    auto target = std::make_shared<Target>();
    target->generation = generation;
    target->entryId = entryId;
    target->tempName = CacheTempName(musicFolder);
    target->baseName = CacheBaseName(caption);
    target->folder = std::move(musicFolder);
    std::lock_guard lock(targetMutex_);
    target_ = std::move(target);
}

// Returns a copy of the pointer, which keeps the Target alive after the lock is released.
std::shared_ptr<const StreamCache::Target> StreamCache::CurrentTarget() const {
    std::lock_guard lock(targetMutex_);
    return target_;
}

std::uint64_t StreamCache::BytesReceived() const {
    return bytes_;
}

void StreamCache::Close() {
    std::lock_guard lock(fileMutex_);
    CloseFile();
}

// Callers hold fileMutex_: Close and OnBlock take it before calling.
void StreamCache::CloseFile() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// The temporary name comes from the folder alone, so O_TRUNC discards whatever an earlier stream
// left in it; bytes_ restarts at zero for the new stream.
bool StreamCache::OpenFor(const Target& target) {
    fileGeneration_ = target.generation;
    bytes_ = 0;
    EnsureFolder(target.folder, true);
    fd_ = ::open(target.tempName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ >= 0)
        return true;
    Trace("stream cache", "cannot write " + target.tempName + ": " + std::strerror(errno));
    // Makes the check in OnBlock drop every later block of this generation.
    failedGeneration_ = target.generation;
    return false;
}

std::optional<CachedSong> StreamCache::OnBlock(const DownloadBlock& block) {
    std::lock_guard lock(fileMutex_);
    const std::shared_ptr<const Target> target = CurrentTarget();
    // Another stream's block: one abandoned or replaced since, or one never announced.
    if (!target || target->generation != block.generation || block.generation == 0)
        return std::nullopt;
    if (failedGeneration_ == block.generation)
        return std::nullopt;
    // The first block of a newer generation finds the older stream's file still open and closes it
    // here.
    if (fd_ >= 0 && fileGeneration_ != block.generation)
        CloseFile();  // the previous stream's partial file stays as it is
    // An end block with no file open, because no data arrived or the stream failed, yields
    // nothing.
    if (!block.data)
        return fd_ >= 0 ? Finish(*target, block) : std::nullopt;
    if (fd_ < 0 && !OpenFor(*target))
        return std::nullopt;
    if (!WriteAll(fd_, static_cast<const char*>(block.data), block.length)) {
        Trace("stream cache", "cannot write " + target->tempName + ": " + std::strerror(errno));
        CloseFile();
        failedGeneration_ = block.generation;
        return std::nullopt;
    }
    // Only bytes actually written are counted; Finish compares this total with the announced size.
    bytes_ += block.length;
    return std::nullopt;
}

std::optional<CachedSong> StreamCache::Finish(const Target& target, const DownloadBlock& end) {
    CloseFile();
    // A download cut short keeps its entry a network one: the next play fetches it again.
    if (!end.downloadComplete || bytes_ < end.announcedSize)
        return std::nullopt;
    // An empty stillCurrent_ skips this check.
    if (stillCurrent_ && !stillCurrent_(end.generation))
        return std::nullopt;
    std::optional<std::string> name =
        PlaceFinishedFile(target.tempName, target.folder, target.baseName);
    if (!name)
        return std::nullopt;
    ::unlink(target.tempName.c_str());
    return CachedSong{target.entryId, end.generation, std::move(*name)};
}

}  // namespace velmo
