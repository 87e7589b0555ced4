#pragma once
// A local file as a decoder's input. Names are opened as plain files, never handed to
// the decoder's own protocol handlers, so "http://..." tried as a file is just a missing
// file. Only regular files are opened: a pipe or a device would block the reader or never
// end, so they are refused before anything opens them.

#include <memory>
#include <string>

#include "core/audio/AudioError.h"
#include "core/audio/ByteSource.h"

namespace velmo {

// Whether `path` names a regular file we may read: Ok, NoSuchFile, NotAFile (a folder, a
// pipe, a device, a socket) or FileOpen (no permission and the like). Never blocks.
AudioError CheckLocalFile(const std::string& path);

class FileSource final : public ByteSource {
  public:
    // Null when `path` is not a readable regular file; `error` then says why.
    static std::unique_ptr<FileSource> open(const std::string& path, AudioError& error);
    static std::unique_ptr<FileSource> open(const std::string& path);
    ~FileSource() override;

    int read(std::uint8_t* buffer, int size) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override { return size_; }
    std::int64_t announcedSize() const override { return size_; }

  private:
    FileSource(int fd, std::int64_t size) : fd_(fd), size_(size) {}
    int fd_;
    std::int64_t size_;
    std::int64_t position_ = 0;
};

}  // namespace velmo
