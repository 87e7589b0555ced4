#include "app/DesktopEntry.h"

#include "core/base/Files.h"
#include "core/base/Trace.h"

namespace velmo {

std::string QuoteExecArgument(const std::string& arg) {
    // An argument with reserved characters is quoted, and inside the quotes the quote,
    // backtick, dollar and backslash characters take a backslash. The Exec value is itself an
    // escaped string, so every backslash written is doubled once more; a literal % is written %%.
    static const std::string kReserved = " \t\n\"'\\><~|&;$*?#()`=";
    const bool quote = arg.empty() || arg.find_first_of(kReserved) != std::string::npos;
    std::string out;
    for (char c : arg) {
        if (c == '%') {
            out += "%%";
        } else if (quote && (c == '"' || c == '`' || c == '$')) {
            out += "\\\\";
            out += c;
        } else if (quote && c == '\\') {
            out += "\\\\\\\\";
        } else {
            out += c;
        }
    }
    return quote ? "\"" + out + "\"" : out;
}

std::string DesktopEntryText(const std::string& exePath) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmo\n"
           "GenericName=Music Player\n"
           "Comment=Play music with synchronized lyrics\n"
           "Exec=" +
           QuoteExecArgument(exePath) +
           " %U\n"
           "Icon=velmo\n"
           "Terminal=false\n"
           "Categories=AudioVideo;Audio;Player;\n"
           "MimeType=audio/mpeg;audio/x-mpeg;audio/mp4;audio/aac;audio/flac;audio/x-flac;audio/ogg;"
           "audio/x-vorbis+ogg;audio/opus;audio/x-wav;audio/wav;audio/x-aiff;audio/x-ms-wma;"
           "audio/x-ape;audio/x-wavpack;audio/x-mod;audio/x-s3m;audio/x-it;audio/x-xm;"
           "audio/x-mpegurl;audio/x-scpls;x-scheme-handler/velmo;\n";
}

bool RegisterDesktopEntry(const std::string& applicationsFolder, const std::string& exePath) {
    if (applicationsFolder.empty() || exePath.empty())
        return false;
    const std::string folder = IncludeTrailingSlash(applicationsFolder);
    EnsureFolder(folder, true);
    const std::string path = folder + "velmo.desktop";
    RemoveStaleTempFiles(path);
    const std::string text = DesktopEntryText(exePath);
    // A folder or a pipe in its place is left alone (reading it says so, writing refuses).
    const FileRead old = ReadFile(path);
    if (old && old.bytes == text)
        return true;
    const WriteResult written = AtomicWriteFile(path, text);
    if (!written)
        Trace("desktop entry", written.error);
    return written.ok;
}

}  // namespace velmo
