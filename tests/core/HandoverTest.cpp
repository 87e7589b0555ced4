/*
 * Tests for how a second start of the player hands its arguments to the running one. They cover
 * the counted, NUL-terminated payload that carries the arguments, the gathering of nested
 * hand-overs, and the split into song links and entries. They also cover turning file URIs and
 * relative paths into local paths, and framing control messages read from a byte stream.
 */
#include <gtest/gtest.h>

#include "core/shell/CommandLineArguments.h"
#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"
#include "support/TempDir.h"

using namespace velmo;

TEST(Handover, PayloadBytesAndRoundTrip) {
    const std::vector<std::string> strings{"/usr/bin/velmo", "a b.mp3", "\xE6\xAD\x8C.mp3"};
    const std::string bytes = EncodeHandoverPayload(strings);
    // The first four bytes hold the string count, 3, low byte first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // Each string is followed by one NUL: 14 bytes for the program path, 7 for "a b.mp3" and 3 + 4
    // for the last name, all behind the 4-byte count.
    EXPECT_EQ(bytes.size(), 4 + (14 + 1) + (7 + 1) + (7 + 1));
    EXPECT_EQ(DecodeHandoverPayload(bytes), strings);
}

// Decoding gives nothing unless the count and the strings match exactly: a missing count, a count
// above the strings present, a string without its NUL, or bytes after the last NUL all fail.
TEST(Handover, MalformedPayloadsAreRefused) {
    EXPECT_FALSE(DecodeHandoverPayload(""));
    EXPECT_FALSE(
        DecodeHandoverPayload(std::string("\x02\x00\x00\x00"
                                          "a\0",
                                          6)));  // count too big
    EXPECT_FALSE(
        DecodeHandoverPayload(std::string("\x01\x00\x00\x00"
                                          "abc",
                                          7)));  // no NUL
    EXPECT_FALSE(
        DecodeHandoverPayload(std::string("\x01\x00\x00\x00"
                                          "a\0x",
                                          7)));                               // bytes left
    EXPECT_FALSE(DecodeHandoverPayload(std::string("\xFF\xFF\xFF\xFF", 4)));  // huge count
}

TEST(Handover, GatheredHandoversStaySeparateArgumentsHandedOnOnce) {
    HandoverState s;
    s.Enter();
    s.Take({"/bin/velmo", "/music/my song.mp3", "b.mp3"});  // blanks inside one argument
    s.Enter();                                              // a nested hand-over only takes
    s.Take({"/bin/velmo", "two.mp3"});
    // At depth 2 nothing is handed on; the inner call's arguments only join the pending list.
    EXPECT_FALSE(s.HandOnIfOutermost());
    s.Leave();
    // Back at depth 1 the gathered arguments come out in order, without either call's program
    // path, and a blank stays inside its own argument.
    EXPECT_EQ(s.HandOnIfOutermost(),
              (std::vector<std::string>{"/music/my song.mp3", "b.mp3", "two.mp3"}));
    s.Leave();
    EXPECT_TRUE(s.PendingArgs.empty());
    EXPECT_EQ(s.HandoverDepth, 0);
    s.Enter();
    s.Take({"/bin/velmo"});  // no parameters: nothing to hand on
    EXPECT_FALSE(s.HandOnIfOutermost());
    s.Leave();
}

TEST(CommandLine, ReceivedArgumentsSplitIntoSongLinksAndEntries) {
    using K = CommandLineItem::Kind;
    // A "/u" mark, alone before the link or in one argument with it, in either letter case, makes
    // the link a SongLink; an unmarked velmo link stays an Entry.
    const std::vector<CommandLineItem> items =
        ClassifyArguments({"/u", "velmo://abc", "/usr/share/music/a.mp3", "/U velmo://def", "",
                           "velmo://xyzPL/", "/uploads/b.mp3", "/u"});
    const std::vector<std::pair<K, std::string>> expected{
        {K::SongLink, "velmo://abc"},
        {K::Entry, "/usr/share/music/a.mp3"},  // a path under /u... is no link mark
        {K::SongLink, "velmo://def"},
        {K::Entry, "velmo://xyzPL/"},
        {K::Entry, "/uploads/b.mp3"},
    };  // the empty argument and a trailing "/u" without its link are dropped
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].kind, expected[i].first) << i;
        EXPECT_EQ(items[i].text, expected[i].second) << i;
    }
}

