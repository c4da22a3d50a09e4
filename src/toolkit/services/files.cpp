/*
 * Wraps stat and unlink as yes-or-no answers; a failed stat counts as no file.
 */
#include "toolkit/services/files.h"

#include <sys/stat.h>
#include <unistd.h>

bool FileExists(const std::string& name) {
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DeleteFile(const std::string& name) {
    return ::unlink(name.c_str()) == 0;
}
