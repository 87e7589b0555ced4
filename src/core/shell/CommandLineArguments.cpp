/*
 * Turns command-line parameters into the list handed to a running player, and turns that list back
 * into song links and entries. ResolveArguments keeps links, and each "/u" with the parameter
 * after it, unchanged. It makes file URIs and plain paths absolute and normalised against the
 * working folder, and sends anything unresolved or absent to missing. ClassifyArguments pairs each
 * "/u" with the next parameter, splits a combined "/u <link>", and takes every other non-empty
 * parameter as an entry.
 */
#include "core/shell/CommandLineArguments.h"

#include <filesystem>
#include <system_error>

#include "core/base/Text.h"

namespace velmo {

namespace {

// The scheme rule: a letter first, then letters, digits, '+', '-' or '.'.
bool IsSchemeChar(char c, bool first) {
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (first)
        return alpha;
    return alpha || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The scheme of "scheme://...", lower-cased; empty when `arg` does not start with one.
std::string SchemeOf(std::string_view arg) {
    const std::size_t colon = arg.find("://");
    if (colon == std::string_view::npos || colon == 0)
        return {};
    for (std::size_t i = 0; i < colon; ++i)
        if (!IsSchemeChar(arg[i], i == 0))
            return {};
    return LowerAscii(arg.substr(0, colon));
}

std::string AbsolutePath(const std::string& path, const std::string& workingFolder) {
    namespace fs = std::filesystem;
    fs::path p(path);
    if (p.is_relative())
        p = fs::path(workingFolder) / p;
    // lexically_normal folds "." and ".." without touching the disk, so "music/../a.mp3" under
    // "/home/u" becomes "/home/u/a.mp3" even when music does not exist.
    std::string normal = p.lexically_normal().string();
    // "dir/" and "dir/." name the folder itself.
    while (normal.size() > 1 && normal.back() == '/')
        normal.pop_back();
    return normal;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

bool IsMarkWithLink(std::string_view arg) {
    // "/u" and the link in one parameter (a caller that quoted them together).
    return arg.size() > 3 && IsSongLinkMark(arg.substr(0, 2)) &&
           static_cast<unsigned char>(arg[2]) <= 32;
}

}  // namespace

bool IsSongLinkMark(std::string_view arg) {
    return arg.size() == 2 && LowerAscii(arg) == "/u";
}

bool IsLinkArgument(std::string_view arg) {
    // Any parameter starting with "velmo:" in any case is a link, whether or not "//" follows.
    if (LowerAscii(arg.substr(0, 6)) == "velmo:")
        return true;
    const std::string scheme = SchemeOf(arg);
    return !scheme.empty() && scheme != "file";
}

std::optional<std::string> LocalPathOfFileUri(std::string_view uri) {
    if (LowerAscii(uri.substr(0, 5)) != "file:")
        return std::nullopt;
    std::string_view rest = uri.substr(5);
    // What follows the path (a query or a fragment) is no part of a file's name; a '#' or
    // '?' inside a name arrives escaped.
    if (const std::size_t end = rest.find_first_of("?#"); end != std::string_view::npos)
        rest = rest.substr(0, end);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string host = LowerAscii(rest.substr(0, slash));
        if (!host.empty() && host != "localhost")
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // Without "//", only the "file:/abs" form passes; "file:rel" is refused.
    if (rest.empty() || rest[0] != '/')
        return std::nullopt;
    return PercentDecodeStrict(rest, /*plusIsSpace=*/false);  // a path keeps its '+'
}

ResolvedArguments ResolveArguments(const std::vector<std::string>& parameters,
                                   const std::string& workingFolder) {
    ResolvedArguments out;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const std::string& arg = parameters[i];
        if (IsSongLinkMark(arg)) {
            // A trailing "/u" is reported missing. Otherwise the next parameter is taken as its
            // link without a check and skipped by ++i.
            if (i + 1 < parameters.size()) {
                out.arguments.push_back(arg);
                out.arguments.push_back(parameters[++i]);
            } else {
                out.missing.push_back(arg);
            }
            continue;
        }
        if (IsMarkWithLink(arg) || IsLinkArgument(arg)) {
            out.arguments.push_back(arg);
            continue;
        }
        std::optional<std::string> path = LocalPathOfFileUri(arg);
        // A parameter that is not a file URI is used as a path unchanged. A "file:" parameter that
        // failed to decode stays unresolved and goes to missing.
        if (!path && LowerAscii(std::string_view(arg).substr(0, 5)) != "file:")
            path = arg;
        if (!path || path->empty()) {
            out.missing.push_back(arg);
            continue;
        }
        // Existence is tested on the absolute form, but missing records the parameter as it was
        // given.
        const std::string absolute = AbsolutePath(*path, workingFolder);
        if (Exists(absolute))
            out.arguments.push_back(absolute);
        else
            out.missing.push_back(arg);
    }
    return out;
}

std::vector<CommandLineItem> ClassifyArguments(const std::vector<std::string>& arguments) {
    std::vector<CommandLineItem> items;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& arg = arguments[i];
        // A "/u" at the end yields no item, and empty parameters are dropped as well.
        if (IsSongLinkMark(arg)) {
            if (i + 1 < arguments.size())
                items.push_back({CommandLineItem::SongLink, arguments[++i]});
        } else if (IsMarkWithLink(arg)) {
            items.push_back({CommandLineItem::SongLink, arg.substr(3)});
        } else if (!arg.empty()) {
            items.push_back({CommandLineItem::Entry, arg});
        }
    }
    return items;
}

}  // namespace velmo
