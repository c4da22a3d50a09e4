#pragma once

#include <string>

namespace testsupport {

// A fresh empty folder under the system's temporary folder (or under `parent`), removed with
// everything in it when the object goes. For a program's working directory (it writes its settings
// there) and for the files a test makes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "testsupport", const std::string& parent = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace testsupport
