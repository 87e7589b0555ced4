/*
 * Encodes and decodes control-channel bytes. A request is five little-endian 32-bit words (magic,
 * message, wParam, lParam, data length) followed by the data; an answer is one 4-byte result.
 * TakeControlFrame is called repeatedly on a growing receive buffer and consumes one frame each
 * time it succeeds.
 */
#include "core/shell/ControlFrame.h"

namespace velmo {

namespace {

constexpr std::uint32_t kMagic = 0x4F4D4C56;  // "VLMO"

// Writes the least significant byte first, matching GetU32; e.g. 0x0102 becomes the bytes 02 01 00
// 00.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must ensure at + 4 <= b.size(), since nothing is checked here.
std::uint32_t GetU32(std::string_view b, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    return v;
}

}  // namespace

std::string EncodeControlFrame(const ControlFrame& frame) {
    std::string out;
    PutU32(out, kMagic);
    PutU32(out, frame.message);
    PutU32(out, static_cast<std::uint32_t>(frame.wParam));
    PutU32(out, static_cast<std::uint32_t>(frame.lParam));
    PutU32(out, static_cast<std::uint32_t>(frame.data.size()));
    out += frame.data;
    return out;
}

std::optional<ControlFrame> TakeControlFrame(std::string& buffer, bool& bad) {
    bad = false;
    // kFrameHeaderSize plus the length word makes 20 bytes, with the data length at offset 16.
    constexpr std::size_t kHeader = kFrameHeaderSize + 4;
    if (buffer.size() < 4)
        return std::nullopt;
    // The magic is checked as soon as 4 bytes exist, so foreign bytes are flagged bad without
    // waiting for a full header. The buffer is left as it is for the caller to handle.
    if (GetU32(buffer, 0) != kMagic) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < kHeader)
        return std::nullopt;
    const std::uint32_t len = GetU32(buffer, 16);
    // An oversized length is refused from the header alone, before any of its data arrives.
    if (len > kMaxFrameData) {
        bad = true;
        return std::nullopt;
    }
    if (buffer.size() < kHeader + len)
        return std::nullopt;
    ControlFrame f;
    f.message = GetU32(buffer, 4);
    f.wParam = static_cast<std::int32_t>(GetU32(buffer, 8));
    f.lParam = static_cast<std::int32_t>(GetU32(buffer, 12));
    f.data = buffer.substr(kHeader, len);
    // Only the complete frame is erased, so bytes of the next frame stay at the front.
    buffer.erase(0, kHeader + len);
    return f;
}

std::string EncodeControlResult(std::int32_t result) {
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(result));
    return out;
}

// Any bytes after the first four are ignored.
std::optional<std::int32_t> DecodeControlResult(std::string_view bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    return static_cast<std::int32_t>(GetU32(bytes, 0));
}

}  // namespace velmo
