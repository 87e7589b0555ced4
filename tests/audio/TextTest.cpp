// Legacy tag text and stream playlists: texts from outside, decided case by case.

#include <gtest/gtest.h>

#include "core/audio/NetPlaylist.h"
#include "core/audio/TagText.h"
#include "core/base/Text.h"

using namespace velmo;

TEST(TagText, DecidesBetweenGb18030Latin1AndUtf8) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    // The literal is split after \xDF so the following e is not read as another hex digit.
    // "\xFF\xFE" alone decodes as two Latin-1 characters, not as a UTF-16 byte-order mark.
    const Case cases[] = {
        {"Hello  \0\0\0", "Hello"},
        {Utf8ToGb18030("周杰伦"), "周杰伦"},
        {Utf8ToGb18030("七里香 - 周杰伦"), "七里香 - 周杰伦"},
        {Utf8ToGb18030("Beyond 光辉岁月"), "Beyond 光辉岁月"},
        {Utf8ToGb18030("爱"), "爱"},  // one character standing alone
        {"Bj\xF6rk", "Björk"},
        {"Gr\xF6\xDF"
         "e",
         "Größe"},
        {"Caf\xE9", "Café"},
        {"Don\x92t", "Don’t"},       // Windows-1252 punctuation
        {"Motörhead", "Motörhead"},  // UTF-8 kept
        {std::string("\xFF\xFE", 2), "ÿþ"},
    };
    // Each byte string goes straight to DecodeLegacyTagText and must come back as the expected
    // UTF-8, which also labels a failure.
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLegacyTagText(c.bytes), c.expected) << c.expected;
}

TEST(TagText, PrivateUseCodePointsAreNotChinese) {
    // 0xAAA1 is well-formed GB18030 but maps into the private use area.
    EXPECT_FALSE(IsPlausibleGb18030("\xAA\xA1\xAA\xA2"));
    EXPECT_TRUE(IsPlausibleGb18030(Utf8ToGb18030("中文")));
}

TEST(NetPlaylist, FindsTheFirstHttpEntry) {
    struct Case {
        std::string text;
        std::string base;
        std::string expected;  // "" for none
    };
    // A relative entry resolves against the base's directory without its query, after a leading
    // BOM and surrounding spaces are removed. An entry starting with "/" keeps the base's scheme,
    // host and port. Non-HTTP schemes give no entry.
    const Case cases[] = {
        {"#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttp://a.example/live.mp3\r\nhttp://b/\r\n",
         "http://x/p.m3u", "http://a.example/live.mp3"},
        {"[playlist]\nNumberOfEntries=2\nFile1=https://s.example/1\nTitle1=One\nFile2=http://s/2\n",
         "http://x/p.pls", "https://s.example/1"},
        {"\xEF\xBB\xBF  song.mp3  \n", "http://h.example/dir/list.m3u?x=1",
         "http://h.example/dir/song.mp3"},
        {"/abs/song.mp3\n", "http://h.example:8000/dir/list.m3u",
         "http://h.example:8000/abs/song.mp3"},
        {"file:///etc/passwd\nftp://x/y\n", "http://h/list.m3u", ""},
        {"[playlist]\nTitle1=nothing\n", "http://h/list.pls", ""},
        {"", "http://h/list.m3u", ""},
    };
    // value_or("") turns "no entry" into the empty expected string.
    for (const Case& c : cases)
        EXPECT_EQ(FirstPlaylistEntry(c.text, c.base).value_or(""), c.expected) << c.text;
}

TEST(NetPlaylist, RecognisesPlaylistReplies) {
    // Any one sign marks a playlist: the content type, the URL's extension regardless of case and
    // query, or an #EXTM3U line after a leading newline.
    EXPECT_TRUE(LooksLikePlaylist("audio/x-mpegurl", "http://h/stream", ""));
    EXPECT_TRUE(LooksLikePlaylist("audio/x-scpls", "http://h/stream", ""));
    EXPECT_TRUE(LooksLikePlaylist("", "http://h/Radio.PLS?id=3", ""));
    EXPECT_TRUE(LooksLikePlaylist("text/plain", "http://h/s", "\n#EXTM3U\n"));
    EXPECT_FALSE(LooksLikePlaylist("audio/mpeg", "http://h/song.mp3", "ID3\x03"));
    EXPECT_TRUE(IsHttpUrl("HTTPS://h/"));
    // The scheme is matched regardless of case, and only at the start of the text.
    EXPECT_FALSE(IsHttpUrl("/music/http://x.mp3"));
}
