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
           "Name[zh_CN]=Velmo 音乐播放器\n"
           "GenericName=Music Player\n"
           "GenericName[zh_CN]=音乐播放器\n"
           "Comment=Play music with synchronized lyrics, desktop lyrics and skins\n"
           "Comment[zh_CN]=播放音乐，同步显示歌词与桌面歌词，可换皮肤\n"
           "Keywords=music;audio;player;lyrics;lrc;playlist;skin;\n"
           "Keywords[zh_CN]=音乐;音频;播放器;歌词;桌面歌词;播放列表;皮肤;\n"
           "Exec=" +
           QuoteExecArgument(exePath) +
           " %U\n"
           "Icon=velmo\n"
           "Terminal=false\n"
           "StartupWMClass=velmo\n"
           "Categories=AudioVideo;Audio;Player;\n"
           "MimeType=" +
           DesktopEntryMimeTypes() + "\n";
}

std::string DesktopEntryMimeTypes() {
    // The formats the decoder opens (see the open-file filter), the stream playlists it
    // follows, and the song links of the catalogue's pages.
    return "audio/mpeg;audio/mp2;audio/mp4;audio/x-m4a;audio/aac;audio/flac;audio/x-flac;"
           "audio/ogg;audio/x-vorbis+ogg;audio/x-opus+ogg;audio/x-flac+ogg;audio/x-wav;"
           "audio/x-aiff;audio/x-aifc;audio/x-ms-wma;audio/x-ape;audio/x-wavpack;"
           "audio/x-musepack;audio/x-tta;audio/x-matroska;audio/webm;audio/x-mod;audio/x-s3m;"
           "audio/x-it;audio/x-xm;audio/x-stm;audio/x-mpegurl;audio/x-scpls;"
           "x-scheme-handler/velmo;";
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
