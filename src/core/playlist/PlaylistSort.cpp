#include "core/playlist/PlaylistSort.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <numeric>
#include <random>
#include <string_view>

#include "core/base/Text.h"

namespace velmo {

namespace {

// Days from the day-count epoch 1899-12-30 to the Unix epoch.
constexpr double kUnixEpochDays = 25569.0;
constexpr double kSecondsPerDay = 86400.0;

// What one entry is compared by; computed once per entry.
struct SortKey {
    std::string text;   // kinds 0 and 1: upper-folded text
    double number = 0;  // kinds 2, 3 and 4
};

SortKey KeyOf(std::uint8_t kind, const TDDPlaylistItem& item) {
    switch (static_cast<TPlaylistSortKind>(kind)) {
        case TPlaylistSortKind::Caption:
            return {UpperAscii(item.Caption), 0};
        case TPlaylistSortKind::FileName:
            return {UpperAscii(item.FileName), 0};
        case TPlaylistSortKind::FileSize:
            return {{}, static_cast<double>(FileSizeForSort(item.FileName))};
        case TPlaylistSortKind::Modified:
            return {{}, ModifiedDaysForSort(item.FileName)};
        default:
            return {{}, item.LongTime};
    }
}

int Sign(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareKeys(std::uint8_t kind, const SortKey& a, const SortKey& b) {
    switch (static_cast<TPlaylistSortKind>(kind)) {
        case TPlaylistSortKind::Caption:
        case TPlaylistSortKind::FileName: {
            // std::string compares bytes as unsigned char, so Chinese text goes by value.
            const int c = a.text.compare(b.text);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case TPlaylistSortKind::Modified:
            // Two files changed on the same calendar day count as equally old.
            if (std::trunc(a.number) == std::trunc(b.number))
                return 0;
            return Sign(a.number, b.number);
        default:
            return Sign(a.number, b.number);
    }
}

}  // namespace

bool IsComparisonSort(std::uint8_t kind) {
    return kind <= static_cast<std::uint8_t>(TPlaylistSortKind::Length);
}

int ComparePlaylistItems(std::uint8_t kind, const TDDPlaylistItem& a, const TDDPlaylistItem& b) {
    return CompareKeys(kind, KeyOf(kind, a), KeyOf(kind, b));
}

void SortByComparison(std::uint8_t kind, std::vector<std::unique_ptr<TDDPlaylistItem>>& entries) {
    std::vector<SortKey> keys;
    keys.reserve(entries.size());
    for (const auto& e : entries)
        keys.push_back(KeyOf(kind, *e));
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return CompareKeys(kind, keys[x], keys[y]) < 0;
    });
    std::vector<std::unique_ptr<TDDPlaylistItem>> sorted;
    sorted.reserve(entries.size());
    for (std::size_t i : order)
        sorted.push_back(std::move(entries[i]));
    entries = std::move(sorted);
}

void Shuffle(std::vector<std::unique_ptr<TDDPlaylistItem>>& entries, std::uint64_t seed) {
    // Draw one of the remaining entries at a time, as picking a random entry and taking
    // it out of the list does, without moving the rest of the list each time.
    std::mt19937_64 random(seed);
    std::vector<std::unique_ptr<TDDPlaylistItem>> drawn;
    drawn.reserve(entries.size());
    while (!entries.empty()) {
        std::uniform_int_distribution<std::size_t> pick(0, entries.size() - 1);
        const std::size_t r = pick(random);
        drawn.push_back(std::move(entries[r]));
        entries[r] = std::move(entries.back());
        entries.pop_back();
    }
    entries = std::move(drawn);
}

std::int64_t FileSizeForSort(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

double ModifiedDaysForSort(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return 0;
    const std::time_t seconds = st.st_mtim.tv_sec;
    std::tm local{};
    ::localtime_r(&seconds, &local);
    // Shift to local time so that the integral day is the user's calendar day.
    const double localSeconds = static_cast<double>(seconds) +
                                static_cast<double>(local.tm_gmtoff) +
                                static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return kUnixEpochDays + localSeconds / kSecondsPerDay;
}

}  // namespace velmo
