/*
 * Tries a fixed list of commands in order and stops at the first that starts. A command that is
 * not found or fails to spawn passes the turn to the next.
 */
#include "toolkit/services/openurl.h"

#include <glib.h>

#include <array>

namespace {

constexpr std::array browserCommands = {"xdg-open", "sensible-browser", "x-www-browser",    "gnome-www-browser",
                                        "firefox",  "chromium",         "chromium-browser", "google-chrome"};

}  // namespace

bool OpenURL(const std::string& address) {
    for (const char* command : browserCommands) {
        gchar* path = g_find_program_in_path(command);
        if (!path) continue;
        gchar* argv[] = {path, const_cast<gchar*>(address.c_str()), nullptr};
        // Without DO_NOT_REAP_CHILD GLib reaps the browser itself, so nothing waits and nothing lingers.
        const gboolean started =
            g_spawn_async(nullptr, argv, nullptr, G_SPAWN_STDIN_FROM_DEV_NULL, nullptr, nullptr, nullptr, nullptr);
        // Freed only after the spawn, because argv[0] points to this string.
        g_free(path);
        if (started) return true;
    }
    return false;
}
