#pragma once
// Writing song links, the inverse of ParseSongLink: the web server puts these into its
// pages and lists, so the player and the server share one definition of the form.

#include <string>
#include <string_view>

#include "core/online/SongLink.h"

namespace velmo {

// "velmo://" + Base64(UrlEncode("address|title|artist")) + "|" + id + type letters ("AL",
// "PL"; none for SongLinkType::Other, as the random-music list wants them). A "|" inside
// the title or artist would split the description, so it is written as "/". The texts are
// UTF-8 and stay so; ParseSongLink keeps UTF-8 as it is.
std::string MakeSongLink(std::string_view address, std::string_view title, std::string_view artist,
                         std::string_view id, SongLinkType type);

// "velmo://" + Base64(UrlEncode(keyword)) + "|SH": a link that starts a search.
std::string MakeSearchLink(std::string_view keyword);

}  // namespace velmo
