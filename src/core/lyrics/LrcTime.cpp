#include "core/lyrics/LrcTime.h"

namespace velmo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string TLrcTagFields::Join(const char* separators, bool minus) const {
    // At most "-", four two-digit fields and three separators.
    char buf[1 + kMaxFields * 3];
    int n = 0;
    if (minus)
        buf[n++] = '-';
    for (int k = 0; k < count_; ++k) {
        if (k > 0)
            buf[n++] = separators[k - 1];
        for (int d = 0; d < length_[k]; ++d)
            buf[n++] = text_[k][d];
    }
    return std::string(buf, static_cast<std::size_t>(n));
}

TLrcTime TLrcTagFields::ToTime() const {
    const std::int32_t* v = value_;
    std::int32_t time = 0;
    const char* separators = nullptr;
    if (lastSeparator_ == '.') {
        if (count_ == 4) {
            time = v[0] * 3600000 + v[1] * 60000 + v[2] * 1000 + v[3] * 10;
            separators = "::.";
        } else if (count_ == 3) {
            time = v[0] * 60000 + v[1] * 1000 + v[2] * 10;
            separators = ":.";
        } else if (count_ == 2) {
            time = v[0] * 1000 + v[1] * 10;
            separators = ".";
        }
    } else if (count_ == 3) {
        time = v[0] * 3600000 + v[1] * 60000 + v[2] * 1000;
        separators = "::";
    } else if (count_ == 2) {
        time = v[0] * 60000 + v[1] * 1000;
        separators = ":";
    } else if (count_ == 1) {
        time = v[0] * 1000;
        separators = "";
    }
    if (!separators)
        return {};  // no shape the scanner accepts
    if (negative_)
        time = -time;
    return {Join(separators, negative_ && time != 0), time};
}

TLrcTime LrcTimeFromTagText(std::string_view t) {
    TLrcTagFields fields;
    if (!t.empty() && t[0] == '-') {
        fields.SetNegative();
        t.remove_prefix(1);
    }
    std::size_t i = 0;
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
