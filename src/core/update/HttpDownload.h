#pragma once
// A GET whose body goes to a file rather than to memory, for downloads too large to hold:
// installers. The body is written to a temporary file beside the destination and renamed
// over it only once the whole body has arrived, so a failed or cancelled download never
// leaves a partial file under the destination's name.

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

namespace velmo {

struct DownloadOptions {
    std::chrono::milliseconds connectTimeout{10'000};
    // A download may take long; one that receives nothing for this long has stalled.
    std::chrono::seconds stallTimeout{30};
    // Cancels the download at once; the temporary file is removed.
    std::stop_token stop;
    // Bytes so far and the announced total (0 when the server does not say), on the
    // downloading thread, whenever either changes. Must not throw.
    std::function<void(std::uint64_t received, std::uint64_t total)> progress;
};

enum class DownloadStatus { Done, Cancelled, NetworkError, HttpError, FileError };

struct DownloadResult {
    DownloadStatus status = DownloadStatus::NetworkError;
    // The HTTP status for HttpError, the transfer's error number for NetworkError.
    int code = 0;
    std::string error;  // what went wrong, for the trace
    bool ok() const { return status == DownloadStatus::Done; }
};

// Downloads `url` (http or https, redirects followed) into `destFile`.
DownloadResult DownloadToFile(std::string_view url, const std::string& destFile,
                              const DownloadOptions& options = {});

}  // namespace velmo
