/*
 * Reads and writes the line-based release manifest and checks an offer against it.
 * ParseUpdateManifest refuses oversize text and control characters and requires the exact first
 * line. It takes each known key once, passes over unknown ones, and then validates the version,
 * file name and digest. WriteUpdateManifest produces text that this parser accepts.
 * InstallerNameOf and UpdateOfferProblem compare the manifest with the running version and the
 * offered address.
 */
#include "core/online/UpdateManifest.h"

#include <vector>

#include "core/base/Text.h"

namespace velmo {

namespace {

constexpr std::size_t kSha256HexDigits = 64;

// Returns true for an empty string; the caller checks for exactly 64 digits first.
bool IsHexDigits(std::string_view s) {
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Refuses "/", spaces and control characters, and "." or "..", so the name cannot point into or
// out of a folder.
bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == ' ' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return true;
}

// Sets `into` from `value` once; a second appearance makes the manifest ambiguous.
bool TakeOnce(std::optional<std::string>& into, std::string_view value) {
    if (into)
        return false;
    into = std::string(value);
    return true;
}

}  // namespace

std::optional<UpdateManifest> ParseUpdateManifest(std::string_view text) {
    if (text.size() > kLargestUpdateManifest)
        return std::nullopt;
    // Newline is the only control character allowed, so a manifest with "\r\n" line endings is
    // refused.
    for (char c : text)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F)
            return std::nullopt;
    // Only one final newline is dropped, so the last line ending does not leave an extra line for
    // the key check.
    if (!text.empty() && text.back() == '\n')
        text.remove_suffix(1);
    const std::vector<std::string> lines = Split(text, '\n');
    if (lines.empty() || lines[0] != kUpdateManifestFirstLine)
        return std::nullopt;
    std::optional<std::string> version, file, sha256;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The key ends at the first space and the value is the rest, spaces included: "file a b"
        // gives the value "a b", which IsPlainFileName later refuses.
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos || blank == 0)
            return std::nullopt;
        const std::string_view key = std::string_view(line).substr(0, blank);
        const std::string_view value = std::string_view(line).substr(blank + 1);
        // Unknown keys yield true and are ignored, even when repeated.
        const bool once = key == "version"  ? TakeOnce(version, value)
                          : key == "file"   ? TakeOnce(file, value)
                          : key == "sha256" ? TakeOnce(sha256, value)
                                            : true;
        if (!once)
            return std::nullopt;
    }
    if (!version || !file || !sha256)
        return std::nullopt;
    const std::optional<VersionParts> parts = ParseVersionParts(*version);
    if (!parts || !IsPlainFileName(*file) || sha256->size() != kSha256HexDigits ||
        !IsHexDigits(*sha256))
        return std::nullopt;
    // The digest may arrive in upper case but is stored in lower case.
    return UpdateManifest{*parts, *file, LowerAscii(*sha256)};
}

std::string WriteUpdateManifest(const UpdateManifest& manifest) {
    return std::string(kUpdateManifestFirstLine) + "\nversion " + manifest.version.Text() +
           "\nfile " + manifest.file + "\nsha256 " + manifest.sha256 + "\n";
}

std::string InstallerNameOf(std::string_view url) {
    // Cuts at the first "?" or "#" and then takes what follows the last "/": "dl/velmo.run?x=1"
    // gives "velmo.run", and text without a slash is returned whole.
    url = url.substr(0, url.find_first_of("?#"));
    const std::size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

std::string UpdateOfferProblem(const UpdateManifest& manifest, const VersionParts& running,
                               std::string_view fileUrl) {
    // An equal version is refused as well as an older one.
    if (manifest.version <= running)
        return "音乐服务器提供的版本 " + manifest.version.Text() + " 并不比正在运行的 " +
               running.Text() + " 新，已拒绝这次升级。";
    const std::string offered = InstallerNameOf(fileUrl);
    // The names must match exactly, including case.
    if (offered != manifest.file)
        return "升级说明中的安装程序 " + offered + " 不是签名清单所列的 " + manifest.file +
               "，已拒绝这次升级。";
    return {};
}

}  // namespace velmo
