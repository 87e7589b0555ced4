#pragma once
// The playlist's length column: a length in days written with a date-time pattern such
// as "nn:ss". "nn" is the minutes within the hour and "ss" the whole seconds, each with
// two digits; every other character is copied as it stands, so hours never show.

#include <string>
#include <string_view>

namespace velmo {

std::string FormatLength(double days, std::string_view format);

}  // namespace velmo
