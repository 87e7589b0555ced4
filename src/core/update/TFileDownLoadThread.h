#pragma once
// Downloads one URL into a file on a worker, reporting to its owner on the main thread:
// progress as it goes, then either completion or the error. Destroying the object (or
// Cancel) stops the download at once; nothing is reported after that.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/base/Workers.h"
#include "core/update/HttpDownload.h"

namespace velmo {

class TFileDownLoadThread {
  public:
    using ProgressHandler =
        std::function<void(TFileDownLoadThread&, std::uint64_t progress, std::uint64_t maximum)>;
    using CompleteHandler = std::function<void(TFileDownLoadThread&)>;
    using ErrorHandler = std::function<void(TFileDownLoadThread&, const DownloadResult&)>;

    TFileDownLoadThread(WorkerRegistry& workers, MainThread& main, std::string url,
                        std::string destFile);
    ~TFileDownLoadThread();
    TFileDownLoadThread(const TFileDownLoadThread&) = delete;
    TFileDownLoadThread& operator=(const TFileDownLoadThread&) = delete;

    const std::string Url;
    const std::string DestFile;
    // Set before Resume; each runs on the main thread.
    ProgressHandler OnProgress;
    CompleteHandler OnComplete;
    ErrorHandler OnError;
    // Tests shorten the time-outs.
    DownloadOptions Options;

    // Starts the download; a second call does nothing. False once shutdown has begun.
    bool Resume();
    void Cancel();
    bool Running() const { return running_; }

  private:
    struct Shared;
    void deliverProgress();
    void finish(const DownloadResult& result);

    WorkerRegistry& workers_;
    MainThread& main_;
    std::shared_ptr<Shared> shared_;
    WorkerRegistry::Id id_ = 0;
    bool started_ = false;
    bool running_ = false;
};

}  // namespace velmo
