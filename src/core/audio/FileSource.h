#pragma once
// A local file as a decoder's input. Names are opened as plain files, never handed to
// the decoder's own protocol handlers, so "http://..." tried as a file is just a missing
// file.

#include <memory>
#include <string>

#include "core/audio/ByteSource.h"

namespace velmo {

class FileSource final : public ByteSource {
  public:
    // Null when `path` is not a readable regular file.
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
