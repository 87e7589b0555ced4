/*
 * Turns the digit fields and separators of an accepted time tag into milliseconds and display
 * text; LrcTimeFromTagText rebuilds those fields from tag text and hands them to ToTime.
 */
#include "core/lyrics/LrcTime.h"

namespace velmo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

TLrcTime TLrcTagFields::ToTime() const {
    const std::int32_t* v = value_;
    std::int32_t time = 0;
    // The separator before the last field decides whether that field counts hundredths: "01:02.50"
    // has three fields and ends in ".", giving 1*60000 + 2*1000 + 50*10 = 62500.
    if (lastSeparator_ == '.') {
        if (count_ == 4)
            time = v[0] * 3600000 + v[1] * 60000 + v[2] * 1000 + v[3] * 10;
        else if (count_ == 3)
            time = v[0] * 60000 + v[1] * 1000 + v[2] * 10;
        else if (count_ == 2)
            time = v[0] * 1000 + v[1] * 10;
        else
            return {};  // no shape the scanner accepts
    } else if (count_ == 3) {
        time = v[0] * 3600000 + v[1] * 60000 + v[2] * 1000;
    } else if (count_ == 2) {
        time = v[0] * 60000 + v[1] * 1000;
    } else if (count_ == 1) {
        time = v[0] * 1000;
    } else {
        return {};
    }
    if (negative_)
        time = -time;
    // text_[0] always holds "-", so starting at text_ + 1 drops it; "-00" gives time 0 and text
    // "00".
    const bool minus = negative_ && time != 0;
    const char* begin = minus ? text_ : text_ + 1;
    return {std::string(begin, static_cast<std::size_t>(text_ + textLength_ - begin)), time};
}

TLrcTime LrcTimeFromTagText(std::string_view t) {
    TLrcTagFields fields;
    if (!t.empty() && t[0] == '-') {
        fields.SetNegative();
        t.remove_prefix(1);
    }
    std::size_t i = 0;
    // Each pass takes one run of digits, possibly empty, and the single byte after it as a
    // separator; passes stop after kMaxFields fields.
    for (int k = 0; i < t.size() && k < TLrcTagFields::kMaxFields; ++k) {
        const std::size_t start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        fields.AddDigits(t.substr(start, i - start));
        if (i < t.size())
            fields.AddSeparator(t[i++]);
    }
    return fields.ToTime();
}

}  // namespace velmo
