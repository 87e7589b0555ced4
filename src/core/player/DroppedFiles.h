#pragma once
// Which of the paths a user hands the player become playlist entries: a file when the
// engine's open filter accepts its extension, a folder with every audio file below it in
// name order. Paths are the file system's bytes, whatever their encoding. Walking a folder
// may take long (a large folder, a slow disk), so callers run it on a worker.

#include <stop_token>
#include <string>
#include <vector>

namespace velmo {

// Whether `path`'s extension is one of the filter's "*.ext" patterns (the engine's filter
// "所有音乐|*.mp1;*.mp2", any case).
bool FilterAccepts(const std::string& filter, const std::string& path);

// Every file below `folder` the filter accepts, in byte order of the paths; hidden files
// and folders are left out, and so are audio files a cue sheet found there stands for.
// Stops early, with what it found, when `stop` is requested.
std::vector<std::string> AudioFilesInFolder(const std::string& folder, const std::string& filter,
                                            std::stop_token stop = {});

// The entries a drop of `paths` makes, in the drop's order, folders expanded in place.
std::vector<std::string> AcceptedDropPaths(const std::vector<std::string>& paths,
                                           const std::string& filter, std::stop_token stop = {});

}  // namespace velmo
