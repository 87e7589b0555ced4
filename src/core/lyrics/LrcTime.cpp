#include "core/lyrics/LrcTime.h"

namespace velmo {

namespace {

constexpr int kMaxFields = 4;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The last two digits of a field: "123" is 23, "5" stays 5.
std::string_view LastTwoDigits(std::string_view field) {
    return field.size() > 2 ? field.substr(field.size() - 2) : field;
}

std::int32_t ValueOf(std::string_view field) {
    std::int32_t v = 0;
    for (char c : field)
        v = v * 10 + (c - '0');
    return v;
}

struct Fields {
    std::string_view text[kMaxFields];
    std::int32_t value[kMaxFields] = {};
    int count = 0;
    char lastSeparator = 0;
};

Fields SplitFields(std::string_view t) {
    Fields f;
    std::size_t i = 0;
    while (i < t.size() && f.count < kMaxFields) {
        const std::size_t start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        const std::string_view field = LastTwoDigits(t.substr(start, i - start));
        f.text[f.count] = field;
        f.value[f.count] = ValueOf(field);
        ++f.count;
        if (i < t.size())
            f.lastSeparator = t[i++];
    }
    return f;
}

std::string Join(const Fields& f, std::string_view separators) {
    std::string out;
    for (int k = 0; k < f.count; ++k) {
        if (k > 0)
            out += separators[k - 1];
        out.append(f.text[k]);
    }
    return out;
}

}  // namespace

TLrcTime LrcTimeFromTagText(std::string_view tagText) {
    const bool negative = !tagText.empty() && tagText[0] == '-';
    if (negative)
        tagText.remove_prefix(1);
    const Fields f = SplitFields(tagText);
    const std::int32_t* v = f.value;
    TLrcTime r;
    if (f.lastSeparator == '.') {
        // The part after "." counts hundredths.
        if (f.count == 4) {
            r = {Join(f, "::."), v[0] * 3600000 + v[1] * 60000 + v[2] * 1000 + v[3] * 10};
        } else if (f.count == 3) {
            r = {Join(f, ":."), v[0] * 60000 + v[1] * 1000 + v[2] * 10};
        } else if (f.count == 2) {
            r = {Join(f, "."), v[0] * 1000 + v[1] * 10};
        }
    } else if (f.count == 3) {
        r = {Join(f, "::"), v[0] * 3600000 + v[1] * 60000 + v[2] * 1000};
    } else if (f.count == 2) {
        r = {Join(f, ":"), v[0] * 60000 + v[1] * 1000};
    } else if (f.count == 1) {
        r = {Join(f, ""), v[0] * 1000};
    }
    if (negative) {
        r.Time = -r.Time;
        if (r.Time != 0)
            r.TimeText.insert(0, 1, '-');
    }
    return r;
}

}  // namespace velmo
