/*
 * Decodes the player's song links and checks song addresses that come from outside. ParseSongLink
 * splits the payload after the scheme at "|". The second field holds the id followed by two type
 * letters. The first field goes through Base64, URL decoding and text conversion, and only then is
 * it split into address, title and artist.
 */
#include "core/online/SongLink.h"

#include "core/base/Text.h"
#include "core/net/Base64.h"
#include "core/net/Fields.h"
#include "core/net/UrlCodec.h"

namespace velmo {

namespace {

constexpr std::size_t kSchemeLength = 8;  // "velmo://"
constexpr std::size_t kTypeLength = 2;
constexpr char kFieldSeparator = '|';

std::string_view PayloadOf(std::string_view link) {
    // A link of 8 characters or fewer has no payload, so every field comes out empty.
    return link.size() > kSchemeLength ? link.substr(kSchemeLength) : std::string_view();
}

// The payload text before the first "|", Base64- and then URL-decoded, as UTF-8. The
// conversion comes before any split: a GBK character may carry "|" as its second byte.
std::string DecodeDescription(std::string_view payload) {
    return ExternalToUtf8(UrlDecode(Base64Decode(GetField(payload, 1, kFieldSeparator))));
}

}  // namespace

bool IsNetworkSongAddress(std::string_view address) {
    // A control byte anywhere rejects the address, including a tab or newline inside the path.
    for (const char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    const std::string head = LowerAscii(address.substr(0, 8));
    const std::size_t schemeEnd = StartsWith(head, "http://")    ? 7
                                  : StartsWith(head, "https://") ? 8
                                                                 : 0;
    if (schemeEnd == 0 || address.size() == schemeEnd)
        return false;
    // The host comes first: "http:///path" and "http://?x" name none.
    const char first = address[schemeEnd];
    return first != '/' && first != '?' && first != '#' && first != '\\';
}

SongLinkType SongLinkTypeOf(std::string_view letters) {
    if (letters == "AL")
        return SongLinkType::Add;
    if (letters == "PL")
        return SongLinkType::Play;
    if (letters == "SH")
        return SongLinkType::Search;
    return SongLinkType::Other;
}

SongLink ParseSongLink(std::string_view link) {
    const std::string_view payload = PayloadOf(link);
    const std::string idAndType = GetField(payload, 2, kFieldSeparator);
    // The last two characters are the type, so "1234AL" gives the id "1234". Text of two
    // characters or fewer is all type letters, with an empty id.
    const std::size_t idLength =
        idAndType.size() > kTypeLength ? idAndType.size() - kTypeLength : 0;

    SongLink song;
    song.typeLetters = UpperAscii(std::string_view(idAndType).substr(idLength));
    song.type = SongLinkTypeOf(song.typeLetters);
    song.id = Trim(std::string_view(idAndType).substr(0, idLength));

    const std::string description = DecodeDescription(payload);
    song.address = GetField(description, 1, kFieldSeparator);
    song.title = GetField(description, 2, kFieldSeparator);
    song.artist = GetField(description, 3, kFieldSeparator);
    return song;
}

std::string SearchKeywordOf(std::string_view link) {
    return DecodeDescription(PayloadOf(link));
}

}  // namespace velmo
