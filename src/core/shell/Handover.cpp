/*
 * Writes and checks the hand-over payload, and gathers arriving hand-overs into one list. Calls
 * run as Enter, then Take for each payload, then HandOnIfOutermost, then Leave. PendingArgs and
 * PendingCount carry over between nested hand-overs and are reset only when the depth falls back
 * to 0.
 */
#include "core/shell/Handover.h"

#include "core/base/Text.h"

namespace velmo {

std::string EncodeHandoverPayload(const std::vector<std::string>& strings) {
    std::string out;
    const auto n = static_cast<std::uint32_t>(strings.size());
    // Byte i holds bits 8i to 8i+7, so {"p", "x"} is written as 02 00 00 00 'p' 0 'x' 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    for (const std::string& s : strings) {
        // A NUL inside a string would split it on the other side; cut it there.
        out.append(s.c_str());
        out.push_back('\0');
    }
    return out;
}

std::optional<std::vector<std::string>> DecodeHandoverPayload(std::string_view bytes) {
    if (bytes.size() < 4)
        return std::nullopt;
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    bytes.remove_prefix(4);
    // This is checked before reserve, so a large count in a short payload cannot make reserve ask
    // for more strings than the bytes could hold.
    if (n > bytes.size())
        return std::nullopt;  // each string needs at least its NUL
    std::vector<std::string> strings;
    strings.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t nul = bytes.find('\0');
        if (nul == std::string_view::npos)
            return std::nullopt;
        strings.emplace_back(bytes.substr(0, nul));
        bytes.remove_prefix(nul + 1);
    }
    if (!bytes.empty())
        return std::nullopt;
    return strings;
}

void HandoverState::Take(const std::vector<std::string>& payloadStrings) {
    if (PendingArgs.empty())
        PendingCount = 1;
    if (payloadStrings.empty())
        return;
    // Adds one new slot per string after the path. With PendingCount 1 and {prog, a, b}, the size
    // becomes 3, slots 1 and 2 get a and b, and PendingCount ends at 3.
    PendingArgs.resize(static_cast<std::size_t>(PendingCount) + payloadStrings.size() - 1);
    for (std::size_t i = 1; i < payloadStrings.size(); ++i)
        PendingArgs[static_cast<std::size_t>(PendingCount++)] = payloadStrings[i];
}

std::optional<std::vector<std::string>> HandoverState::HandOnIfOutermost() const {
    // Only depth exactly 1 acts, so nested handlers leave the gathered list to the outermost one.
    // Strings that are blank after trimming are dropped.
    if (PendingArgs.empty() || HandoverDepth != 1)
        return std::nullopt;
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < PendingArgs.size(); ++i)
        if (!Trim(PendingArgs[i]).empty())
            arguments.push_back(PendingArgs[i]);
    // A hand-over that carried nothing but the program path has nothing to add.
    if (arguments.empty())
        return std::nullopt;
    return arguments;
}

void HandoverState::Leave() {
    if (HandoverDepth > 0)
        --HandoverDepth;
    if (HandoverDepth == 0) {
        PendingArgs.clear();
        PendingCount = 1;
    }
}

}  // namespace velmo
