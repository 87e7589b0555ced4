#pragma once
// Turns an accepted time tag ("00:01.50", "-1:2", "01:02:03.45") into a time in
// milliseconds and the tag text shown for it.

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo {

struct TLrcTime {
    std::string TimeText;
    std::int32_t Time = 0;
};

// The fields of a time tag as they are read: up to four runs of digits, each keeping
// only its last two digits (123 counts as 23), and the separators between them.
class TLrcTagFields {
  public:
    static constexpr int kMaxFields = 4;

    void SetNegative() { negative_ = true; }
    // Ignored beyond the fourth field.
    void AddDigits(std::string_view digits) {
        if (count_ == kMaxFields)
            return;
        if (digits.size() > 2)
            digits.remove_prefix(digits.size() - 2);
        std::int32_t value = 0;
        for (char d : digits) {
            text_[textLength_++] = d;
            value = value * 10 + (d - '0');
        }
        value_[count_++] = value;
    }
    void AddSeparator(char c) {
        if (textLength_ < kMaxText)
            text_[textLength_++] = c;
        lastSeparator_ = c;
    }

    // The shapes are N:N:N.N, N:N.N, N.N (the part after "." counts hundredths), N:N:N,
    // N:N and N. TimeText is the kept digits with their separators, with "-" for a
    // negative time that is not 0.
    TLrcTime ToTime() const;

  private:
    // "-" and four two-digit fields with three separators.
    static constexpr int kMaxText = 1 + kMaxFields * 3;

    // text_[0] is kept for a "-".
    char text_[kMaxText + 1] = {'-'};
    int textLength_ = 1;
    std::int32_t value_[kMaxFields] = {};
    int count_ = 0;
    char lastSeparator_ = 0;
    bool negative_ = false;
};

// `tagText` is an optional "-" followed by one of the shapes above.
TLrcTime LrcTimeFromTagText(std::string_view tagText);

}  // namespace velmo
