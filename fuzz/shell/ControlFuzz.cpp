// Bytes from another process on the control channel: frames and hand-over payloads.
#include <cstddef>
#include <cstdint>
#include <string>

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
    (void)state.HandOnIfOutermost();
    state.Leave();
    (void)velmo::DecodeHandoverPayload(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
