#pragma once
// A download as a decoder's input. While the stream is being opened the decoder may wait
// for bytes (and for a seek target to arrive); once it plays, the mixer asks
// readyToRead() first so that it never waits on the network, and seeks stay inside what
// has arrived.

#include <memory>

#include "core/audio/ByteSource.h"
#include "core/audio/NetDownload.h"

namespace velmo {

class NetSource final : public ByteSource {
  public:
    // Bytes a playing stream wants ahead of its reader before it decodes on: more than
    // any audio packet, so a read never waits for the network.
    static constexpr std::int64_t kReadAhead = 64 * 1024;

    explicit NetSource(std::shared_ptr<NetDownload> download);
    ~NetSource() override;

    int read(std::uint8_t* buffer, int size) override;
    bool seek(std::int64_t position) override;
    std::int64_t position() const override { return position_; }
    std::int64_t size() const override;
    std::int64_t announcedSize() const override;
    bool readyToRead() const override;
    bool randomAccess() const override { return false; }

    // Called once the stream is open: from now on seeks do not wait for bytes.
    void startPlaying() { opening_ = false; }
    NetDownload& download() { return *download_; }

  private:
    std::shared_ptr<NetDownload> download_;
    std::int64_t position_ = 0;
    bool opening_ = true;
};

}  // namespace velmo
