#include "core/playlist/CueSheet.h"

#include "core/base/Files.h"
#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr double kFramesPerSecond = 75;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (IsBlank(s.front()) || static_cast<unsigned char>(s.front()) < 32))
        s.remove_prefix(1);
    while (!s.empty() && (IsBlank(s.back()) || static_cast<unsigned char>(s.back()) < 32))
        s.remove_suffix(1);
    return s;
}

// Splits off the first run of non-blank characters.
std::string_view TakeWord(std::string_view& rest) {
    rest = TrimBlanks(rest);
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest = TrimBlanks(rest.substr(end));
    return word;
}

// A text argument: what lies between the first and the last quote (titles quoting words
// inside themselves keep those quotes), the rest of the line when the closing quote is
// missing, or the line as it stands when it is not quoted at all.
std::string_view TextArgument(std::string_view rest) {
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != '"')
        return rest;
    const std::size_t last = rest.rfind('"');
    return last == 0 ? rest.substr(1) : rest.substr(1, last - 1);
}

// FILE's name: quoted, or the words before the file type ("FILE my song.wav WAVE").
std::string_view FileArgument(std::string_view rest) {
    rest = TrimBlanks(rest);
    if (!rest.empty() && rest.front() == '"') {
        const std::size_t last = rest.rfind('"');
        return last == 0 ? rest.substr(1) : rest.substr(1, last - 1);
    }
    const std::size_t lastBlank = rest.find_last_of(" \t");
    if (lastBlank == std::string_view::npos)
        return rest;
    return TrimBlanks(rest.substr(0, lastBlank));
}

std::optional<int> ParseNumber(std::string_view text) {
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

struct Reader {
    CueSheet sheet;
    std::string file;
    bool inTrack = false;  // a TRACK line has been read
    bool audioTrack = false;
    CueTrack track;

    void finishTrack() {
        if (inTrack && audioTrack && track.start >= 0 && sheet.tracks.size() < kMaxCueTracks)
            sheet.tracks.push_back(std::move(track));
        track = CueTrack();
        inTrack = false;
    }

    void line(std::string_view text) {
        std::string_view rest = text;
        const std::string keyword = UpperAscii(TakeWord(rest));
        if (keyword == "FILE") {
            file = std::string(FileArgument(rest));
        } else if (keyword == "TRACK") {
            finishTrack();
            inTrack = true;
            const std::optional<int> number = ParseNumber(TakeWord(rest));
            const std::string type = UpperAscii(TakeWord(rest));
            track.number = number.value_or(0);
            // A missing type is taken for audio; data tracks have no sound to play.
            audioTrack = number && (type.empty() || type == "AUDIO");
        } else if (keyword == "TITLE" || keyword == "PERFORMER") {
            std::string value(TextArgument(rest));
            std::string& target = inTrack ? (keyword == "TITLE" ? track.title : track.performer)
                                          : (keyword == "TITLE" ? sheet.title : sheet.performer);
            target = std::move(value);
        } else if (keyword == "INDEX" && inTrack) {
            const std::optional<int> number = ParseNumber(TakeWord(rest));
            const std::optional<double> at = ParseCueTime(TakeWord(rest));
            if (!number || !at)
                return;
            if (*number == 1 && track.start < 0) {
                track.start = *at;
                // INDEX 01 says where the track's sound is, even when a FILE line came
                // between its TRACK line and here.
                track.file = file;
            } else if (*number == 0 && track.pregap < 0) {
                track.pregap = *at;
            }
        }
    }
};

}  // namespace

std::optional<double> ParseCueTime(std::string_view text) {
    const std::size_t first = text.find(':');
    const std::size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> minutes = ParseNumber(text.substr(0, first));
    const std::optional<int> seconds = ParseNumber(text.substr(first + 1, second - first - 1));
    const std::optional<int> frames = ParseNumber(text.substr(second + 1));
    if (!minutes || !seconds || !frames || *seconds >= 60 || *frames >= kFramesPerSecond)
        return std::nullopt;
    return *minutes * 60.0 + *seconds + *frames / kFramesPerSecond;
}

CueSheet ParseCueSheet(std::string_view text) {
    Reader reader;
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        const std::string_view line = text.substr(0, end);
        reader.line(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    reader.finishTrack();
    return std::move(reader.sheet);
}

CueSheet ParseCueSheetBytes(std::string_view bytes) {
    if (bytes.size() > kMaxCueSheetBytes)
        return {};
    return ParseCueSheet(ExternalToUtf8(bytes));
}

bool IsCueSheetPath(std::string_view path) {
    return LowerAscii(ExtractFileExt(path)) == ".cue";
}

}  // namespace velmo