TEST(CommandLine, FileUrisAreLocalPaths) {
    // Only file URIs with no host or localhost give a path: escapes are decoded byte by byte and
    // the query and fragment are cut off. Another host, a broken escape, an escaped NUL, a
    // relative form or a plain path gives nothing.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"file:///music/a%20b.mp3", "/music/a b.mp3"},
        {"file://localhost/music/x.mp3", "/music/x.mp3"},
        {"FILE:/music/c+d.mp3", "/music/c+d.mp3"},  // '+' is a plus in a path
        {"file:///m/%E6%AD%8C%23.mp3", "/m/\xE6\xAD\x8C#.mp3"},
        {"file:///m/caf%E9.mp3", "/m/caf\xE9.mp3"},  // bytes kept as they are
        {"file:///m/a.mp3?x=1#t", "/m/a.mp3"},
        {"file://otherhost/music/x.mp3", std::nullopt},
        {"file:///m/bad%2", std::nullopt},
        {"file:///m/bad%zz", std::nullopt},
        {"file:///m/nul%00.mp3", std::nullopt},
        {"file:relative.mp3", std::nullopt},
        {"/music/a.mp3", std::nullopt},
    };
    for (const auto& [uri, path] : cases)
        EXPECT_EQ(LocalPathOfFileUri(uri), path) << uri;
}

TEST(CommandLine, TheStartingProcessResolvesPathsAndKeepsLinks) {
    test::TempDir dir;
    dir.write("a.mp3", "x");
    dir.write("b c.mp3", "x");
    dir.write("sub/d.mp3", "x");
    // Relative arguments are resolved against the sub folder, so "../a.mp3" reaches the file one
    // folder up.
    const std::string here = dir.path() + "sub";
    const ResolvedArguments r = ResolveArguments(
        {"../a.mp3", "d.mp3", "missing.mp3", dir.file("b c.mp3"), "file://" + dir.file("b%20c.mp3"),
         ".", "/u", "velmo://song", "http://radio.example/live", "file://elsewhere/a.mp3"},
        here);
    // Existing files, the folder "." stands for, the "/u" mark and links come back in argument
    // order; the plain path and its file URI give the same file.
    EXPECT_EQ(r.arguments,
              (std::vector<std::string>{dir.file("a.mp3"), dir.file("sub/d.mp3"),
                                        dir.file("b c.mp3"), dir.file("b c.mp3"), here, "/u",
                                        "velmo://song", "http://radio.example/live"}));
    // Arguments that name no file here, and a file URI on another host, are listed as missing in
    // the form given.
    EXPECT_EQ(r.missing, (std::vector<std::string>{"missing.mp3", "file://elsewhere/a.mp3"}));
    const ResolvedArguments none = ResolveArguments({"missing.mp3", "/u"}, here);
    EXPECT_TRUE(none.arguments.empty());
    EXPECT_EQ(none.missing.size(), 2u);
}

TEST(ControlFrame, FramesSurviveSplitsAndBadHeadersAreRefused) {
    const std::string bytes = EncodeControlFrame({kMsgCmdPlay, 51, 0, "xyz"}) +
                              EncodeControlFrame({kMsgInfoUpdate, 99, 1, ""});
    std::string buffer;
    std::vector<ControlFrame> got;
    bool bad = false;
    // Feeding one byte at a time checks that a partial frame stays in the buffer, neither taken
    // nor flagged bad.
    for (char c : bytes) {  // one byte at a time
        buffer.push_back(c);
        while (auto f = TakeControlFrame(buffer, bad))
            got.push_back(*f);
        ASSERT_FALSE(bad);
    }
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].wParam, 51);
    EXPECT_EQ(got[0].data, "xyz");
    EXPECT_EQ(got[1].message, kMsgInfoUpdate);
    EXPECT_EQ(got[1].lParam, 1);

    std::string garbage = "GET / HTTP/1.0\r\n";
    // Bytes that do not start a frame give no frame and set the bad flag.
    EXPECT_FALSE(TakeControlFrame(garbage, bad));
    EXPECT_TRUE(bad);
    std::string huge = EncodeControlFrame({kMsgCopyData, 1812, 0, ""});
    // With bytes 16 to 18 of the encoded frame set to 0xFF, the frame is refused as bad rather
    // than waited for.
    huge[16] = '\xFF';
    huge[17] = '\xFF';
    huge[18] = '\xFF';
    EXPECT_FALSE(TakeControlFrame(huge, bad));
    EXPECT_TRUE(bad);
    // A negative result survives encoding and decoding.
    EXPECT_EQ(DecodeControlResult(EncodeControlResult(-1)), -1);
}
