/*
 * Collects the main window's image paths from skin text and decodes them on a worker thread, then
 * hands each finished image to the main-thread applier. All shared state is `entries_`, guarded by
 * `mutex_`. Decode inserts a path's entry (state Decoding) before loading it, so Take finds one of
 * three cases. With no entry, Take claims the path and the worker skips it. With a Decoding entry,
 * Take waits on `changed_`. With a finished entry, Take moves the image out. MainWindowImagePaths
 * produces the list Decode consumes, and Close ends the hand-off.
 */
#include "core/skin/SkinImagePrefetch.h"

#include <libxml/parser.h>

#include <algorithm>
#include <exception>

#include "core/base/Files.h"
#include "core/skin/SkinAttributes.h"
#include "core/skin/SkinFileReader.h"

namespace velmo {

void SkinImagePrefetch::Decode(const std::vector<std::string>& paths, std::stop_token stop) {
    for (const std::string& path : paths) {
        if (stop.stop_requested())
            return;
        {
            // The entry is created under the lock. Take then sees the path as Decoding from this
            // point on and waits for it instead of loading it a second time.
            const std::lock_guard lock(mutex_);
            if (closed_)
                return;
            // Claimed by the applier, or named twice.
            if (!entries_.try_emplace(path).second)
                continue;
        }
        // The load runs outside the lock, so Take calls for other paths are not held up by a slow
        // decode.
        auto image = std::make_unique<TDDBitmap32>();
        bool decoded = true;
        try {
            image->LoadFromFile(path);
        } catch (const std::exception&) {
            decoded = false;
        }
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(path);
        if (it == entries_.end())
            continue;  // closed meanwhile
        it->second.state = decoded ? State::Decoded : State::Failed;
        if (decoded)
            it->second.image = std::move(image);
        // This wakes any Take blocked on this path. Its predicate becomes false because the state
        // is no longer Decoding.
        changed_.notify_all();
    }
}

bool SkinImagePrefetch::Take(const std::string& path, TDDBitmap32& into) {
    std::unique_lock lock(mutex_);
    if (closed_)
        return false;
    // The entry is newly added only when the worker has not reached this path yet. The Claimed
    // entry then makes Decode's own try_emplace fail, so the worker skips the path.
    auto [it, added] = entries_.try_emplace(path);
    if (added) {
        // Not begun: the caller loads it, and the worker passes it over.
        it->second.state = State::Claimed;
        return false;
    }
    // Decoding it takes the worker no longer than it would take the caller.
    changed_.wait(lock, [&] { return it->second.state != State::Decoding; });
    // Failed and Claimed both give false. Claimed covers a path asked for a second time, whose
    // image has already been moved out.
    if (it->second.state != State::Decoded)
        return false;
    it->second.state = State::Claimed;
    // The entry keeps the state Claimed but no longer holds an image. The image is handed over
    // after unlocking, so the mutex is not held during TakeImage.
    const std::unique_ptr<TDDBitmap32> image = std::move(it->second.image);
    lock.unlock();
    into.TakeImage(*image);
    return true;
}

void SkinImagePrefetch::Close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
    // An entry being decoded stays until its worker lets go of it.
    std::erase_if(entries_, [](const auto& e) { return e.second.state != State::Decoding; });
    changed_.notify_all();
}

namespace {

class ImageCollector : public SkinVisitor {
  public:
    ImageCollector(const std::string& folder, int imageScale)
        : folder_(folder), imageScale_(imageScale) {}

    void ApplyWindow(SkinWindowId window, const SkinElement& element) override {
        Collect(window, element);
    }
    void ApplyControl(SkinWindowId window, const SkinElement& element) override {
        Collect(window, element);
    }

    std::vector<std::string> paths;

  private:
    // Only elements of the main window that have a non-empty "filename" attribute add a path.
    void Collect(SkinWindowId window, const SkinElement& element) {
        const std::string_view name = element.Attr("filename");
        if (window != SkinWindowId::Main || name.empty())
            return;
        // The same path the applier makes of it.
        std::string path = folder_ + std::string(name);
        // The high-density file is chosen only when the scale is at least 2 and that file exists;
        // otherwise the plain path is kept.
        if (imageScale_ >= 2)
            if (std::string dense = HighDensityImagePath(path); FileExists(dense))
                path = std::move(dense);
        // The linear search keeps the first-seen order while dropping repeats.
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    }

    // This is a reference, so the folder string must outlive the collector. In
    // MainWindowImagePaths it is the caller's argument.
    const std::string& folder_;
    int imageScale_;
};

}  // namespace

std::vector<std::string> MainWindowImagePaths(std::string_view skinText,
                                              const std::string& skinFolder, int imageScale) {
    ImageCollector collector(skinFolder, imageScale);
    try {
        // The result is ignored. On a version mismatch the visitor was never called, so the list
        // is empty.
        WalkSkinText(skinText, collector);
    } catch (const std::exception&) {
        // What was collected before the parser gave up is still worth decoding.
    }
    return std::move(collector.paths);
}

void PrepareXmlForWorkers() {
    xmlInitParser();
}

}  // namespace velmo
