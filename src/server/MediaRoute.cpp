// The audio files, by catalogue id only. Range requests are answered by the HTTP layer
// from the length and the reader given here, so the player can seek and resume.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "server/MediaAddress.h"
#include "server/Routes.h"

namespace velmo::server {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0)
            ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

void NotFound(httplib::Response& res) {
    res.status = 404;
    res.set_content("没有这首歌曲。", "text/plain; charset=utf-8");
}

// "bytes=a-b", "bytes=a-" or "bytes=-n" that starts at or past the end of the file.
bool StartsPastEnd(const httplib::Request& req, std::int64_t size) {
    if (req.ranges.size() != 1)
        return false;
    const auto [first, last] = req.ranges.front();
    if (first < 0)
        return last == 0 || size == 0;  // a suffix of nothing
    return first >= size;
}

void Media(ServerContext& context, const httplib::Request& req, httplib::Response& res) {
    const std::optional<std::int64_t> id = ParseId(req.matches[1].str());
    const std::optional<SongRecord> song = id ? context.store.SongById(*id) : std::nullopt;
    if (!song)
        return NotFound(res);
    auto file = std::make_shared<OpenFile>(::open(song->path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode))
        return NotFound(res);
    const auto size = static_cast<std::int64_t>(info.st_size);
    res.set_header("Accept-Ranges", "bytes");
    if (StartsPastEnd(req, size)) {
        res.status = 416;
        res.set_header("Content-Range", "bytes */" + std::to_string(size));
        return;
    }
    res.set_content_provider(
        static_cast<std::size_t>(size), ContentTypeOf(song->kind),
        [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::string buffer(std::min(length, kChunk), '\0');
            const ssize_t got =
                ::pread(file->fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
            if (got <= 0)
                return false;  // the file shrank under us: end the reply early
            return sink.write(buffer.data(), static_cast<std::size_t>(got));
        });
}

}  // namespace

void AddMediaRoute(httplib::Server& server, ServerContext& context) {
    server.Get(R"(/media/(\d+))", [&context](const httplib::Request& req, httplib::Response& res) {
        Media(context, req, res);
    });
}

}  // namespace velmo::server
