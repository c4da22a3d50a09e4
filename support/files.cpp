#include "support/files.h"

#include <cstdlib>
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

void writeFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

ChangeDirectory::ChangeDirectory(const std::string& path) {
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
