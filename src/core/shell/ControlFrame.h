#pragma once
// The bytes that travel over the player's local control channel. One request frame holds
// a message code (1812/1813 hand-overs travel as kMsgCopyData with the code in wParam;
// 1807 WMCMDPLAY, 1806 WMINFOUPDATE), wParam, lParam and optional data; the answer is
// one 32-bit result. Integers are little-endian.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

inline constexpr std::uint32_t kMsgCopyData = 0x004A;
inline constexpr std::uint32_t kMsgCmdPlay = 1807;     // WMCMDPLAY
inline constexpr std::uint32_t kMsgInfoUpdate = 1806;  // WMINFOUPDATE
// Hand-over payloads are small; anything larger is refused rather than buffered.
inline constexpr std::uint32_t kMaxFrameData = 1u << 20;
inline constexpr std::size_t kFrameHeaderSize = 16;

struct ControlFrame {
    std::uint32_t message = 0;
    std::int32_t wParam = 0;
    std::int32_t lParam = 0;
    std::string data;
};

std::string EncodeControlFrame(const ControlFrame& frame);

// Takes one whole frame from the front of `buffer`. Returns nullopt and leaves the buffer
// when it does not yet hold a whole frame; sets `bad` when the header is unacceptable.
std::optional<ControlFrame> TakeControlFrame(std::string& buffer, bool& bad);

std::string EncodeControlResult(std::int32_t result);
std::optional<std::int32_t> DecodeControlResult(std::string_view bytes);

}  // namespace velmo
