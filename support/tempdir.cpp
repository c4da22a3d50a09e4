/*
 * Makes a uniquely named folder and removes it with its contents at the end of the object's life.
 */
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir(const std::string& prefix, const std::string& parent) {
    const std::filesystem::path under =
        parent.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(parent);
    std::string tmpl = (under / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X in place, so tmpl then holds the real name.
    if (!mkdtemp(tmpl.data())) {
        throw std::runtime_error("TempDir: cannot create " + tmpl);
    }
    path_ = tmpl;
}

TempDir::~TempDir() {
    // A destructor must not throw, so errors of the clean-up are dropped and whatever cannot be
    // removed stays behind.
    std::error_code ignored;
    // Tests may leave read-only folders behind (closing into a read-only folder); make them removable.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
