/*
 * Builds the play report's form body by joining each text's ServerFormValue. The bitrate is
 * written as a plain decimal number, for example "b=128".
 */
#include "core/online/PlayReport.h"

#include "core/net/ServerText.h"

namespace velmo {

std::string PlayReportBody(std::string_view title, std::string_view artist, std::string_view album,
                           int bitrateKbps, std::string_view address) {
    return "t=" + ServerFormValue(title) + "&s=" + ServerFormValue(artist) +
           "&a=" + ServerFormValue(album) + "&b=" + std::to_string(bitrateKbps) +
           "&u=" + ServerFormValue(address);
}

}  // namespace velmo
