/*
 * Tells whether a reply is a playlist and picks the first stream address from an .m3u or .pls
 * body. Detection tries the content type, then the path's extension without query or fragment,
 * then the first bytes after a byte-order mark and leading space. Extraction walks the lines and
 * resolves each candidate against the address the playlist came from.
 */
#include "core/audio/NetPlaylist.h"

#include <cctype>

#include "core/base/Text.h"

namespace velmo {

namespace {

// Longer entries are skipped.
constexpr std::size_t kMaxEntryLength = 4096;

std::string_view pathOf(std::string_view url) {
    const std::size_t end = url.find_first_of("?#");
    return url.substr(0, end);
}

std::string_view dropBom(std::string_view text) {
    if (StartsWith(text, "\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

// "File12=..." (any case): the value, or nothing for other lines.
std::optional<std::string> plsFileValue(std::string_view line) {
    if (line.size() < 5 || LowerAscii(line.substr(0, 4)) != "file")
        return std::nullopt;
    std::size_t i = 4;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i])))
        ++i;
    // Needs at least one digit before '=': "File1=a" gives "a", while "File=a" and "File1" give
    // nothing.
    if (i == 4 || i >= line.size() || line[i] != '=')
        return std::nullopt;
    return Trim(line.substr(i + 1));
}

std::string resolve(std::string_view entry, std::string_view baseUrl) {
    if (IsHttpUrl(entry))
        return std::string(entry);
    // Another scheme is rejected, and a relative entry needs an http base.
    if (entry.find("://") != std::string_view::npos || !IsHttpUrl(baseUrl))
        return {};
    const std::string_view basePath = pathOf(baseUrl);
    if (StartsWith(entry, "/")) {
        const std::size_t hostEnd = basePath.find('/', basePath.find("://") + 3);
        return std::string(basePath.substr(0, hostEnd)) + std::string(entry);
    }
    const std::size_t slash = basePath.rfind('/');
    if (slash < basePath.find("://") + 3)
        return std::string(basePath) + "/" + std::string(entry);
    return std::string(basePath.substr(0, slash + 1)) + std::string(entry);
}

}  // namespace

bool IsHttpUrl(std::string_view url) {
    const std::string head = LowerAscii(url.substr(0, 8));
    return StartsWith(head, "http://") || StartsWith(head, "https://");
}

bool LooksLikePlaylist(std::string_view contentType, std::string_view url, std::string_view head) {
    const std::string type = LowerAscii(contentType);
    if (type.find("mpegurl") != std::string::npos || type.find("scpls") != std::string::npos)
        return true;
    const std::string path = LowerAscii(pathOf(url));
    if (EndsWith(path, ".m3u") || EndsWith(path, ".m3u8") || EndsWith(path, ".pls"))
        return true;
    const std::string start = LowerAscii(TrimLeft(dropBom(head)).substr(0, 10));
    return StartsWith(start, "#extm3u") || StartsWith(start, "[playlist]");
}

std::optional<std::string> FirstPlaylistEntry(std::string_view text, std::string_view baseUrl) {
    text = dropBom(text);
    // A "[playlist]" header anywhere makes every line read as .pls; otherwise each non-empty line
    // not starting with '#' is an entry.
    const bool pls = LowerAscii(text).find("[playlist]") != std::string::npos;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        std::optional<std::string> entry;
        if (pls)
            entry = plsFileValue(line);
        else if (!line.empty() && line[0] != '#')
            entry = line;
        if (!entry || entry->empty() || entry->size() > kMaxEntryLength)
            continue;
        // An entry that does not resolve is skipped and the next line tried.
        std::string url = resolve(*entry, baseUrl);
        if (!url.empty())
            return url;
    }
    return std::nullopt;
}

}  // namespace velmo
