#pragma once
// File and folder helpers. Folder values end with "/"; every write of a file the user
// keeps goes through AtomicWriteFile so that a crash never leaves half a file.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// True when `path` names an existing folder. When it does not and `create` is true,
// every missing level of the path that ends with "/" is created and the result is true
// (so callers pass folder paths with a trailing slash; a last level without one is not
// created). Creation failures are not reported.
bool EnsureFolder(std::string_view path, bool create);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadFileBytes(std::string_view path);

// Writes `bytes` to a temporary file in the same folder, flushes it to disk and renames
// it over `path`. On failure the old file is untouched and the reason is returned.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};
WriteResult AtomicWriteFile(std::string_view path, std::string_view bytes);

// Moves a file that could not be read aside as "<path>.bad-<yyyymmdd-hhmmss>" (local
// time of `when`), adding "-2", "-3", ... when that name is taken. Returns the new path,
// or nullopt when the file could not be moved.
std::optional<std::string> KeepAside(
    std::string_view path,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// "dir/name.ext" -> "name.ext"; "dir/name.ext" -> "dir/"; "name.ext" -> ".ext".
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileExt(std::string_view path);
// File name without folder and without its last extension.
std::string FileBaseName(std::string_view path);
std::string IncludeTrailingSlash(std::string_view folder);

}  // namespace velmo
