#pragma once
// What the media controls show of a local track beyond its playlist entry: the album its
// tags name (an entry carries one only when it came from the catalogue) and the picture
// embedded in them. Both are read once per track on a worker through the decoder module;
// the picture is written once into the player's runtime folder, named after its bytes,
// and the few newest pictures are kept there.

#include <functional>
#include <memory>
#include <string>

namespace velmo {

class WorkerRegistry;

namespace mpris {

struct TrackExtrasFound {
    std::string album;    // UTF-8; empty when the tags have none
    std::string artPath;  // the written picture; empty when the file has none
};

class TrackExtras {
  public:
    // `artFolder` (ending with "/") receives the pictures; empty writes none. `changed`
    // runs on the main thread when what For() answers has changed.
    TrackExtras(WorkerRegistry& workers, std::string artFolder, std::function<void()> changed);
    ~TrackExtras();

    // What is known of the local file `fileName` so far (nothing until its reading ends);
    // the first question about a file starts reading it.
    const TrackExtrasFound& For(const std::string& fileName);

  private:
    WorkerRegistry& workers_;
    std::string artFolder_;
    std::function<void()> changed_;
    std::string asked_;  // the file For() was last asked about
    TrackExtrasFound found_;
    // Lets a reading that ends after this object is gone do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Pictures larger than this are not shown.
inline constexpr std::size_t kMaxCoverArtBytes = 16u << 20;
// Pictures kept in the folder at most.
inline constexpr int kCoverArtKept = 8;

// Writes `bytes` into `folder` as "cover-<hash>.<ext>" unless a file of that name and
// size is already there, then removes all but the kCoverArtKept newest pictures. Returns
// the file's path, or "" when it could not be written.
std::string StoreCoverArt(const std::string& folder, const std::string& bytes,
                          const std::string& mimeType);

}  // namespace mpris
}  // namespace velmo
