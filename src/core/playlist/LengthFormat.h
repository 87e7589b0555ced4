#pragma once
// The playlist's length column: a length in days written with a date-time pattern such
// as "nn:ss". "nn" is the minutes within the hour and "ss" the whole seconds, each with
// two digits; every other character is copied as it stands, so hours never show.

#include <string>
#include <string_view>

namespace velmo {

std::string FormatLength(double days, std::string_view format);
// The length column of an entry: as FormatLength, but a known length shorter than a
// second shows as one second, so that only a length not yet known reads "00:00".
std::string FormatEntryLength(double days, std::string_view format);

}  // namespace velmo
