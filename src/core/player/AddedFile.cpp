/*
 * Turns one added path into a TAddedFile, then writes that into the playlist. ReadAddedFile takes
 * one of three ways: a cue sheet is read, each distinct FILE it names is resolved to an audio
 * file, and that file's tags feed CueEntriesForFile; a format that may keep a sheet has its tags
 * and extras read, and an embedded sheet is tried; any other file gets its tags alone.
 * FilesCoveredBySheets reuses ReadSheet, FilesOf and ResolveCueFile, so a folder walk drops
 * exactly the audio files the sheets claim. ApplyAddedFile runs later on the list, putting the
 * tracks in the entry's place and shifting the view's marks.
 */
#include "core/player/AddedFile.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/player/DroppedFiles.h"
#include "core/playlist/LocalFileEntry.h"
#include "core/playlist/PathBytes.h"

namespace velmo {

namespace {

// MayHoldCueSheet compares these against a lowercased extension, so they stay lowercase with their
// dot; ".cue" is listed so that a sheet itself counts too.
constexpr const char* kSheetFormats[] = {".cue", ".flac", ".ape", ".wv"};

// A sheet written on Windows names "C:\Music\a.wav" or "disc 1\a.wav": the folder
// separators become ours and a drive (a folder on another machine) is dropped.
std::string LocalName(const std::string& written) {
    std::string name = written;
    std::replace(name.begin(), name.end(), '\\', '/');
    // Only the drive form (second character ':') is detected; then only the file name is kept, so
    // "C:\Music\a.wav" is looked for as "a.wav" beside the sheet.
    if (name.size() >= 2 && name[1] == ':')
        return ExtractFileName(name);
    return name;
}

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    // With the error_code overload, a missing or unreadable path gives false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

// A file in `folder` named `stem` and an audio extension the filter accepts (the first in
// name order, one whose name matches the case exactly before others).
std::optional<std::string> SameNameOtherExtension(const std::string& folder,
                                                  const std::string& stem,
                                                  const std::string& filter) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::string> exact;
    std::vector<std::string> folded;
    // An empty folder lists the working directory, but results keep the empty prefix and so stay
    // relative; `folder` is joined to names with no separator added. A listing error ends the loop
    // with what was gathered.
    for (fs::directory_iterator it(folder.empty() ? "." : folder, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string path = it->path().native();
        // Other sheets are skipped, so a sheet never resolves to a sheet of the same stem.
        if (IsCueSheetPath(path) || !FilterAccepts(filter, path))
            continue;
        const std::string candidate = FileBaseName(path);
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        // An exact stem match outranks a case-folded one: with "a.flac" and "A.wav" for stem "a",
        // "a.flac" wins whatever the name order.
        if (candidate == stem)
            exact.push_back(folder + ExtractFileName(path));
        else if (EqualsIgnoreCaseAscii(candidate, stem))
            folded.push_back(folder + ExtractFileName(path));
    }
    std::vector<std::string>& found = exact.empty() ? folded : exact;
    if (found.empty())
        return std::nullopt;
    // Sorting makes the pick independent of listing order: "a.ape" is chosen before "a.flac".
    std::sort(found.begin(), found.end());
    return found.front();
}

// The files of `sheet` in the order they first appear.
std::vector<std::string> FilesOf(const CueSheet& sheet) {
    std::vector<std::string> files;
    // A linear search keeps the first-appearance order, which a set would lose.
    for (const CueTrack& track : sheet.tracks)
        if (std::find(files.begin(), files.end(), track.file) == files.end())
            files.push_back(track.file);
    return files;
}

std::optional<CueSheet> ReadSheet(const std::string& path, std::string& problem) {
    // One byte past the limit is read, so an oversized file is told from one exactly at the limit
    // without reading it whole.
    const FileRead read = ReadFile(path, kMaxCueSheetBytes + 1);
    if (!read) {
        // A generic message is used when the reader gave no error text.
        problem = read.error.empty() ? "无法读取 " + DisplayPath(path) : read.error;
        return std::nullopt;
    }
    if (read.bytes.size() > kMaxCueSheetBytes) {
        problem = DisplayPath(ExtractFileName(path)) + " 太大，不是 CUE 文件";
        return std::nullopt;
    }
    return ParseCueSheetBytes(read.bytes);
}

}  // namespace

bool MayHoldCueSheet(const std::string& path) {
    const std::string ext = LowerAscii(ExtractFileExt(path));
    return std::any_of(std::begin(kSheetFormats), std::end(kSheetFormats),
                       [&](const char* format) { return ext == format; });
}

std::optional<std::string> ResolveCueFile(const std::string& sheetPath, const std::string& written,
                                          const std::string& filter) {
    const std::string folder = ExtractFilePath(sheetPath);
    const std::string name = LocalName(written);
    if (!name.empty()) {
        // A name starting with '/' is absolute and used as is; any other is taken relative to the
        // sheet's folder.
        const std::string asWritten = name.front() == '/' ? name : folder + name;
        if (IsRegularFile(asWritten))
            return asWritten;
        // The search runs in the folder the written name points into, which may be a subfolder of
        // the sheet's.
        if (auto other =
                SameNameOtherExtension(ExtractFilePath(asWritten), FileBaseName(asWritten), filter))
            return other;
    }
    // The sheet's own name, as ripping programs name the two alike.
    return SameNameOtherExtension(folder, FileBaseName(sheetPath), filter);
}

CueSheet EmbeddedCueSheet(const FileExtras& extras) {
    CueSheet sheet;
    // Trim makes a tag of blanks alone count as absent, so the block is tried; when both exist,
    // the text tag wins.
    if (!Trim(extras.cueSheet).empty()) {
        // Tag texts arrive as UTF-8 already.
        sheet = ParseCueSheet(extras.cueSheet);
    } else if (extras.sampleRate > 0) {
        for (const CueBlockTrack& block : extras.cueBlock) {
            CueTrack track;
            track.number = block.number;
            // Sample offsets become seconds: startSample 441000 at 44100 Hz gives 10.0.
            track.start = static_cast<double>(block.startSample) / extras.sampleRate;
            sheet.tracks.push_back(track);
        }
    }
    // One track is the file itself: nothing to split.
    if (sheet.tracks.size() < 2)
        sheet.tracks.clear();
    return sheet;
}

TAddedFile ReadAddedFile(const std::string& path, const AddedFileTagReader& read,
                         const std::string& filter) {
    TAddedFile added;
    // A sheet path gets no tags of its own; `sheet` is set before any early return, so a sheet
    // that fails is still a sheet without tracks, which ApplyAddedFile answers by deleting the
    // entry.
    if (IsCueSheetPath(path)) {
        added.sheet = true;
        std::string problem;
        const std::optional<CueSheet> sheet = ReadSheet(path, problem);
        if (!sheet) {
            added.notice = problem;
            return added;
        }
        if (sheet->tracks.empty()) {
            added.notice = DisplayPath(ExtractFileName(path)) + " 中没有可以播放的音轨";
            return added;
        }
        std::vector<std::string> missing;
        for (const std::string& written : FilesOf(*sheet)) {
            // Each distinct FILE is resolved once; unresolved ones go into the notice, while the
            // others still give their tracks.
            const std::optional<std::string> audio = ResolveCueFile(path, written, filter);
            if (!audio) {
                missing.push_back(written);
                continue;
            }
            // No extras are asked for: the external sheet decides the tracks, not one kept inside
            // the audio file.
            const TTags tags = read(*audio, nullptr);
            for (TCueEntry& entry : CueEntriesForFile(*sheet, &written, *audio, tags))
                added.tracks.push_back(std::move(entry));
        }
        if (!missing.empty()) {
            std::string names;
            for (const std::string& name : missing)
                names += (names.empty() ? "" : "、") + name;
            added.notice =
                "找不到 " + DisplayPath(ExtractFileName(path)) + " 所指的音频文件：" + names;
        }
        return added;
    }
    // Formats that cannot hold a sheet skip the extras read.
    if (!MayHoldCueSheet(path)) {
        added.tags = read(path, nullptr);
        return added;
    }
    FileExtras extras;
    added.tags = read(path, &extras);
    const CueSheet sheet = EmbeddedCueSheet(extras);
    if (!sheet.tracks.empty()) {
        added.tracks = CueEntriesForFile(sheet, nullptr, path, added.tags);
        // `sheet` stays false when CueEntriesForFile gives nothing, so the entry keeps its plain
        // tags instead of being deleted.
        added.sheet = !added.tracks.empty();
    }
    return added;
}

std::vector<std::string> FilesCoveredBySheets(const std::vector<std::string>& paths,
                                              const std::string& filter) {
    // The set merges a file that several sheets name, and it yields the sorted order that
    // AudioFilesInFolder's binary_search depends on.
    std::set<std::string> covered;
    for (const std::string& path : paths) {
        if (!IsCueSheetPath(path))
            continue;
        std::string problem;
        const std::optional<CueSheet> sheet = ReadSheet(path, problem);
        // A sheet that cannot be read is passed over; its audio files then stay in the folder
        // listing.
        if (!sheet)
            continue;
        for (const std::string& written : FilesOf(*sheet))
            if (std::optional<std::string> audio = ResolveCueFile(path, written, filter))
                covered.insert(std::move(*audio));
    }
    return {covered.begin(), covered.end()};
}

TAppliedFile ApplyAddedFile(TDDPlaylistItems& items, TPlaylistItemId id, const std::string& path,
                            const TAddedFile& file, bool keepLength) {
    TAppliedFile applied;
    // The entry is found by Id, since the list may have changed while the file was read on the
    // worker.
    const int index = items.IndexOfId(id);
    TDDPlaylistItem* entry = items.Items(index);
    if (!entry)
        return applied;  // removed meanwhile
    if (file.sheet && entry->IsCueTrack()) {
        // Read twice (played while its first reading was under way): taken in already.
        applied.index = index;
        applied.count = 1;
        return applied;
    }
    // Held for the rest of the function, so every change below happens within one update of the
    // list.
    TPlaylistUpdate update(items);
    if (!file.sheet) {
        TTags tags = file.tags;
        // A length already measured by playback is kept over the quick read's; a LongTime of 0
        // means none is known.
        if (keepLength && entry->LongTime > 0)
            tags.Length = entry->LongTime;
        ApplyLocalFileTags(*entry, path, tags);
        items.Changed();
        applied.index = index;
        applied.count = 1;
        return applied;
    }
    TPlaylistViewFields& fields = items.Owner().PlaylistFields();
    // The net change in entry count: three tracks in place of one entry give +2; no tracks give
    // -1.
    const int added = static_cast<int>(file.tracks.size()) - 1;
    // The marks after the entry move with the entries they are on.
    auto shift = [&](int& mark) {
        // With the entry at 4 expanding to 3 tracks, a mark at 6 moves to 8 and a mark at 4 stays
        // on the first track; if the entry is deleted, a mark at 4 becomes -1 and a mark at 6
        // becomes 5.
        if (mark > index || (added < 0 && mark == index))
            mark = (added < 0 && mark == index) ? -1 : mark + added;
    };
    if (file.tracks.empty()) {
        items.Delete(index);
        shift(fields.CurrentItem);
        shift(fields.SelectedIndex);
        // Keeps the scroll top inside the shorter list; for an empty list Count() - 1 is -1, and
        // max raises it to 0.
        fields.TopIndex = std::max(0, std::min(fields.TopIndex, items.Count() - 1));
        items.Changed();
        applied.expanded = true;
        return applied;
    }
    // The first track reuses the existing entry and its Id; the others are inserted right after
    // it, in order.
    ApplyCueEntry(*entry, file.tracks.front());
    for (std::size_t i = 1; i < file.tracks.size(); ++i)
        ApplyCueEntry(*items.Insert(index + static_cast<int>(i)), file.tracks[i]);
    shift(fields.CurrentItem);
    shift(fields.SelectedIndex);
    items.Changed();
    applied.index = index;
    applied.count = static_cast<int>(file.tracks.size());
    applied.expanded = true;
    return applied;
}

}  // namespace velmo
