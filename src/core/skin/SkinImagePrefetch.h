#pragma once
// The start skin's main-window images, read and decoded on a worker while the main
// thread builds the windows, and handed to the skin applier when it reaches them. An
// image the worker has not begun is left to the applier (the worker then skips it); one
// it is decoding is waited for; one that failed is loaded again by the applier, which so
// reports the failure exactly as it always did.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "core/gfx/TDDBitmap32.h"

namespace velmo {

class SkinImagePrefetch {
  public:
    // Worker side: decodes `paths` in order, skipping those already claimed. Returns
    // when all are done, or at once when `stop` is requested.
    void Decode(const std::vector<std::string>& paths, std::stop_token stop);

    // Applier side: true with `into` holding the image of `path` when the worker decoded
    // it; false when the caller is to load it itself.
    bool Take(const std::string& path, TDDBitmap32& into);

    // Nothing more is taken: what has not been decoded yet never will be.
    void Close();

  private:
    enum class State { Decoding, Decoded, Failed, Claimed };
    struct Entry {
        State state = State::Decoding;
        std::unique_ptr<TDDBitmap32> image;
    };

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Entry> entries_;
    bool closed_ = false;
};

// The images the main window's part of `skinText` (a skin.xml read from `skinFolder`)
// names, the window's own first, each once. At an image scale of 2, an image's "@2x"
// file where it exists (see SkinAttributes::LoadImage).
std::vector<std::string> MainWindowImagePaths(std::string_view skinText,
                                              const std::string& skinFolder, int imageScale = 1);

// Makes the XML parser ready to be used by more than one thread; call it on the main
// thread before a worker parses.
void PrepareXmlForWorkers();

}  // namespace velmo
