#pragma once
// The report the player sends when a network song starts playing, so that the catalogue
// can count what is listened to.

#include <string>
#include <string_view>

namespace velmo {

inline constexpr const char* kPlayReportPath = "/mpost/mp3down.asp";

// The form body "t=<title>&s=<artist>&a=<album>&b=<kbit/s>&u=<address>", each text in the
// server's encoding and form-encoded.
std::string PlayReportBody(std::string_view title, std::string_view artist, std::string_view album,
                           int bitrateKbps, std::string_view address);

}  // namespace velmo
