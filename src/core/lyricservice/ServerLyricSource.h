#pragma once
// The product web server's lyric API:
//   GET /api/lyrics/search?title=..&singer=..&mode=0|1 -> {"items":[{id,title,singer,album}]}
//   GET /api/lyrics/<id> -> {"id":..,"lyric":".."}, 404 when there is no such id.
// It is asked only while the server is known to be reachable.

#include <atomic>
#include <memory>

#include "core/lyricservice/LyricSource.h"
#include "core/net/HttpClient.h"

namespace velmo {

class ServerLyricSource : public LyricSource {
  public:
    // `host` as ResolveServerHost gives it; `reachable` is the main window's flag, read
    // at every request.
    ServerLyricSource(std::string host, std::shared_ptr<const std::atomic<bool>> reachable,
                      HttpOptions limits = {});

    bool Enabled() const override;
    SourceSearch Search(const std::string& title, const std::string& singer, int mode,
                        std::stop_token stop) override;
    SourceLyric Download(std::int64_t sourceId, std::stop_token stop) override;

  private:
    std::string host_;
    std::shared_ptr<const std::atomic<bool>> reachable_;
    HttpOptions limits_;
};

}  // namespace velmo
