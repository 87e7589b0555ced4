/*
 * Creates or reuses the per-user runtime folder and accepts it only after checking its type, owner
 * and mode.
 */
#include "app/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace velmo {

std::optional<std::string> PrivateRuntimeFolder() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder =
        (xdg && *xdg) ? std::string(xdg) + "/velmo" : "/tmp/velmo-" + std::to_string(::getuid());
    ::mkdir(folder.c_str(), 0700);
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return std::nullopt;
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        return std::nullopt;
    return folder;
}

}  // namespace velmo
