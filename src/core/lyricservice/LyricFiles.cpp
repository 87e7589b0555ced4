/*
 * Handles lyric files on disk. It builds the save name from title and artist, lists where a lyric
 * beside an audio file may lie, turns text into CR LF line form, and reads and writes lyric files
 * through the base file helpers. Both paths use LyricLineList: reading applies it after conversion
 * to UTF-8, and saving applies it before writing. Loaded and stored lyrics therefore share the
 * same line ends.
 */
#include "core/lyricservice/LyricFiles.h"

#include "core/base/Files.h"
#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr std::string_view kForbiddenInNames = "\"*/:<>?\\|";

bool IsNetworkAddress(std::string_view path) {
    return path.find("://") != std::string_view::npos;
}

}  // namespace

std::string LyricFileName(std::string_view title, std::string_view artist,
                          std::optional<std::size_t> maxBytes) {
    std::string name;
    name.reserve(title.size() + artist.size() + 1);
    name.append(title).append(" ").append(artist);
    // Characters are removed rather than replaced, so "AC/DC" becomes "ACDC". The byte cut comes
    // afterwards, so removed characters do not count against maxBytes.
    std::erase_if(name, [](char c) { return kForbiddenInNames.find(c) != std::string_view::npos; });
    if (maxBytes)
        name = CutUtf8(name, *maxBytes);
    return name + ".lrc";
}

std::vector<std::string> SiblingLyricPaths(std::string_view audioPath) {
    std::vector<std::string> paths;
    if (audioPath.empty() || IsNetworkAddress(audioPath))
        return paths;
    const std::string folder = ExtractFilePath(audioPath);
    const std::string ext = ExtractFileExt(audioPath);
    // The extension must be shorter than the part after the folder, so a name made only of an
    // extension gets no replaced-extension path.
    if (!ext.empty() && ext.size() < audioPath.size() - folder.size())
        paths.push_back(std::string(audioPath.substr(0, audioPath.size() - ext.size())) + ".lrc");
    if (audioPath.size() > 4) {
        std::string fourCut = std::string(audioPath.substr(0, audioPath.size() - 4)) + ".lrc";
        // With a three-letter extension both rules give the same path ("song.mp3" -> "song.lrc"),
        // so it is listed once.
        if (paths.empty() || paths.front() != fourCut)
            paths.push_back(std::move(fourCut));
    }
    return paths;
}

std::string LyricLineList(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16 + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        out.append(text.substr(start, end - start)).append("\r\n");
        // A CR followed by LF is one line end; a lone CR or LF ends a line too. So "a\r\rb" gives
        // "a", an empty line and "b", and a final line end adds no empty line.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return out;
}

std::string LyricTextFromBytes(std::string_view bytes) {
    return LyricLineList(ExternalToUtf8(bytes));
}

std::optional<std::string> ReadLyricFile(const std::string& path) {
    FileRead read = ReadFile(path);
    if (!read)
        return std::nullopt;
    return LyricTextFromBytes(read.bytes);
}

LyricSave SaveLyricFile(const std::string& folder, const std::string& name, std::string_view text) {
    if (folder.empty() || !DirectoryExists(folder))
        return LyricSave::NoFolder;
    const std::string path = IncludeTrailingSlash(folder) + name;
    const std::string bytes = LyricLineList(text);
    // Trimming the line-list form means text made only of spaces and line ends also counts as
    // empty.
    if (Trim(bytes).empty()) {
        // A lookup that found nothing may leave an empty file so that the next lookup
        // does not ask the network again, but it must never wipe a lyric that is there.
        std::optional<std::string> existing = ReadFileBytes(path);
        if (existing && !Trim(*existing).empty())
            return LyricSave::KeptExisting;
    }
    return AtomicWriteFile(path, bytes) ? LyricSave::Written : LyricSave::Failed;
}

}  // namespace velmo
