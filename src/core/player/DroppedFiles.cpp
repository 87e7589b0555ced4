/*
 * Decides which dropped paths become entries. AcceptedDropPaths goes through the drop in order and
 * expands each folder through AudioFilesInFolder. That walk gathers the accepted regular files
 * recursively, sorts them, and removes those that a cue sheet in the same listing resolves to,
 * through FilesCoveredBySheets. FilterAccepts matches a lowercased extension against the patterns
 * after the filter's '|'. A stop request ends the walks early with what has been gathered.
 */
#include "core/player/DroppedFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/base/Files.h"
#include "core/base/Text.h"
#include "core/player/AddedFile.h"

namespace velmo {

bool FilterAccepts(const std::string& filter, const std::string& path) {
    const std::string ext = LowerAscii(ExtractFileExt(path));
    // An extension shorter than two characters is a bare dot or none, and no "*.ext" pattern is
    // meant to match it.
    if (ext.size() < 2)
        return false;
    // With no '|', the whole filter is the pattern list; "Music|*.mp3;*.FLAC" gives "*.mp3" and
    // "*.flac" once lowercased.
    const std::size_t bar = filter.find('|');
    for (const std::string& pattern :
         Split(filter.substr(bar == std::string::npos ? 0 : bar + 1), ';'))
        if (LowerAscii(Trim(pattern)) == "*" + ext)
            return true;
    return false;
}

std::vector<std::string> AudioFilesInFolder(const std::string& folder, const std::string& filter,
                                            std::stop_token stop) {
    // Walked as bytes: a name in an old 8-bit encoding would not survive a trip through text.
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                        error);
    for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (stop.stop_requested())
            break;
        // Hidden files and folders stay out, as the desktop's file views leave them.
        if (it->path().filename().native().starts_with('.')) {
            // Stops the walk from descending into a hidden folder, not just from listing it.
            it.disable_recursion_pending();
            continue;
        }
        std::error_code typeError;
        if (it->is_regular_file(typeError) && FilterAccepts(filter, it->path().native()))
            files.push_back(it->path().native());
    }
    // The sort gives the result its byte order; `covered` comes sorted out of a set, as
    // binary_search needs.
    std::sort(files.begin(), files.end());
    // An album ripped whole comes once, as the tracks of its cue sheet.
    const std::vector<std::string> covered = FilesCoveredBySheets(files, filter);
    std::erase_if(files, [&](const std::string& file) {
        return std::binary_search(covered.begin(), covered.end(), file);
    });
    return files;
}

std::vector<std::string> AcceptedDropPaths(const std::vector<std::string>& paths,
                                           const std::string& filter, std::stop_token stop) {
    std::vector<std::string> accepted;
    for (const std::string& name : paths) {
        if (stop.stop_requested())
            break;
        const std::string path = Trim(name);
        // A folder's files are inserted where the folder stands in the drop.
        if (DirectoryExists(name)) {
            const std::vector<std::string> inside = AudioFilesInFolder(name, filter, stop);
            accepted.insert(accepted.end(), inside.begin(), inside.end());
        } else if (FilterAccepts(filter, path)) {
            accepted.push_back(path);
        }
    }
    return accepted;
}

}  // namespace velmo
