/*
 * Builds the fake songs of the benchmark catalogues from fixed word lists and a generator the
 * caller owns. Each song draws from that generator in a fixed order (title, singer, album, size),
 * so the same seed and the same run of indexes give the same songs.
 */
#include "server/GeneratedCatalogue.h"

#include <iterator>

namespace velmo::server::bench {

namespace {

const char* const kChineseWords[] = {"月光", "河",   "山",   "小路", "春风", "十里", "星河", "入梦",
                                     "灯火", "城市", "晚安", "夜曲", "故事", "远方", "雨",   "花开",
                                     "海边", "少年", "回家", "时光", "秋天", "微风"};
const char* const kLatinWords[] = {"moon",    "river", "paper",  "lantern", "copper", "rain",
                                   "north",   "glass", "garden", "comet",   "little", "night",
                                   "harbour", "light", "summer", "song",    "dream",  "road"};
const char* const kSurnames[] = {"林", "陈", "周", "王", "李", "张", "Holt", "Vance", "Reed"};
const char* const kGiven[] = {"小雨", "远", "晓岚", "Mira", "Ada", "Tom", "一鸣", "Lena", "静"};

}  // namespace

std::string MakeTitle(std::mt19937& random) {
    std::string title;
    const int words = 1 + static_cast<int>(random() % 3);
    // Chosen once per title, so a title never mixes the two lists; Chinese words are joined
    // without spaces.
    const bool chinese = random() % 2 == 0;
    for (int i = 0; i < words; ++i) {
        if (chinese) {
            title += kChineseWords[random() % std::size(kChineseWords)];
        } else {
            if (!title.empty())
                title += ' ';
            title += kLatinWords[random() % std::size(kLatinWords)];
        }
    }
    return title;
}

SongRecord MakeSong(std::int64_t index, std::mt19937& random) {
    SongRecord song;
    song.path = "/music/" + std::to_string(index) + ".mp3";
    song.title = MakeTitle(random) + " " + std::to_string(index % 97);
    song.singer = std::string(kSurnames[random() % std::size(kSurnames)]) +
                  kGiven[random() % std::size(kGiven)];
    // Indexes 49 999, 99 999 and so on get the rare singer; the singer draws above still happen,
    // so later songs stay the same.
    if (index % 50000 == 49999)
        song.singer = "林雪松";
    song.album = MakeTitle(random);
    // Sizes run from 3 000 000 to 7 999 999 bytes.
    song.sizeBytes = 3'000'000 + static_cast<int>(random() % 5'000'000);
    song.modified = 1'700'000'000 + index;
    song.lengthMs = 180000;
    song.bitrateKbps = 128;
    song.kind = SongKind::Mp3;
    return song;
}

}  // namespace velmo::server::bench
