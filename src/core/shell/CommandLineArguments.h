#pragma once
// The parameters of a start as the player understands them. The shell has already split
// the command line, so each parameter is one path, one link, or the "/u" mark that puts
// a song link after it. The starting process makes paths absolute (the running player
// has another working folder) and takes file:// URIs as paths; the player that receives
// them splits them into song links and playlist entries, in order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// "/u" in any case: the parameter after it is a song link.
bool IsSongLinkMark(std::string_view arg);
// A "velmo" link or a network address ("scheme://..." other than file://): passed on as it
// is, never taken for a path.
bool IsLinkArgument(std::string_view arg);
// The local path a file URI names ("file:///a%20b.mp3", "file://localhost/x"); nullopt for
// anything else, for another host and for escapes that are malformed or decode to NUL.
std::optional<std::string> LocalPathOfFileUri(std::string_view uri);

struct ResolvedArguments {
    std::vector<std::string> arguments;  // what is handed to the player, in order
    std::vector<std::string> missing;    // parameters that name no existing file or folder
};
// Resolves a start's parameters in the starting process: paths (and file URIs) become
// absolute against `workingFolder` and must exist; links and the "/u" mark with its link
// are kept as they are.
ResolvedArguments ResolveArguments(const std::vector<std::string>& parameters,
                                   const std::string& workingFolder);

// One thing the received parameters ask for.
struct CommandLineItem {
    enum Kind { SongLink, Entry } kind;
    std::string text;
};
// The player's side: "/u" followed by a link (or "/u <link>" as one parameter) is a song
// link; every other parameter is an entry (a path, a stream address or a "velmo" link).
std::vector<CommandLineItem> ClassifyArguments(const std::vector<std::string>& arguments);

}  // namespace velmo
