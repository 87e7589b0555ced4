#pragma once
// A private plugins folder for one test, filled with copies of the test plug-ins (fresh
// files, so no test sees a library another test left loaded), and the log they write.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velmo::test {

class PluginFixture : public ::testing::Test {
  protected:
    PluginFixture();
    ~PluginFixture() override;

    // Copies the test plug-in `variant` into the folder as `name` (default variant.so)
    // with `mode`, and returns its path.
    std::string Install(const std::string& variant, std::string name = {}, mode_t mode = 0755);
    // The lines the plug-ins logged so far.
    std::vector<std::string> Log() const;
    // Whether the library at `path` is still mapped into the process.
    static bool StillLoaded(const std::string& path);

    TempDir temp_;
    const std::string folder_;
};

}  // namespace velmo::test
