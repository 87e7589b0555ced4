#include <gtest/gtest.h>

#include "core/shell/ControlFrame.h"
#include "core/shell/Handover.h"

using namespace velmo;

TEST(Handover, PayloadBytesAndRoundTrip) {
    const std::vector<std::string> strings{"/usr/bin/velmo", "a b.mp3", "\xE6\xAD\x8C.mp3"};
    const std::string bytes = EncodeHandoverPayload(strings);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    EXPECT_EQ(bytes.size(), 4 + (14 + 1) + (7 + 1) + (7 + 1));
    EXPECT_EQ(DecodeHandoverPayload(bytes), strings);
}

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

TEST(Handover, SeveralHandoversAreJoinedOnceAtTheOutermostLevel) {
    HandoverState s;
    s.Enter();
    s.Take({"/bin/velmo", "/music/my", "song.mp3"});  // a path with a blank, split in two
    s.Enter();                                        // a nested hand-over only takes
    s.Take({"/bin/velmo", "two.mp3"});
    EXPECT_FALSE(s.HandOnIfOutermost());
    s.Leave();
    EXPECT_EQ(s.PendingCount, 4);
    EXPECT_EQ(s.HandOnIfOutermost(), "/music/my song.mp3 two.mp3");
    s.Leave();
    EXPECT_TRUE(s.PendingArgs.empty());
    EXPECT_EQ(s.HandoverDepth, 0);
    s.Enter();
    s.Take({"/bin/velmo"});  // no parameters: nothing to hand on
    EXPECT_FALSE(s.HandOnIfOutermost());
    s.Leave();
}

TEST(Handover, ArgumentTextGoesToLinkOrAddAndPlay) {
    struct Case {
        std::string text;
        ArgumentTarget::Kind kind;
        std::string passed;
    } cases[] = {
        {"/u velmo://abc", ArgumentTarget::SongLink, "velmo://abc"},
        {"/U velmo://abc", ArgumentTarget::SongLink, "velmo://abc"},
        {"/u", ArgumentTarget::SongLink, ""},
        {"/music/a b.mp3", ArgumentTarget::AddAndPlay, "/music/a b.mp3"},
        {"velmo://xyzPL/", ArgumentTarget::AddAndPlay, "velmo://xyzPL/"},
    };
    for (const Case& c : cases) {
        const ArgumentTarget t = ClassifyArgumentText(c.text);
        EXPECT_EQ(t.kind, c.kind) << c.text;
        EXPECT_EQ(t.text, c.passed) << c.text;
    }
    EXPECT_EQ(ArgumentTextFromParameters({"/u", "velmo://x"}), "/u velmo://x");
}

TEST(ControlFrame, FramesSurviveSplitsAndBadHeadersAreRefused) {
    const std::string bytes = EncodeControlFrame({kMsgCmdPlay, 51, 0, "xyz"}) +
                              EncodeControlFrame({kMsgInfoUpdate, 99, 1, ""});
    std::string buffer;
    std::vector<ControlFrame> got;
    bool bad = false;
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
    EXPECT_FALSE(TakeControlFrame(garbage, bad));
    EXPECT_TRUE(bad);
    std::string huge = EncodeControlFrame({kMsgCopyData, 1812, 0, ""});
    huge[16] = '\xFF';
    huge[17] = '\xFF';
    huge[18] = '\xFF';
    EXPECT_FALSE(TakeControlFrame(huge, bad));
    EXPECT_TRUE(bad);
    EXPECT_EQ(DecodeControlResult(EncodeControlResult(-1)), -1);
}
