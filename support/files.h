#pragma once
// Whole files in and out, and the working directory for a scope: what tests and benchmarks do to
// the folders a program works in.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The whole contents of a file (e.g. captured output or a file a program wrote); empty when it
// cannot be read.
std::string readFile(const std::string& path);
// The same as bytes, for binary formats.
std::vector<std::uint8_t> readBytes(const std::string& path);
// Replaces the file's contents with `bytes`; throws std::runtime_error when that fails.
void writeFile(const std::string& path, std::string_view bytes);
// The names of what a folder holds, sorted; throws std::runtime_error when it cannot be listed.
std::vector<std::string> folderNames(const std::string& folder);

// Makes `path` the working directory while it lives (a program's settings go there), then goes
// back. Throws std::runtime_error when it cannot change to it.
class ChangeDirectory {
public:
    explicit ChangeDirectory(const std::string& path);
    ~ChangeDirectory();
    ChangeDirectory(const ChangeDirectory&) = delete;
    ChangeDirectory& operator=(const ChangeDirectory&) = delete;

private:
    std::string previous_;
};

}  // namespace testsupport
