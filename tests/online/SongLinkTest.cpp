/*
 * Checks ParseSongLink and its helpers on links made of a scheme, a Base64 description, a "|" and
 * then an id followed by type letters. The description holds an address, a title and an artist
 * separated by "|". These are URL-decoded and come out as UTF-8 whether the server sent UTF-8 or
 * GBK. The id-and-type text splits into the digits and upper-cased letters, which map to
 * SongLinkType. SearchKeywordOf decodes a keyword the same way, and IsNetworkSongAddress admits
 * only http or https addresses with a host.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/net/Base64.h"
#include "core/net/UrlCodec.h"
#include "core/online/SongLink.h"

using namespace velmo;

namespace {

// 晴天 and 周杰伦 in both encodings the server may send.
const std::string kTitleUtf8 = "\xE6\x99\xB4\xE5\xA4\xA9";
const std::string kArtistUtf8 = "\xE5\x91\xA8\xE6\x9D\xB0\xE4\xBC\xA6";
const std::string kTitleGbk = "\xC7\xE7\xCC\xEC";
const std::string kArtistGbk = "\xD6\xDC\xBD\xDC\xC2\xD7";

// The parser expects the Base64 payload to run up to the first "|" after the scheme, with the
// id-and-type text after it.
std::string MakeLink(const std::string& description, const std::string& idAndType) {
    return "velmo://" + Base64Encode(description) + "|" + idAndType;
}

}  // namespace

TEST(SongLink, DecodesTheDescriptionInEitherEncoding) {
    struct Case {
        const char* what;
        std::string description;
    } cases[] = {
        {"UTF-8, URL-encoded",
         "http://s/a.mp3|" + UrlEncode(kTitleUtf8) + "|" + UrlEncode(kArtistUtf8)},
        {"GBK, URL-encoded",
         "http://s/a.mp3|" + UrlEncode(kTitleGbk) + "|" + UrlEncode(kArtistGbk)},
        {"GBK, raw bytes", "http://s/a.mp3|" + kTitleGbk + "|" + kArtistGbk},
    };
    for (const Case& c : cases) {
        // Every case must give the same UTF-8 title and artist, so the result does not depend on
        // which encoding or escaping the server used.
        const SongLink song = ParseSongLink(MakeLink(c.description, "1024AL"));
        EXPECT_EQ(song.address, "http://s/a.mp3") << c.what;
        EXPECT_EQ(song.title, kTitleUtf8) << c.what;
        EXPECT_EQ(song.artist, kArtistUtf8) << c.what;
        EXPECT_EQ(song.id, "1024") << c.what;
        EXPECT_EQ(song.type, SongLinkType::Add) << c.what;
    }
}

TEST(SongLink, IdAndTypeLetters) {
    struct Case {
        std::string idAndType, id, letters;
        SongLinkType type;
    } cases[] = {
        {"7AL", "7", "AL", SongLinkType::Add},
        {"7PL", "7", "PL", SongLinkType::Play},
        {"7SH", "7", "SH", SongLinkType::Search},
        {"7pl", "7", "PL", SongLinkType::Play},  // upper-cased before the comparison
        {" 12 AL", "12", "AL", SongLinkType::Add},
        {"7XY", "7", "XY", SongLinkType::Other},
        {"PL", "", "PL", SongLinkType::Play},
        {"L", "", "L", SongLinkType::Other},
        {"", "", "", SongLinkType::Other},
        {"7PL|more", "7", "PL", SongLinkType::Play},  // only the text up to the second "|"
    };
    for (const Case& c : cases) {
        // The description stays fixed so only the id-and-type text varies. The cases show that
        // blanks are dropped, letters are upper-cased, unknown letters give Other, and text after
        // a further "|" is ignored.
        const SongLink song = ParseSongLink(MakeLink("a|t|s", c.idAndType));
        EXPECT_EQ(song.id, c.id) << c.idAndType;
        EXPECT_EQ(song.typeLetters, c.letters) << c.idAndType;
        EXPECT_EQ(song.type, c.type) << c.idAndType;
    }
}

TEST(SongLink, MissingFieldsAreEmpty) {
    const SongLink noArtist =
        ParseSongLink(MakeLink("http://s/a.mp3|" + UrlEncode(kTitleUtf8), "5AL"));
    EXPECT_EQ(noArtist.title, kTitleUtf8);
    EXPECT_EQ(noArtist.artist, "");

    const SongLink onlyAddress = ParseSongLink(MakeLink("http://s/a.mp3", "5AL"));
    EXPECT_EQ(onlyAddress.address, "http://s/a.mp3");
    EXPECT_EQ(onlyAddress.title, "");

    // Inputs that are empty, lack a payload, have an empty payload or carry text that is not
    // Base64 all give empty fields rather than an error.
    for (const char* damaged : {"", "velmo", "velmo://", "velmo://|", "velmo://!!!|9AL"}) {
        const SongLink song = ParseSongLink(damaged);
        EXPECT_EQ(song.address, "") << damaged;
        EXPECT_EQ(song.title, "") << damaged;
        EXPECT_EQ(song.artist, "") << damaged;
    }
}

TEST(SongLink, SchemeIsSkippedWhateverItSays) {
    const std::string payload = Base64Encode("addr|t|a") + "|3PL";
    // Both prefixes are eight characters long and both give the address, so the prefix's text is
    // never compared.
    EXPECT_EQ(ParseSongLink("VELMO://" + payload).address, "addr");
    EXPECT_EQ(ParseSongLink("velmo:xy" + payload).address, "addr");
}

TEST(SongLink, DescriptionFollowsTheUrlDecoderRules) {
    // "+" is a blank and the description ends at the first "&".
    const SongLink song = ParseSongLink(MakeLink("http://s/a.mp3|Rainy+Day|Band&extra=1", "1AL"));
    EXPECT_EQ(song.title, "Rainy Day");
    EXPECT_EQ(song.artist, "Band");
}

TEST(SongLink, GbkCharacterWhoseSecondByteIsTheSeparator) {
    // 貄 is D8 7C in GBK: its second byte is "|". It must not split the title.
    const SongLink song = ParseSongLink(MakeLink("addr|%D8%7C|" + UrlEncode(kArtistGbk), "1AL"));
    EXPECT_EQ(song.title, "\xE8\xB2\x84");
    // The artist after the title still decodes, so the split happens at the real separator that
    // follows the two-byte character.
    EXPECT_EQ(song.artist, kArtistUtf8);
}

TEST(SongLink, SearchKeyword) {
    struct Case {
        std::string link, keyword;
    } cases[] = {
        {"velmo://" + Base64Encode(UrlEncode(kArtistUtf8)) + "|SH", kArtistUtf8},
        {"velmo://" + Base64Encode(UrlEncode(kArtistGbk)) + "|SH", kArtistUtf8},
        {"velmo://" + Base64Encode("two+words"), "two words"},  // no "|": all of it
        {"velmo://|SH", ""},
    };
    // A keyword link carries only the encoded keyword and SH. The keyword is decoded like a title,
    // so a GBK keyword comes back as UTF-8.
    for (const Case& c : cases)
        EXPECT_EQ(SearchKeywordOf(c.link), c.keyword) << c.link;
}

TEST(SongLink, OnlyNetworkAddressesMayComeFromOutside) {
    for (const char* good : {"http://s/a.mp3", "HTTPS://s:8443/a b.mp3", "http://127.0.0.1:1/x",
                             "http://s", "Http://s/?q=1"})
        EXPECT_TRUE(IsNetworkSongAddress(good)) << good;
    // Refused: any scheme other than http or https, a leading blank, a missing or empty host, a
    // backslash host, a newline or DEL character, and the empty string. The accepted list shows
    // that the scheme's case does not matter and that a blank inside the path is allowed.
    for (const char* bad : {"/dev/zero", "/tmp/fifo", "file:///etc/passwd", "FILE:///etc/passwd",
                            "~/music/a.mp3", "a.mp3", "C:\\music\\a.mp3", "ftp://s/a.mp3",
                            "javascript:alert(1)", "data:audio/mp3;base64,AAAA", "http:/s/a.mp3",
                            "http:///etc/passwd", "http://", "https://?x", "http://\\\\s\\a",
                            "http://s/a\n.mp3", "http://s/\x7f", " http://s/a.mp3", ""})
        EXPECT_FALSE(IsNetworkSongAddress(bad)) << bad;
}
