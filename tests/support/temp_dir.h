// temp_dir.h — a folder of a test's own under the system's temporary directory.
//
//   test::TempDir   made with a unique name under temp_directory_path() (TMPDIR
//                   where set), removed with everything in it at the end, even
//                   files and folders a test made read-only
//
// Tests never write to a fixed folder: two suites running at once, or a machine
// whose temporary directory is elsewhere, must not meet each other's files.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace test {

struct TempDir {
    std::string path;
    TempDir() {
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/castaway-test-XXXXXX";
        path = mkdtemp(tmpl.data()) ? tmpl : std::string();
    }
    ~TempDir() {
        if (path.empty()) return;
        namespace fs = std::filesystem;
        std::error_code ec;
        // A test may have left a folder read-only; give it back first.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto& e : fs::recursive_directory_iterator(path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] bool made() const { return !path.empty(); }
    [[nodiscard]] std::string file(const std::string& name) const { return path + "/" + name; }
};

} // namespace test
