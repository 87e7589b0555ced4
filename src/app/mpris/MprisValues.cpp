/*
 * Converts the player's own values into what the media-control interfaces carry, and back: engine
 * states and play modes to status words, entry ids to track object paths, file names to addresses,
 * the decoder's file filter to a list of media types through a fixed extension table, and a lyric
 * to plain text. Each function works only on its arguments and keeps no state.
 */
#include "app/mpris/MprisValues.h"

#include <QByteArray>

#include <array>
#include <string_view>

#include "core/base/Text.h"
#include "core/lyrics/LyricHandle.h"
#include "core/player/PlayerPorts.h"

namespace velmo::mpris {

namespace {

// An extension has one or two types; with one, the second slot is null, and MimeTypesOfFilter
// skips it.
struct ExtensionTypes {
    std::string_view extension;
    std::array<const char*, 2> types;
};

// Every extension the decoder's filter can list, with the types desktops give it.
constexpr ExtensionTypes kTypes[] = {
    {"mp1", {"audio/mpeg"}},
    {"mp2", {"audio/mpeg"}},
    {"mp3", {"audio/mpeg", "audio/x-mp3"}},
    {"wav", {"audio/x-wav", "audio/wav"}},
    {"ogg", {"audio/ogg", "audio/x-vorbis+ogg"}},
    {"oga", {"audio/ogg"}},
    {"opus", {"audio/x-opus+ogg", "audio/opus"}},
    {"flac", {"audio/flac", "audio/x-flac"}},
    {"aif", {"audio/x-aiff", "audio/aiff"}},
    {"aiff", {"audio/x-aiff", "audio/aiff"}},
    {"aifc", {"audio/x-aifc"}},
    {"m4a", {"audio/mp4", "audio/x-m4a"}},
    {"m4b", {"audio/x-m4b"}},
    {"mp4", {"audio/mp4"}},
    {"aac", {"audio/aac"}},
    {"wma", {"audio/x-ms-wma"}},
    {"ape", {"audio/x-ape"}},
    {"wv", {"audio/x-wavpack"}},
    {"w64", {"audio/x-w64"}},
    {"mka", {"audio/x-matroska"}},
    {"webm", {"audio/webm"}},
    {"mpc", {"audio/x-musepack"}},
    {"tta", {"audio/x-tta"}},
    {"au", {"audio/basic"}},
    {"snd", {"audio/basic"}},
    {"mod", {"audio/x-mod"}},
    {"s3m", {"audio/x-s3m"}},
    {"it", {"audio/x-it"}},
    {"xm", {"audio/x-xm"}},
    {"stm", {"audio/x-stm"}},
    {"mtm", {"audio/x-mod"}},
    {"669", {"audio/x-mod"}},
    {"ult", {"audio/x-mod"}},
    {"far", {"audio/x-mod"}},
    {"med", {"audio/x-mod"}},
    {"okt", {"audio/x-mod"}},
    {"ptm", {"audio/x-mod"}},
    {"mptm", {"audio/x-mod"}},
    {"umx", {"audio/x-mod"}},
};

const ExtensionTypes* TypesOf(std::string_view extension) {
    // Only the extension is lowered, by setting bit 0x20, which turns ASCII capitals into small
    // letters and leaves digits as they are; the table is all lower case, so "MP3" and "669" both
    // match. The sizes must be equal first, so "mp" never matches "mp3".
    for (const ExtensionTypes& entry : kTypes)
        if (entry.extension.size() == extension.size() &&
            std::equal(extension.begin(), extension.end(), entry.extension.begin(),
                       [](char a, char b) { return (a | 0x20) == b; }))
            return &entry;
    return nullptr;
}

}  // namespace

QString PlaybackStatusOf(int engineState) {
    switch (engineState) {
        case EngineState::kPlaying:
            return QStringLiteral("Playing");
        case EngineState::kPaused:
            return QStringLiteral("Paused");
        default:
            return QStringLiteral("Stopped");
    }
}

// Both Sequential and StopAfterTrack read "None", so reading LoopStatus cannot tell them apart.
QString LoopStatusOf(PlayMode mode) {
    switch (mode) {
        case PlayMode::LoopList:
            return QStringLiteral("Playlist");
        case PlayMode::RepeatOne:
            return QStringLiteral("Track");
        case PlayMode::Sequential:
        case PlayMode::StopAfterTrack:
            break;
    }
    return QStringLiteral("None");
}

// The words must match exactly, case included; "None" gives back Sequential, never StopAfterTrack.
std::optional<PlayMode> PlayModeOfLoopStatus(const QString& status) {
    if (status == QLatin1String("None"))
        return PlayMode::Sequential;
    if (status == QLatin1String("Playlist"))
        return PlayMode::LoopList;
    if (status == QLatin1String("Track"))
        return PlayMode::RepeatOne;
    return std::nullopt;
}

QString TrackObjectPath(std::uint64_t entryId) {
    return QStringLiteral("/org/velmo/Track/") + QString::number(entryId);
}

QString AddressOfFileName(const std::string& fileName) {
    const std::string_view name(fileName);
    if (name.starts_with("http://") || name.starts_with("https://"))
        return QString::fromStdString(fileName);
    return QStringLiteral("file://") +
           QString::fromLatin1(QByteArray::fromStdString(fileName).toPercentEncoding("/"));
}

QStringList MimeTypesOfFilter(const std::string& filter) {
    // The patterns follow the caption: "caption|*.a;*.b".
    const std::size_t bar = filter.find('|');
    std::string_view patterns(filter);
    // With no "|", the whole filter is read as patterns.
    patterns.remove_prefix(bar == std::string::npos ? 0 : bar + 1);
    QStringList types;
    while (!patterns.empty()) {
        const std::size_t end = patterns.find(';');
        std::string_view pattern = patterns.substr(0, end);
        // With no ";" left, the last pattern is the rest and the view empties, which ends the
        // loop.
        patterns.remove_prefix(end == std::string_view::npos ? patterns.size() : end + 1);
        // For "Audio|*.mp3;*.MP3;*.xyz", the first pattern adds audio/mpeg and audio/x-mp3, the
        // second adds nothing new, and the third is unknown and skipped; types keep the order they
        // were first seen in.
        if (!pattern.starts_with("*."))
            continue;
        const ExtensionTypes* known = TypesOf(pattern.substr(2));
        if (!known)
            continue;
        for (const char* type : known->types)
            if (type && !types.contains(QLatin1String(type)))
                types << QLatin1String(type);
    }
    return types;
}

QString LyricPlainText(std::string_view lrc) {
    TLyricHandle lyric;
    lyric.Parse(lrc);
    lyric.Sort();
    // A text with no timed lines is returned as it is, only trimmed.
    if (lyric.Count() == 0)
        return QString::fromStdString(Trim(lrc));
    QStringList lines;
    for (const TLyricItem& item : lyric.Items())
        lines << QString::fromStdString(item.Text);
    // Blank lines of a lyric's start and end are no text.
    while (!lines.isEmpty() && lines.front().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

}  // namespace velmo::mpris
