/*
 * The "now playing" plug-in: keeps $XDG_RUNTIME_DIR/velmo/now-playing.txt up to date for
 * status bars and scripts. While a track plays the file holds three lines:
 *
 *   Title - Artist      (the title alone without artist, the file name without title)
 *   /path/or/url        (what the playlist entry plays)
 *   3:25                (the length, empty while unknown)
 *
 * Between tracks the file is empty; when the player exits it is removed. The file is
 * replaced atomically, so a reader never sees half of it.
 */
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "velmo_plugin.h"

static char folder[4096];

static int FilePath(char* out, size_t size, const char* name) {
    const int n = snprintf(out, size, "%s/%s", folder, name);
    return n > 0 && (size_t)n < size;
}

/* Where the file goes; false without XDG_RUNTIME_DIR (then the plug-in does nothing). */
static int FindFolder(void) {
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/')
        return 0;
    const int n = snprintf(folder, sizeof folder, "%s/velmo", runtime);
    if (n <= 0 || (size_t)n >= sizeof folder)
        return 0;
    return mkdir(folder, 0700) == 0 || errno == EEXIST;
}

static const char* BaseName(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash && slash[1] ? slash + 1 : path;
}

static void WriteTrack(FILE* out, const VelmoTrack* track) {
    if (track->title_length > 0) {
        fwrite(track->title, 1, (size_t)track->title_length, out);
        if (track->artist_length > 0) {
            fputs(" - ", out);
            fwrite(track->artist, 1, (size_t)track->artist_length, out);
        }
    } else {
        fputs(BaseName(track->file_name), out);
    }
    fprintf(out, "\n%s\n", track->file_name);
    const long seconds = (long)(track->length_days * 86400.0 + 0.5);
    if (seconds > 0)
        fprintf(out, "%ld:%02ld", seconds / 60, seconds % 60);
    fputc('\n', out);
}

/* Replaces the file with the track's lines, or empties it when track is NULL. */
static void Publish(const VelmoTrack* track) {
    char path[4200], temp[4200];
    if (!folder[0] || !FilePath(path, sizeof path, "now-playing.txt") ||
        !FilePath(temp, sizeof temp, "now-playing.txt.tmp"))
        return;
    FILE* out = fopen(temp, "w");
    if (!out)
        return;
    if (track)
        WriteTrack(out, track);
    if (fclose(out) == 0)
        rename(temp, path);
    else
        unlink(temp);
}

static void Withdraw(void) {
    char path[4200];
    if (folder[0] && FilePath(path, sizeof path, "now-playing.txt"))
        unlink(path);
}

static int32_t OnEvent(int32_t code, void* data, int32_t parameter) {
    (void)parameter;
    switch (code) {
        case VELMO_EVENT_LOADED:
            if (FindFolder())
                Publish(NULL);
            else
                folder[0] = '\0';
            break;
        case VELMO_EVENT_TRACK_STARTED:
            if (data)
                Publish((const VelmoTrack*)data);
            break;
        case VELMO_EVENT_TRACK_ENDED:
            Publish(NULL);
            break;
        case VELMO_EVENT_UNLOADING:
            Withdraw();
            break;
        default:
            break;
    }
    return 0;
}

static const VelmoPluginInfo info = {VELMO_PLUGIN_MAGIC, VELMO_PLUGIN_VERSION, {0}, OnEvent};

VELMO_PLUGIN_EXPORT const VelmoPluginInfo* USPluginInfo(int32_t version) {
    return version == VELMO_PLUGIN_VERSION ? &info : NULL;
}
