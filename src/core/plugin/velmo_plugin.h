/*
 * velmo_plugin.h - the interface between Velmo and its general-purpose plug-ins.
 *
 * A plug-in is a shared object (".so") in the "plugins" folder beside the player's skins
 * (for an installed player: <prefix>/share/velmo/plugins/). At start the player loads
 * every such file with dlopen(RTLD_NOW | RTLD_LOCAL), calls its exported function
 * USPluginInfo(VELMO_PLUGIN_VERSION) and keeps the library when the record it answers
 * holds VELMO_PLUGIN_MAGIC and VELMO_PLUGIN_VERSION in its first two fields. It then
 * passes the plug-in events through the record's event function until it exits.
 *
 * Rules for plug-in authors:
 *  - Every call comes from the player's main thread, one plug-in after another. The
 *    player (its window, its sound) waits while an event function runs: return quickly
 *    and hand slow work to a thread of your own, stopped again at VELMO_EVENT_UNLOADING.
 *  - A plug-in runs inside the player's process. A plug-in that crashes (a bad pointer,
 *    abort(), a signal) takes the whole player down with it; nothing can catch that.
 *    A C++ exception leaving the event function is caught and ignored by the player, but
 *    do not rely on it: compile C++ plug-ins so that nothing escapes the function.
 *  - All strings are UTF-8. Data handed to the event function is valid only during the
 *    call: copy what you keep.
 *  - The record returned by USPluginInfo must stay valid until the library is unloaded.
 *  - The player loads nothing from a "plugins" folder that users other than its owner
 *    may write to, nor a plug-in file others may write to (chmod go-w).
 *
 * The layout is the natural one of the platform's C compiler (LP64 on 64-bit Linux);
 * the sizes and offsets below are checked at compile time there.
 */
#ifndef VELMO_PLUGIN_H
#define VELMO_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* First field of the information record. */
#define VELMO_PLUGIN_MAGIC 1
/* The value the player passes to USPluginInfo; the record's second field repeats it. */
#define VELMO_PLUGIN_VERSION 256

/* Event codes. */
#define VELMO_EVENT_LOADED 100        /* right after the plug-in was accepted; data NULL */
#define VELMO_EVENT_UNLOADING 101     /* right before the library is released; data NULL */
#define VELMO_EVENT_TRACK_STARTED 108 /* a track started playing; data: VelmoTrack* */
#define VELMO_EVENT_TRACK_ENDED 109   /* a track ended; data: VelmoTrack* */

/*
 * The event function: code is one of the VELMO_EVENT_* values (ignore others, more may
 * come), data as the code says, parameter 0 for now. The answer of the last plug-in
 * that answered is the player's result of an event; the player does not use it today.
 */
typedef int32_t (*VelmoPluginEvent)(int32_t code, void* data, int32_t parameter);

/* The information record a plug-in answers with. */
typedef struct VelmoPluginInfo {
    uint16_t magic;         /* VELMO_PLUGIN_MAGIC */
    uint16_t version;       /* VELMO_PLUGIN_VERSION, the value the player passed */
    uint8_t own_data[520];  /* the plug-in's own; the player never reads it */
    VelmoPluginEvent event; /* may be NULL: the plug-in is kept but never called */
} VelmoPluginInfo;

/* The track of VELMO_EVENT_TRACK_STARTED and VELMO_EVENT_TRACK_ENDED. */
typedef struct VelmoTrack {
    const char* file_name; /* local path or stream URL, NUL-terminated */
    double length_days;    /* length in days (milliseconds / 86 400 000); 0 if unknown */
    const char* title;     /* title bytes, title_length of them (also NUL-terminated) */
    int32_t title_length;
    const char* artist; /* artist bytes, artist_length of them (also NUL-terminated) */
    int32_t artist_length;
} VelmoTrack;

/* The one export: version is VELMO_PLUGIN_VERSION. Return NULL to decline loading. */
typedef const VelmoPluginInfo* (*VelmoPluginInfoFunction)(int32_t version);
#define VELMO_PLUGIN_INFO_SYMBOL "USPluginInfo"

#if defined(__GNUC__)
#define VELMO_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define VELMO_PLUGIN_EXPORT
#endif

#if defined(__LP64__)
#ifdef __cplusplus
#define VELMO_PLUGIN_LAYOUT_CHECK static_assert
#else
#define VELMO_PLUGIN_LAYOUT_CHECK _Static_assert
#endif
VELMO_PLUGIN_LAYOUT_CHECK(sizeof(VelmoPluginInfo) == 536, "information record size");
VELMO_PLUGIN_LAYOUT_CHECK(__builtin_offsetof(VelmoPluginInfo, event) == 528, "event offset");
VELMO_PLUGIN_LAYOUT_CHECK(sizeof(VelmoTrack) == 48, "track record size");
VELMO_PLUGIN_LAYOUT_CHECK(__builtin_offsetof(VelmoTrack, title) == 16, "title offset");
VELMO_PLUGIN_LAYOUT_CHECK(__builtin_offsetof(VelmoTrack, artist) == 32, "artist offset");
#undef VELMO_PLUGIN_LAYOUT_CHECK
#endif

#ifdef __cplusplus
}
#endif

#endif /* VELMO_PLUGIN_H */
