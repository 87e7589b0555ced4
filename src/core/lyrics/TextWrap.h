#pragma once
// Breaking one line of text into lines no wider than a given width, for drawing code that
// places each line itself. Latin words stay whole where they fit; CJK text breaks between
// any two characters; a word wider than the width is cut between characters. The width
// of a piece of text comes from the caller, so the rule needs no font here.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Width in pixels of a piece of UTF-8 text, as the caller's font draws it.
using TextMeasure = std::function<double(std::string_view text)>;

// The lines `text` (UTF-8) falls into within `width`. A line feed always breaks; spaces
// where a line breaks are dropped. Every line holds at least one character, so a width
// below one character gives one character a line. Empty text gives no lines.
std::vector<std::string> WrapText(std::string_view text, double width, const TextMeasure& measure);

}  // namespace velmo
