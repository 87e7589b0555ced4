#include "core/lyrics/LrcScanner.h"

#include <array>
#include <string>

#include "core/base/Text.h"
#include "core/lyrics/LrcTime.h"

namespace velmo {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Byte classes of the token grammar.
enum class ByteClass : unsigned char { Other, Digit, Letter, Punct };

constexpr std::array<ByteClass, 256> MakeClassTable() {
    std::array<ByteClass, 256> t{};
    for (int b = 0; b < 256; ++b) {
        if (b >= '0' && b <= '9')
            t[b] = ByteClass::Digit;
        else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            t[b] = ByteClass::Letter;
        else if ((b >= 0x21 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) ||
                 (b >= 0x7B && b <= 0x7E))
            t[b] = ByteClass::Punct;
        else
            t[b] = ByteClass::Other;  // controls, blank, DEL and every byte >= 0x80
    }
    return t;
}
constexpr std::array<ByteClass, 256> kClass = MakeClassTable();

// Fewer bytes than this after a "[" end the scan: no tag fits.
constexpr std::size_t kMinBytesAfterBracket = 5;

struct Token {
    ByteClass cls = ByteClass::Other;  // Other: the text ended first
    std::size_t start = 0;
    std::size_t end = 0;
};

// A string_view without the bytes <= 32 at its ends, like Trim but without a copy.
std::string_view TrimView(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32)
        --e;
    return s.substr(b, e - b);
}

bool LowerPairIs(std::string_view s, std::size_t at, const char* key, std::size_t len) {
    if (at + len > s.size())
        return false;
    for (std::size_t k = 0; k < len; ++k) {
        const char c = s[at + k];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        if (lower != key[k])
            return false;
    }
    return true;
}

class Scanner {
  public:
    Scanner(std::string_view text, TLRCInfo& info, std::vector<TLyricItem>& items)
        : s_(text), info_(info), items_(items) {}

    void Run();

  private:
    Token ReadToken(std::size_t pos) const;
    std::size_t ScanTimeTag(std::size_t pos, TLrcTagFields& fields) const;
    std::size_t ScanCommonTimeTag(std::size_t pos, TLrcTagFields& fields) const;
    bool ScanHeaderTag(std::size_t pos);
    void StoreHeader(std::string_view key, std::string_view value);
    void Accepted(std::size_t bracket, bool isTimeTag, std::size_t close);
    void GivePendingText(std::size_t limit);
    std::size_t NextClose(std::size_t from);

    std::string_view s_;
    TLRCInfo& info_;
    std::vector<TLyricItem>& items_;
    // Accepted time tags still waiting for their line's text.
    std::vector<TLrcTagFields> pending_;
    TLrcTagFields tag_;
    // Just after the "]" of the last accepted time tag: where the pending tags' text
    // begins.
    std::size_t textStart_ = 0;
    // The last search for "]": where it started and what it found. Header tags without a
    // "]" would otherwise each search the rest of the text.
    std::size_t closeSearchFrom_ = npos;
    std::size_t closeFound_ = npos;
};

void Scanner::Run() {
    std::size_t searchFrom = 0;
    for (;;) {
        const std::size_t bracket = s_.find('[', searchFrom);
        if (bracket == npos)
            break;
        searchFrom = bracket + 1;
        if (s_.size() - bracket - 1 < kMinBytesAfterBracket)
            break;
        const char first = s_[bracket + 1];
        const ByteClass cls = kClass[static_cast<unsigned char>(first)];
        if (cls == ByteClass::Digit || first == '-') {
            tag_ = TLrcTagFields();
            // The common shape leaves the fields alone when it does not match.
            std::size_t close = ScanCommonTimeTag(bracket + 1, tag_);
            if (close == npos)
                close = ScanTimeTag(bracket + 1, tag_);
            if (close != npos)
                Accepted(bracket, true, close);
        } else if (cls == ByteClass::Letter) {
            if (ScanHeaderTag(bracket + 1))
                Accepted(bracket, false, 0);
        }
        // Anything else after "[" (a blank included) is no tag. After a tag, accepted or
        // not, the search goes on one byte after its "[".
    }
    // The last pending tags run to the end of their line, or of the text.
    GivePendingText(s_.size());
}

Token Scanner::ReadToken(std::size_t pos) const {
    while (pos < s_.size() && kClass[static_cast<unsigned char>(s_[pos])] == ByteClass::Other)
        ++pos;
    if (pos >= s_.size())
        return {ByteClass::Other, pos, pos};
    const ByteClass cls = kClass[static_cast<unsigned char>(s_[pos])];
    std::size_t end = pos + 1;
    if (cls != ByteClass::Punct) {
        while (end < s_.size() && kClass[static_cast<unsigned char>(s_[end])] == cls)
            ++end;
    }
    return {cls, pos, end};
}

