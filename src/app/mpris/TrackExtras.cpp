/*
 * Reads a local track's album and embedded picture on a worker, and keeps the answer for the one
 * file last asked about. For() clears the answer when the file changes and starts a worker that
 * reads the tags and the picture, storing the picture through StoreCoverArt. The completion the
 * worker returns writes found_ and calls changed_ only if this object still lives and the file is
 * still the one asked about.
 */
#include "app/mpris/TrackExtras.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/audio/DecoderLoader.h"
#include "core/base/Files.h"
#include "core/base/Trace.h"
#include "core/base/Workers.h"

namespace velmo::mpris {

namespace {

std::string Extension(const std::string& mimeType) {
    if (mimeType == "image/png")
        return "png";
    if (mimeType == "image/jpeg" || mimeType == "image/jpg")
        return "jpg";
    if (mimeType == "image/gif")
        return "gif";
    if (mimeType == "image/webp")
        return "webp";
    return "img";
}

// Folds each byte in by xor then multiply, so identical picture bytes always give the same file
// name.
std::uint64_t Fnv1a(const std::string& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// Sorted newest first, everything past the first kCoverArtKept pictures is removed except `keep`,
// so the picture just stored survives even when its time sorts it late: ten pictures leave eight,
// or nine when `keep` is among the oldest two. An unreadable folder yields no pictures and removes
// nothing.
void KeepNewest(const std::string& folder, const std::string& keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> pictures;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        std::error_code typeError;
        if (name.starts_with("cover-") && e.is_regular_file(typeError))
            pictures.emplace_back(e.last_write_time(typeError), e.path());
    }
    if (static_cast<int>(pictures.size()) <= kCoverArtKept)
        return;
    std::sort(pictures.begin(), pictures.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = kCoverArtKept; i < pictures.size(); ++i)
        if (pictures[i].second.string() != keep)
            fs::remove(pictures[i].second, ec);
}

}  // namespace

std::string StoreCoverArt(const std::string& folder, const std::string& bytes,
                          const std::string& mimeType) {
    // The empty string is the answer for no folder, no bytes or a folder that cannot be ensured.
    if (folder.empty() || bytes.empty() || !EnsureFolder(folder, true))
        return "";
    char hash[17];
    // Sixteen hex digits plus the terminator fill `hash` exactly, giving names such as "cover-"
    // followed by 16 digits and ".jpg".
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(bytes)));
    const std::string path = folder + "cover-" + hash + "." + Extension(mimeType);
    struct stat st {};
    // Named after its bytes: a picture already there is this one (tracks of one album
    // share theirs).
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) == bytes.size()) {
        // A reused picture returns before KeepNewest, so the folder is pruned only after a new
        // write.
        return path;
    }
    const WriteResult written = AtomicWriteFile(path, bytes);
    if (!written) {
        Trace("mpris", "cannot write the cover art: " + written.error);
        return "";
    }
    KeepNewest(folder, path);
    return path;
}

TrackExtras::TrackExtras(WorkerRegistry& workers, std::string artFolder,
                         std::function<void()> changed)
    : workers_(workers), artFolder_(std::move(artFolder)), changed_(std::move(changed)) {}

TrackExtras::~TrackExtras() = default;

// The reference is the member found_: it stays valid for the object's life, but its contents
// change on a call with another name or when a reading completes.
const TrackExtrasFound& TrackExtras::For(const std::string& fileName) {
    // Asking again about the same file neither restarts the reading nor clears what was found.
    if (fileName == asked_)
        return found_;
    asked_ = fileName;
    found_ = {};
    // An empty name clears the answer without starting a reading.
    if (fileName.empty())
        return found_;
    std::weak_ptr<int> alive = alive_;
    // The worker gets copies of the name and folder, because asked_ may change while it runs.
    workers_.start([this, alive, fileName,
                    folder = artFolder_](std::stop_token stop) -> WorkerRegistry::Completion {
        TrackExtrasFound found;
        // Only regular files: what the tag library would open is the caller's to check.
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        FileTags tags;
        if (DecoderLoader::Shared().readTags(fileName, false, tags))
            found.album = tags.album;
        std::string bytes;
        std::string mimeType;
        // A stop requested after the tags are read skips the picture, but a found album is still
        // delivered.
        if (!stop.stop_requested() &&
            DecoderLoader::Shared().readCoverArt(fileName, kMaxCoverArtBytes, bytes, mimeType))
            found.artPath = StoreCoverArt(folder, bytes, mimeType);
        // Nothing found means no completion, so changed_ is not called.
        if (found.album.empty() && found.artPath.empty())
            return nullptr;
        return [this, alive, fileName, found = std::move(found)] {
            // Still this object, and still the track it was read for.
            if (!alive.lock() || fileName != asked_)
                return;
            found_ = found;
            if (changed_)
                changed_();
        };
    });
    return found_;
}

}  // namespace velmo::mpris
