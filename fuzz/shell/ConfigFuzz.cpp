// A settings file as found on disk: parse it, read every key start-up reads, write one
// value and serialise the result.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "core/base/Files.h"
#include "core/config/Settings.h"
#include "core/config/TDKConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/velmo-fuzz-config-XXXXXX";
        return std::string(::mkdtemp(tmpl)) + "/";
    }();
    const std::string file = dir + "Velmo.xml";
    velmo::AtomicWriteFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    {
        velmo::TDKConfig config(file, velmo::kConfigRoot);
        (void)velmo::ReadStartupSettings(config, dir);
        config.WriteString("Window/SKIN", "NAME", "x");
        (void)config.Serialize();
    }
    // Files kept aside by a save over an unreadable file go too.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove(entry.path());
    return 0;
}
