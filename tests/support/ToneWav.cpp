/*
 * Builds a whole WAV file in memory. The sine samples are generated frame by frame, then a 44-byte
 * RIFF header with the PCM format fields is put in front of them.
 */
#include "support/ToneWav.h"

#include <cmath>
#include <cstdint>

namespace velmo::test {

namespace {
// Emits the low `bytes` bytes of v, least significant first; 44100 with 4 bytes gives 0x44, 0xAC,
// 0x00, 0x00.
std::string LittleEndian(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}
}  // namespace

std::string ToneWav(double seconds) {
    const int frames = static_cast<int>(seconds * 44100);
    std::string data;
    data.reserve(static_cast<std::size_t>(frames) * 4);
    for (int i = 0; i < frames; ++i) {
        // The signed sample is cast to uint16 so its two's-complement bits pass through
        // LittleEndian. It is written twice, left and right, making 4 bytes per frame.
        const auto s = static_cast<std::uint16_t>(
            static_cast<std::int16_t>(3000 * std::sin(2 * M_PI * 440 * i / 44100.0)));
        data += LittleEndian(s, 2) + LittleEndian(s, 2);
    }
    return "RIFF" + LittleEndian(static_cast<std::uint32_t>(36 + data.size()), 4) + "WAVEfmt " +
           LittleEndian(16, 4) + LittleEndian(1, 2) + LittleEndian(2, 2) + LittleEndian(44100, 4) +
           LittleEndian(44100 * 4, 4) + LittleEndian(4, 2) + LittleEndian(16, 2) + "data" +
           LittleEndian(static_cast<std::uint32_t>(data.size()), 4) + data;
}

}  // namespace velmo::test
