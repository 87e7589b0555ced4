#include "core/net/HttpClient.h"

#include "core/base/Text.h"
#include "core/net/CurlHandles.h"
#include "core/net/CurlTransfer.h"
#include "core/net/UrlCodec.h"

namespace velmo {

namespace {

constexpr char kGetAgent[] = "Internet Explorer";
constexpr std::string_view kHttps = "https://";

HttpReply Unstarted(std::string error) {
    HttpReply reply;
    reply.error = std::move(error);
    return reply;
}

// The POST's address: SplitUrl's host and path behind "http://" (port 80 unless the host
// names one). An "https://" address keeps its scheme instead of being taken for a host.
std::string PostAddress(std::string_view url) {
    std::string_view scheme = "http://";
    if (url.size() >= kHttps.size() &&
        EqualsIgnoreCaseAscii(url.substr(0, kHttps.size()), kHttps)) {
        scheme = kHttps;
        url.remove_prefix(kHttps.size());
    }
    const UrlParts parts = SplitUrl(url);
    if (parts.host.empty())
        return {};
    return std::string(scheme) + parts.host + "/" + EscapeUnsafeUrlBytes(parts.path);
}

}  // namespace

HttpReply HttpPost(std::string_view url, std::string_view body, const HttpOptions& options) {
    const CurlFunctions& curl = Curl();
    const std::string address = PostAddress(url);
    if (address.empty())
        return Unstarted("no host in the address");
    CurlEasy easy = NewCurlEasy();
    if (!easy)
        return Unstarted("cannot start the request");

    CurlHeaderList headers;
    AppendHeader(headers, "Content-Type: application/x-www-form-urlencoded");
    AppendHeader(headers, "Accept: */*");
    curl.easy_setopt(easy.get(), CURLOPT_URL, address.c_str());
    curl.easy_setopt(easy.get(), CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl.easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    curl.easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
    // Never a null pointer: with no data curl would read the body from standard input.
    curl.easy_setopt(easy.get(), CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl.easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.empty() ? "" : body.data());
    return PerformTransfer(easy.get(), options);
}

HttpReply HttpGet(std::string_view url, const HttpOptions& options) {
    const CurlFunctions& curl = Curl();
    const std::string address = EscapeUnsafeUrlBytes(Trim(url));
    CurlEasy easy = NewCurlEasy();
    if (!easy)
        return Unstarted("cannot start the request");

    // Always from the network: ask every cache on the way for a fresh copy. The reply is
    // never stored, and no cookie engine is switched on for the handle.
    CurlHeaderList headers;
    AppendHeader(headers, "Cache-Control: no-cache");
    AppendHeader(headers, "Pragma: no-cache");
    curl.easy_setopt(easy.get(), CURLOPT_URL, address.c_str());
    curl.easy_setopt(easy.get(), CURLOPT_USERAGENT, kGetAgent);
    curl.easy_setopt(easy.get(), CURLOPT_HTTPHEADER, headers.get());
    curl.easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy.get(), CURLOPT_MAXREDIRS, 10L);
    return PerformTransfer(easy.get(), options);
}

}  // namespace velmo
