/*
 * Presents a shared NetDownload as a ByteSource: the read position lives here and each move is
 * reported through noteReader, so the download keeps the bytes around it.
 */
#include "core/audio/NetSource.h"

#include <algorithm>

namespace velmo {

NetSource::NetSource(std::shared_ptr<NetDownload> download) : download_(std::move(download)) {}

NetSource::~NetSource() = default;

int NetSource::read(std::uint8_t* buffer, int size) {
    const int n = download_->readAt(position_, buffer, size, true);
    if (n > 0) {
        position_ += n;
        download_->noteReader(position_);
    }
    return n;
}

bool NetSource::seek(std::int64_t position) {
    if (position < 0)
        return false;
    const std::int64_t length = download_->contentLength();
    if (length >= 0 && position > length)
        return false;
    // Reached only while opening with a known length, by waiting for the byte before the target:
    // seeking to the very end waits for the last byte.
    if (position > download_->received()) {
        // While opening, a container may look further ahead (an index near the end);
        // during playback only what has arrived can be reached.
        if (!opening_ || length < 0 || !download_->waitForBytes(position - 1))
            return false;
    }
    position_ = position;
    download_->noteReader(position_);
    return true;
}

std::int64_t NetSource::size() const {
    return download_->contentLength();
}

std::int64_t NetSource::announcedSize() const {
    return std::max<std::int64_t>(download_->contentLength(), 0);
}

bool NetSource::readyToRead() const {
    // Ready once the download ended or kReadAhead bytes lie beyond the position.
    return download_->ended() || download_->received() - position_ >= kReadAhead;
}

}  // namespace velmo
