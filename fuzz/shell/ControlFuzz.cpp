// Bytes from another process on the control channel: frames, hand-over payloads and the
// arguments they carry (song-link marks, file URIs).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/shell/CommandLineArguments.h"
#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string buffer(reinterpret_cast<const char*>(data), size);
    bool bad = false;
    velmo::HandoverState state;
    state.Enter();
    while (auto frame = velmo::TakeControlFrame(buffer, bad)) {
        if (auto strings = velmo::DecodeHandoverPayload(frame->data))
            state.Take(*strings);
    }
    if (auto arguments = state.HandOnIfOutermost()) {
        for (const velmo::CommandLineItem& item : velmo::ClassifyArguments(*arguments))
            if (auto path = velmo::LocalPathOfFileUri(item.text))
                if (path->find('\0') != std::string::npos)
                    __builtin_trap();  // a NUL would cut the path short on the way to a file
    }
    state.Leave();
    (void)velmo::DecodeHandoverPayload(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
