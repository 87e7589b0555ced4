/*
 * Picks a track's lyric file from a folder by how alike the names are. ListLyricFiles reads the
 * folder's ".lrc" names with readdir. PickFolderLyric strips each name's extension, lower-cases it
 * and scores it against the lower-cased "title artist". FindFolderLyric chains the two and puts
 * the folder in front of the chosen name.
 */
#include "core/lyricservice/FolderSearch.h"

#include <dirent.h>

#include <memory>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/lyricservice/Similarity.h"

namespace velmo {

namespace {

constexpr std::string_view kLrcExtension = ".lrc";

// Lets unique_ptr call closedir whenever ListLyricFiles returns after opening the folder.
struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string PickFolderLyric(const std::vector<std::string>& fileNames, std::string_view title,
                            std::string_view artist) {
    std::string key = LowerAscii(title);
    key += ' ';
    key += LowerAscii(artist);
    std::string picked;
    for (const std::string& file : fileNames) {
        if (file.size() < kLrcExtension.size())
            continue;
        const std::string name =
            LowerAscii(std::string_view(file).substr(0, file.size() - kLrcExtension.size()));
        const int score = Similarity(name, key);
        // A later name scoring 96 to 99 replaces an earlier one, so the last such name is kept
        // unless a 100 comes first and stops the loop.
        if (score >= kFolderMatchScore) {
            picked = file;
            if (score == 100)
                break;
        }
    }
    return picked;
}

std::vector<std::string> ListLyricFiles(const std::string& folder) {
    std::vector<std::string> names;
    // readdir rather than std::filesystem: the order is the file system's own, and no
    // exception can escape on an unreadable entry.
    std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        std::string_view name = entry->d_name;
        // The strict > skips a file named only ".lrc". The ending is compared ignoring ASCII case,
        // so "Song.LRC" is listed under its own spelling.
        if (name.size() > kLrcExtension.size() &&
            EqualsIgnoreCaseAscii(name.substr(name.size() - kLrcExtension.size()), kLrcExtension))
            names.emplace_back(name);
    }
    return names;
}

std::string FindFolderLyric(const std::string& folder, std::string_view title,
                            std::string_view artist) {
    const std::string picked = PickFolderLyric(ListLyricFiles(folder), title, artist);
    return picked.empty() ? std::string() : IncludeTrailingSlash(folder) + picked;
}

}  // namespace velmo
