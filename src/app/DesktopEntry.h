#pragma once
// Registers the player with the desktop: a velmo.desktop entry in the user's applications
// folder whose Exec is this executable, for audio files and velmo: links. Failures are
// quiet; start-up goes on.

#include <string>

namespace velmo {

// The entry's text for an executable at `exePath`: English and Chinese names and
// comments, search keywords, and the types it opens.
std::string DesktopEntryText(const std::string& exePath);
// The MimeType value: the audio types and stream playlists the player opens, and its
// song links ("x-scheme-handler/velmo"), each followed by ";".
std::string DesktopEntryMimeTypes();
// Quotes a path for an Exec= line as the desktop entry format requires.
std::string QuoteExecArgument(const std::string& arg);
// Writes the entry into `applicationsFolder` when its content differs; returns success.
bool RegisterDesktopEntry(const std::string& applicationsFolder, const std::string& exePath);

}  // namespace velmo
