#pragma once
// The hand-over of a later instance's command line to the running one: the payload bytes
// (a 32-bit little-endian count, then each string followed by one NUL, the program path
// first) and the gathering of hand-overs that arrive together into one list of arguments
// that is acted on once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

inline constexpr std::uint32_t kCopyDataArgs = 1812;      // the payload carries parameters
inline constexpr std::uint32_t kCopyDataActivate = 1813;  // no parameters: show the player

std::string EncodeHandoverPayload(const std::vector<std::string>& strings);
// nullopt when the bytes are not a well-formed payload (count larger than the strings
// present, a string without its NUL, bytes left over).
std::optional<std::vector<std::string>> DecodeHandoverPayload(std::string_view bytes);

// What the running instance keeps while hand-overs arrive. Slot 0 of PendingArgs is never
// used; PendingCount is the next free slot. Only the outermost handler (depth 1) acts.
class HandoverState {
  public:
    void Enter() { ++HandoverDepth; }
    // Appends every string but the first (the sender's program path).
    void Take(const std::vector<std::string>& payloadStrings);
    // At depth 1 with something pending: the arguments of slots 1.., in the order they
    // arrived, each one whole (on Linux the shell has split them already, so a path with
    // blanks arrives as one string and is never joined with its neighbours). Otherwise
    // nullopt.
    std::optional<std::vector<std::string>> HandOnIfOutermost() const;
    // Leaves one level; at depth 0 the pending strings are cleared.
    void Leave();

    std::vector<std::string> PendingArgs;
    int PendingCount = 1;
    int HandoverDepth = 0;
};

}  // namespace velmo