// Reads the tokens of a time tag from `pos` into `fields`. The shapes are N, N:N, N:N:N,
// N:N.N, N:N:N.N and N.N, each closed by "]"; blanks and other skipped bytes between the
// tokens do not matter. Returns the position of "]", or npos when the tokens fit no
// shape.
std::size_t Scanner::ScanTimeTag(std::size_t pos, TLrcTagFields& fields) const {
    if (s_[pos] == '-') {
        fields.SetNegative();
        ++pos;
    }
    int colons = 0;
    bool dot = false;
    for (;;) {
        const Token digits = ReadToken(pos);
        if (digits.cls != ByteClass::Digit)
            return npos;
        fields.AddDigits(s_.substr(digits.start, digits.end - digits.start));
        const Token sep = ReadToken(digits.end);
        if (sep.cls != ByteClass::Punct)
            return npos;
        const char c = s_[sep.start];
        if (c == ']')
            return sep.start;
        // ":" twice at most and never after "."; "." once, and only "]" may follow its
        // field.
        if (c == ':' && !dot && colons < 2)
            ++colons;
        else if (c == '.' && !dot)
            dot = true;
        else
            return npos;
        fields.AddSeparator(c);
        pos = sep.end;
    }
}

// "mm:ss.xx]", by far the commonest time tag, read straight from the bytes. For these
// bytes the token rules give the same fields and the same "]"; anything else goes the
// long way through ScanTimeTag.
std::size_t Scanner::ScanCommonTimeTag(std::size_t pos, TLrcTagFields& fields) const {
    constexpr std::size_t kLength = 9;
    if (s_.size() - pos < kLength)
        return npos;
    const char* p = s_.data() + pos;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!(digit(p[0]) && digit(p[1]) && p[2] == ':' && digit(p[3]) && digit(p[4]) && p[5] == '.' &&
          digit(p[6]) && digit(p[7]) && p[8] == ']'))
        return npos;
    fields.AddDigits(std::string_view(p, 2));
    fields.AddSeparator(':');
    fields.AddDigits(std::string_view(p + 3, 2));
    fields.AddSeparator('.');
    fields.AddDigits(std::string_view(p + 6, 2));
    return pos + 8;
}

// A header tag "[key:value]" with key ti, ar, al, by, la or offset in any letter case.
bool Scanner::ScanHeaderTag(std::size_t pos) {
    static constexpr const char* kShortKeys[] = {"ti", "ar", "al", "by", "la"};
    std::string_view key;
    for (const char* k : kShortKeys) {
        if (LowerPairIs(s_, pos, k, 2)) {
            key = k;
            break;
        }
    }
    if (key.empty() && LowerPairIs(s_, pos, "offset", 6))
        key = "offset";
    if (key.empty())
        return false;
    const Token colon = ReadToken(pos + key.size());
    if (colon.cls != ByteClass::Punct || s_[colon.start] != ':')
        return false;
    const std::size_t close = NextClose(colon.end);
    if (close == npos)
        return false;
    std::string_view value = s_.substr(colon.end, close - colon.end);
    value = value.substr(0, value.find('\r'));
    StoreHeader(key, TrimView(value));
    return true;
}

void Scanner::StoreHeader(std::string_view key, std::string_view value) {
    if (key == "ti") {
        info_.Ti = value;
    } else if (key == "ar") {
        info_.Ar = value;
    } else if (key == "al") {
        info_.Al = value;
    } else if (key == "by") {
        info_.By = value;
    } else if (key == "la") {
        info_.La = value;
    } else {
        // A signed decimal integer; anything else leaves the offset as it was.
        const std::string_view digits =
            (!value.empty() && (value[0] == '+' || value[0] == '-')) ? value.substr(1) : value;
        if (!digits.empty() && digits[0] >= '0' && digits[0] <= '9') {
            if (std::optional<int> offset = ParseInt(value))
                info_.Offset = *offset;
        }
    }
}

// The first "]" at or after `from`, or npos.
std::size_t Scanner::NextClose(std::size_t from) {
    // Searches only move forward, so the last answer holds while `from` has not passed it.
    if (closeSearchFrom_ == npos || from < closeSearchFrom_ || from > closeFound_) {
        closeSearchFrom_ = from;
        closeFound_ = s_.find(']', from);
    }
    return closeFound_;
}

// A tag was accepted at `bracket`; for a time tag `close` is its "]".
void Scanner::Accepted(std::size_t bracket, bool isTimeTag, std::size_t close) {
    if (!pending_.empty()) {
        // A time tag right after the previous one's "]" shares that tag's text.
        const bool backToBack = isTimeTag && bracket == textStart_;
        if (!backToBack)
            GivePendingText(bracket);
    }
    if (isTimeTag) {
        pending_.push_back(tag_);
        textStart_ = close + 1;
    }
}

// Makes one item per pending tag with the text from textStart_ to the first CR or to
// `limit`, whichever comes first.
void Scanner::GivePendingText(std::size_t limit) {
    if (pending_.empty())
        return;
    // Only up to `limit`: looking for a CR further on would make text with LF line ends
    // cost the square of its length.
    std::string_view text =
        textStart_ < limit ? s_.substr(textStart_, limit - textStart_) : std::string_view();
    text = TrimView(text.substr(0, text.find('\r')));
    for (const TLrcTagFields& tag : pending_) {
        TLrcTime time = tag.ToTime();
        // Built in place: moving a finished record in would copy its short strings again.
        TLyricItem& item = items_.emplace_back();
        item.Text.assign(text);
        item.TimeText = std::move(time.TimeText);
        item.Time = time.Time;
    }
    pending_.clear();
}

}  // namespace

void ScanLrc(std::string_view text, TLRCInfo& info, std::vector<TLyricItem>& items) {
    text = TrimView(text);
    if (text.size() <= 3)
        return;
    Scanner(text, info, items).Run();
}

}  // namespace velmo
