/*
 * Creates a uniquely named folder under the system temporary directory and deletes it with all its
 * contents on destruction. write and read join the stored path, which ends in "/", with a relative
 * name; write creates any missing subfolders first.
 */
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmo::test {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velmo-test-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in the string's own buffer, so tmpl holds the created name
    // afterwards. On failure the test is marked failed, but the object still stores the unchanged
    // template.
    if (!::mkdtemp(tmpl.data()))
        ADD_FAILURE() << "mkdtemp failed";
    path_ = tmpl + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(std::filesystem::path(path_ + name).parent_path());
    std::ofstream out(path_ + name, std::ios::binary);
    out << bytes;
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path_ + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace velmo::test
