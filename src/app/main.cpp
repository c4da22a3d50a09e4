#include <csignal>
#include <cstdio>
#include <exception>

#include "app/startup.h"
#include "toolkit/forms/application.h"

int main() {
    // A file-size limit then fails the write with an error the user sees instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        StartUp();
        Application->Run();
        delete Application;
    } catch (const std::exception& e) {
        // Only a window that cannot be built gets here; handlers report through the error dialog.
        std::fprintf(stderr, "tintlifter: %s\n", e.what());
        return 1;
    }
    return 0;
}
