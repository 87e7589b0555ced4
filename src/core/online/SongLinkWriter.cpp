/*
 * Builds song and search links in the form ParseSongLink reads. The description is joined with
 * "|", URL-encoded and then Base64-encoded, and the id and type letters follow after a plain "|".
 */
#include "core/online/SongLinkWriter.h"

#include <algorithm>

#include "core/net/Base64.h"
#include "core/net/UrlCodec.h"

namespace velmo {

namespace {

constexpr std::string_view kScheme = "velmo://";

std::string WithoutSeparators(std::string_view text) {
    std::string out(text);
    // This is applied to the address as well, so a "|" in any of the three texts becomes "/" and
    // the decoded description still splits into address, title and artist in that order.
    std::replace(out.begin(), out.end(), '|', '/');
    return out;
}

std::string_view LettersOf(SongLinkType type) {
    switch (type) {
        case SongLinkType::Add:
            return "AL";
        case SongLinkType::Play:
            return "PL";
        case SongLinkType::Search:
            return "SH";
        case SongLinkType::Other:
            break;
    }
    // Other gives no letters, so the link ends with the id.
    return "";
}

}  // namespace

std::string MakeSongLink(std::string_view address, std::string_view title, std::string_view artist,
                         std::string_view id, SongLinkType type) {
    const std::string description = WithoutSeparators(address) + "|" + WithoutSeparators(title) +
                                    "|" + WithoutSeparators(artist);
    std::string link(kScheme);
    link += Base64Encode(UrlEncode(description));
    link += "|";
    link += id;
    link += LettersOf(type);
    return link;
}

std::string MakeSearchLink(std::string_view keyword) {
    return std::string(kScheme) + Base64Encode(UrlEncode(keyword)) + "|SH";
}

}  // namespace velmo
