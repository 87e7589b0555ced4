#pragma once
// The equalizer presets of effect.dat: the list the equalizer menu shows, and the gains of
// a chosen preset. The file is XML-like text with one empty "eq" element per preset (id,
// name, q1..q10 in dB); it need not have a single root element.
//
// A value that is not an integer ends the reading there, as the menu and the equalizer
// have always treated a damaged file: the presets before it still count.
//
// Only the first kMaxEqualizerPresets presets, within the first kMaxEffectFileBytes of
// the file, count: a menu of a hundred thousand items would take seconds to build and
// could not be used, and the file is read again each time a track starts. Presets past
// the limit are neither shown nor applied, and the trace says so.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace velmo {

inline constexpr std::size_t kMaxEqualizerPresets = 256;
inline constexpr std::size_t kMaxEffectFileBytes = 256 * 1024;

struct EqPreset {
    int id = 0;
    std::string name;  // UTF-8
};

using EqGains = std::array<int, 10>;

// The presets in file order (for the menu). A missing file gives none.
std::vector<EqPreset> ReadEqualizerMenu(const std::string& path);

// The gains of every preset whose id is `id`, in file order: each is applied in turn, so
// the last one wins. None when no preset has it.
std::vector<EqGains> ReadEqualizerGains(const std::string& path, int id);

// The same, from the file's text (for tests and fuzzing).
std::vector<EqPreset> ParseEqualizerMenu(const std::string& text);
std::vector<EqGains> ParseEqualizerGains(const std::string& text, int id);

}  // namespace velmo
