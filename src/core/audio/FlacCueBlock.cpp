/*
 * Finds the audio tracks of a FLAC file's CUESHEET block and the sample rate from its STREAMINFO
 * block. ReadFlacCueSheet checks the fLaC magic, after skipping an ID3v2 tag if present, then
 * walks block headers until the last-block flag or kMaxBlocks. It reads only STREAMINFO and
 * CUESHEET bodies, up to kMaxBlock bytes, and seeks past every other block. ParseFlacCueSheetBlock
 * decodes the CUESHEET body and checks the remaining length before each track and each index list.
 */
#include "core/audio/FlacCueBlock.h"

#include <cstdint>
#include <string>

namespace velmo {

namespace {

// The block's layout: catalogue number, lead-in, flags and reserved bytes, track count.
constexpr std::size_t kTracksAt = 128 + 8 + 259 + 1;
// A track header is an 8-byte offset, the track number, a 12-byte ISRC, a flag byte plus 13
// reserved bytes, and the index count. The flag byte is therefore at offset 21.
constexpr std::size_t kTrackHeader = 8 + 1 + 12 + 14 + 1;
// An index point is an 8-byte offset, the index number and 3 reserved bytes.
constexpr std::size_t kIndexPoint = 8 + 1 + 3;
constexpr int kLeadOutCd = 170;
constexpr int kLeadOut = 255;
constexpr int kStreamInfo = 0;
constexpr int kCueSheet = 5;
constexpr std::size_t kMaxBlock = 1 << 20;  // a real sheet is a few kilobytes
constexpr int kMaxBlocks = 1024;

// count must be at most 8; the bytes 01 02 03 give 0x010203.
std::uint64_t BigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A short read returns false while `into` keeps the requested size.
bool ReadExactly(std::FILE* file, std::string& into, std::size_t count) {
    into.resize(count);
    return count == 0 || std::fread(into.data(), 1, count, file) == count;
}

// Passes over an ID3v2 tag some writers put before the stream.
bool SkipId3v2(std::FILE* file, std::string& magic) {
    if (magic.compare(0, 3, "ID3") != 0)
        return true;
    std::string header;
    if (!ReadExactly(file, header, 6))
        return false;
    const std::uint32_t size = (static_cast<std::uint32_t>(header[2] & 0x7F) << 21) |
                               (static_cast<std::uint32_t>(header[3] & 0x7F) << 14) |
                               (static_cast<std::uint32_t>(header[4] & 0x7F) << 7) |
                               static_cast<std::uint32_t>(header[5] & 0x7F);
    const bool footer = (static_cast<unsigned char>(header[1]) & 0x10) != 0;
    if (std::fseek(file, static_cast<long>(size) + (footer ? 10 : 0), SEEK_CUR) != 0)
        return false;
    return ReadExactly(file, magic, 4);
}

}  // namespace

std::vector<CueBlockTrack> ParseFlacCueSheetBlock(std::string_view block) {
    std::vector<CueBlockTrack> tracks;
    if (block.size() < kTracksAt)
        return tracks;
    const std::size_t count = static_cast<unsigned char>(block[kTracksAt - 1]);
    std::size_t at = kTracksAt;
    for (std::size_t t = 0; t < count; ++t) {
        // at never passes block.size(), so this subtraction cannot wrap.
        if (block.size() - at < kTrackHeader)
            break;
        const std::uint64_t offset = BigEndian(block, at, 8);
        const int number = static_cast<unsigned char>(block[at + 8]);
        const bool audio = (static_cast<unsigned char>(block[at + 21]) & 0x80) == 0;
        const std::size_t indices = static_cast<unsigned char>(block[at + kTrackHeader - 1]);
        at += kTrackHeader;
        if (block.size() - at < indices * kIndexPoint)
            break;
        std::uint64_t start = offset;
        for (std::size_t i = 0; i < indices; ++i) {
            const std::size_t point = at + i * kIndexPoint;
            // Index number 1 is INDEX 01, and its offset is relative to the track's offset.
            if (static_cast<unsigned char>(block[point + 8]) == 1) {
                start = offset + BigEndian(block, point, 8);
                break;
            }
        }
        at += indices * kIndexPoint;
        if (number == kLeadOutCd || number == kLeadOut || number == 0 || !audio)
            continue;
        tracks.push_back({number, start});
    }
    return tracks;
}

bool ReadFlacCueSheet(std::FILE* file, std::vector<CueBlockTrack>& tracks, int& sampleRate) {
    tracks.clear();
    sampleRate = 0;
    std::string magic;
    if (!file || !ReadExactly(file, magic, 4) || !SkipId3v2(file, magic) || magic != "fLaC")
        return false;
    std::string header;
    std::string body;
    bool found = false;
    for (int n = 0; n < kMaxBlocks; ++n) {
        if (!ReadExactly(file, header, 4))
            break;
        const auto flags = static_cast<unsigned char>(header[0]);
        const int type = flags & 0x7F;
        const std::size_t length = BigEndian(header, 1, 3);
        // Only these two block types are read into memory.
        if (type == kStreamInfo || type == kCueSheet) {
            if (length > kMaxBlock || !ReadExactly(file, body, length))
                break;
            if (type == kStreamInfo && length >= 13)
                sampleRate = static_cast<int>(BigEndian(body, 10, 3) >> 4);
            if (type == kCueSheet) {
                tracks = ParseFlacCueSheetBlock(body);
                found = true;
            }
        } else if (std::fseek(file, static_cast<long>(length), SEEK_CUR) != 0) {
            break;
        }
        if (flags & 0x80)
            break;  // the last metadata block
    }
    // tracks may already be filled when this returns false, for example when no STREAMINFO rate
    // was found.
    return found && sampleRate > 0 && !tracks.empty();
}

}  // namespace velmo
