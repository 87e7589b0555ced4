/*
 * Base64 with the "+/" alphabet and "=" padding. Decoding is lenient: it stops at the first "=",
 * skips bytes outside the alphabet such as line breaks, and emits a byte each time 8 bits have
 * gathered, dropping any bits left over at the end. Encoding turns each 3 bytes into 4 characters
 * and pads the last group.
 */
#include "core/net/Base64.h"

#include <array>
#include <cstdint>

namespace velmo {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr int kNotInAlphabet = -1;

// Maps each byte value to its 6-bit value, or to kNotInAlphabet for the 192 bytes outside the
// alphabet.
constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    for (int& v : table)
        v = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}

constexpr std::array<int, 256> kDecodeTable = MakeDecodeTable();

}  // namespace

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t bits = 0;
    int bitCount = 0;
    for (const char c : text) {
        if (c == '=')
            break;
        const int value = kDecodeTable[static_cast<unsigned char>(c)];
        if (value == kNotInAlphabet)
            continue;
        // Only the low bitCount bits are still pending. bitCount stays below 14, so they fit, and
        // older bits fall out of the 0xFF mask.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            // Values 19 and 22 give bits = 19 * 64 + 22 = 1238 with 12 bits. After emitting,
            // bitCount is 4 and the byte is 1238 >> 4 = 77.
            out += static_cast<char>((bits >> bitCount) & 0xFF);
        }
    }
    return out;
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // This is the exact output length; 5 bytes give (5 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t group =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
            static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6)
            out += kAlphabet[(group >> shift) & 0x3F];
    }
    // One leftover byte gives two characters and "=="; two leftover bytes give three characters
    // and "=".
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        std::uint32_t group = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]))
                              << 16;
        if (rest == 2)
            group |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(group >> 18) & 0x3F];
        out += kAlphabet[(group >> 12) & 0x3F];
        out += rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

}  // namespace velmo
