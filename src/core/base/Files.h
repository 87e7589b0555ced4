#pragma once
// File and folder helpers. Folder values end with "/"; every write of a file the user
// keeps goes through AtomicWriteFile so that a crash never leaves half a file.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// True when `path` names an existing folder. When it does not and `create` is true,
// every missing level of the path that ends with "/" is created, and the result tells
// whether those levels now exist (so callers pass folder paths with a trailing slash; a
// last level without one is not created).
bool EnsureFolder(std::string_view path, bool create);

bool FileExists(std::string_view path);
bool DirectoryExists(std::string_view path);

// The outcome of reading a file from outside. Reading never throws and never blocks:
// anything but a regular file (a folder, a FIFO, a device, a socket) is refused before
// a byte is read, and a FIFO swapped in at the last moment is opened without waiting.
enum class FileReadStatus { Read, Missing, Unreadable };
struct FileRead {
    FileReadStatus status = FileReadStatus::Missing;
    std::string bytes;
    // Why the file could not be read, in Chinese for the status line; empty when read.
    std::string error;
    explicit operator bool() const { return status == FileReadStatus::Read; }
};
inline constexpr std::size_t kNoSizeLimit = static_cast<std::size_t>(-1);
// Reads at most `maxBytes` bytes of `path` (the rest is ignored).
FileRead ReadFile(std::string_view path, std::size_t maxBytes = kNoSizeLimit);

// Whole file as bytes; nullopt when it is missing or cannot be read.
std::optional<std::string> ReadFileBytes(std::string_view path);

// The file a path finally names: symbolic links are followed (also a link whose target
// does not exist yet); a path that is no link is returned as it is.
std::string ResolveLinks(std::string_view path);

// Writes `bytes` to a temporary file "<name>.tmp-XXXXXX" beside the file `path` finally
// names, flushes it to disk and renames it over that file, so a symbolic link stays a
// link. A replaced file keeps its permissions; a new one gets 0666 less the umask. On
// failure the old file is untouched and the reason is returned.
struct WriteResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
};
WriteResult AtomicWriteFile(std::string_view path, std::string_view bytes);

// Moves a file that could not be read aside as "<file>.bad-<yyyymmdd-hhmmss>" (local time
// of `when`), adding "-2", "-3", ... when that name is taken. Through a symbolic link the
// file it names is moved and the link stays. Returns the new path, or nullopt when the
// file could not be moved.
std::optional<std::string> KeepAside(
    std::string_view path,
    std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

// Removes the temporary files a crash during AtomicWriteFile left beside the file `path`
// finally names ("<name>.tmp-" and six letters or digits, regular files only). Called at
// start, before anything is saved. Returns how many were removed.
int RemoveStaleTempFiles(std::string_view path);

// "dir/name.ext" -> "name.ext"; "dir/name.ext" -> "dir/"; "name.ext" -> ".ext".
std::string ExtractFileName(std::string_view path);
std::string ExtractFilePath(std::string_view path);
std::string ExtractFileExt(std::string_view path);
// File name without folder and without its last extension.
std::string FileBaseName(std::string_view path);
std::string IncludeTrailingSlash(std::string_view folder);

}  // namespace velmo
