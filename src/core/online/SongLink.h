#pragma once
// The player's song links, as the server's pages, the command line and the random-music
// list hand them over: "velmo://" + Base64(description) + "|" + id + type letters, where
// the description is URL-encoded "address|title|artist" and the type is "AL" (add to the
// playlist), "PL" (add and play) or "SH" (search; the payload is then the keyword).
// Decoding is pure: what to do with a link is the caller's business.

#include <string>
#include <string_view>

namespace velmo {

enum class SongLinkType { Other, Add, Play, Search };

// "AL", "PL" and "SH", compared exactly; anything else is Other.
SongLinkType SongLinkTypeOf(std::string_view letters);

struct SongLink {
    // From the description, as UTF-8 (a payload that is not UTF-8 is read as GB18030).
    // A missing field is empty.
    std::string address;
    std::string title;
    std::string artist;
    // The song's id on the server, blanks trimmed.
    std::string id;
    // The last two characters of the text after the first "|", upper-cased.
    std::string typeLetters;
    SongLinkType type = SongLinkType::Other;
};

// Decodes a link. The scheme is the first 8 characters and is skipped whatever they are;
// a trailing "/" is the caller's to remove. Never fails: a damaged link gives empty or
// garbled fields.
SongLink ParseSongLink(std::string_view link);

// Whether a song address that came from outside (a web page, a server's reply) may go
// into the playlist: an http or https address (scheme in any letter case) naming a host,
// without control characters. Local paths, "file:" and every other scheme are refused:
// only the user chooses local files (command line, drops, the open dialog).
bool IsNetworkSongAddress(std::string_view address);

// The keyword of a search link: the Base64 payload before the first "|" (all of it when
// there is none), URL-decoded; kept when it is UTF-8, otherwise read as GB18030.
std::string SearchKeywordOf(std::string_view link);

}  // namespace velmo
