/*
 * Backs PluginFixture. The constructor makes a 0755 plugins folder inside the test's temporary
 * folder and points VELMO_TEST_PLUGIN_LOG at a log file beside it, which Log reads back line by
 * line. Install copies a built test library into the folder with the given mode. StillLoaded asks
 * the dynamic loader whether a path is still mapped.
 */
#include "plugin/PluginFixture.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace velmo::test {

PluginFixture::PluginFixture() : folder_(temp_.file("plugins")) {
    std::filesystem::create_directory(folder_);
    chmod(folder_.c_str(), 0755);
    // The test plug-ins append their event lines to the file named here.
    setenv("VELMO_TEST_PLUGIN_LOG", temp_.file("log").c_str(), 1);
}

PluginFixture::~PluginFixture() {
    unsetenv("VELMO_TEST_PLUGIN_LOG");
}

std::string PluginFixture::Install(const std::string& variant, std::string name, mode_t mode) {
    if (name.empty())
        name = variant + ".so";
    const std::string path = folder_ + "/" + name;
    // With default options copy_file fails when the target already exists, so each name can be
    // installed once per test.
    std::filesystem::copy_file(VELMO_TEST_PLUGIN_DIR + variant + ".so", path);
    chmod(path.c_str(), mode);
    return path;
}

std::vector<std::string> PluginFixture::Log() const {
    std::vector<std::string> lines;
    std::ifstream in(temp_.file("log"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool PluginFixture::StillLoaded(const std::string& path) {
    // With RTLD_NOLOAD the call opens nothing new. Success means the library is already mapped and
    // adds a reference, which is given back at once.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

}  // namespace velmo::test
