/*
 * Walks the server's random-music XML with ServerXmlReader and turns the url attribute of each
 * rlist element into a song link by appending the add-without-playing letters.
 */
#include "core/online/RandomMusicReply.h"

#include "core/online/ServerXml.h"

namespace velmo {

namespace {

constexpr const char* kSongElement = "rlist";
constexpr const char* kSongAttribute = "url";
constexpr const char* kAddLetters = "AL";

}  // namespace

std::vector<std::string> RandomMusicLinks(std::string_view replyXml) {
    std::vector<std::string> links;
    ServerXmlReader reader(replyXml);
    while (reader.NextElement()) {
        if (reader.Name() != kSongElement)
            continue;
        const std::string url = reader.Attribute(kSongAttribute);
        // Empty url attributes are skipped, so "AL" on its own never becomes a link.
        if (!url.empty())
            links.push_back(url + kAddLetters);
    }
    return links;
}

}  // namespace velmo
