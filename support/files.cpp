/*
 * Reads and writes whole files through streams, lists a folder and switches the working directory
 * for a scope. A failed read shows only as empty contents, while the other operations throw with
 * the path in the message.
 */
#include "support/files.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

namespace testsupport {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
    const std::string bytes = readFile(path);
    return {bytes.begin(), bytes.end()};
}

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

std::vector<std::string> folderNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    // A failing increment ends the loop as well, so the error is looked at afterwards and no
    // partial list is returned.
    if (error) {
        throw std::runtime_error("cannot list " + folder + ": " + error.message());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ChangeDirectory::ChangeDirectory(const std::string& path) {
    // With a null buffer and size 0, getcwd allocates the result, which is freed on both paths;
    // free accepts null.
    char* current = getcwd(nullptr, 0);
    if (!current || chdir(path.c_str()) != 0) {
        free(current);
        throw std::runtime_error("cannot change to " + path);
    }
    previous_ = current;
    free(current);
}

ChangeDirectory::~ChangeDirectory() {
    (void)chdir(previous_.c_str());
}

}  // namespace testsupport
