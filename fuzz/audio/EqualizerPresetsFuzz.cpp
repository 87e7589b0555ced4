// effect.dat as found in the program folder: the menu list and the gains of a few ids.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/audio/EqualizerPresets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const velmo::EqPreset& preset : velmo::ParseEqualizerMenu(text))
        (void)velmo::ParseEqualizerGains(text, preset.id);
    (void)velmo::ParseEqualizerGains(text, 0);
    return 0;
}
