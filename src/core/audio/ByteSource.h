#pragma once
// The bytes a decoder reads: a local file, or a download that is still arriving.

#include <cstdint>

namespace velmo {

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes at the current position. Returns the count, 0 at the end,
    // -1 on failure. A download waits for its next bytes (or gives up on a stall).
    virtual int read(std::uint8_t* buffer, int size) = 0;
    // Moves to `position`; returns false (and stays) when it cannot be reached.
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t position() const = 0;
    // The total size, or -1 when it is not known.
    virtual std::int64_t size() const = 0;
    // The size the file-size query reports: the file's size, or the size a server
    // announced (0 when it announced none).
    virtual std::int64_t announcedSize() const = 0;
    // Whether the decoder may go on without waiting: a file always may; a download may
    // when enough bytes lie ahead of the reader or the download has ended.
    virtual bool readyToRead() const { return true; }
    // Whether jumping around is cheap (a file) rather than bounded by what has arrived.
    virtual bool randomAccess() const { return true; }
};

}  // namespace velmo
