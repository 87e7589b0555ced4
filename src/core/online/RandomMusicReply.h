#pragma once
// The random-music list the server sends: an XML text whose "rlist" elements each carry
// a song link without its type letters in their "url" attribute.

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The songs of the reply in document order, each as a link ready for ParseSongLink: the
// "url" value followed by "AL" (add without playing). Element names are compared in lower
// case. Every rlist element counts once; an end tag or an rlist without a url adds
// nothing. A damaged reply gives the songs found before the damage.
std::vector<std::string> RandomMusicLinks(std::string_view replyXml);

}  // namespace velmo
