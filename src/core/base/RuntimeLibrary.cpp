#include "core/base/RuntimeLibrary.h"

#include <dlfcn.h>

namespace velmo {

RuntimeLibrary::RuntimeLibrary(const std::string& file) : file_(file) {
    // Every symbol bound now: a library whose own dependencies are broken is refused here
    // rather than failing in the middle of a request. Local, so its names never stand in
    // for another library's.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        problem_ = why ? why : file + ": cannot be loaded";
    }
}

void* RuntimeLibrary::lookup(const char* name) {
    if (!handle_)
        return nullptr;
    dlerror();  // clears an older message, so a null below is this lookup's
    void* found = dlsym(handle_, name);
    if (!found && problem_.empty())
        problem_ = file_ + ": no " + name;
    return found;
}

}  // namespace velmo
