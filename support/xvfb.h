#pragma once
// A private X server for one test process: its own Xvfb on a display number the server picks itself
// (-displayfd), so parallel ctest jobs never race for a number. No window manager runs on it.

#include <memory>
#include <string>
#include <sys/types.h>

namespace testsupport {

class ChildProcess;
class TempDir;

struct XvfbOptions {
    int width = 1920;
    int height = 1080;
    int depth = 24;
    // Screen resolution in dots per inch (Xvfb's own default would be 100). When dpiY differs from dpiX the
    // screen's size in millimetres is set through RandR before the constructor returns, so every
    // client that connects afterwards (GDK reads it at connection time) sees dpiX across, dpiY down.
    int dpiX = 96;
    int dpiY = 0;  // 0 = same as dpiX
    // The desktop's font resolution, as a high-dpi user sets it (xrdb): "Xft.dpi" in the server's
    // resource database before the constructor returns, read by every client that connects afterwards.
    // 0 = none set.
    int fontDpi = 0;
};

// Parses "WxHxD" (or "WxH", depth 24) into width/height/depth and "N" or "NxM" into dpiX/dpiY;
// throws std::invalid_argument on malformed text. parseXvfbSpec takes "WxHxD[@N|@NxM][/F]" (F: the
// font resolution), the form of the TESTSUPPORT_XVFB variable of the GUI test main (guitest.h).
void parseScreen(const std::string& text, XvfbOptions& options);
void parseDpi(const std::string& text, XvfbOptions& options);
void parseXvfbSpec(const std::string& text, XvfbOptions& options);

class XvfbServer {
public:
    // Starts Xvfb with -screen 0 WxHxD [-dpi N] -nolisten tcp +extension RANDR -noreset and returns
    // once it accepts connections. Throws std::runtime_error (with the server's stderr) on failure.
    // The server is killed when the thread that started it ends (see ChildProcess).
    explicit XvfbServer(const XvfbOptions& options = {});
    // Terminates the server (SIGTERM, then SIGKILL after 2 s) and reaps it.
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", ready for XOpenDisplay or a child's DISPLAY.
    const std::string& display() const { return display_; }
    int number() const { return number_; }
    pid_t pid() const;
    const XvfbOptions& options() const { return options_; }

    // Changes the reported physical size so the resolution becomes dpiX across and dpiY down
    // (RandR XRRSetScreenSize). Clients already connected may keep the old values.
    void setResolution(int dpiX, int dpiY);
    // Sets "Xft.dpi" in the server's resource database (what `xrdb` does); clients read it when they connect.
    void setFontResolution(int dpi);

private:
    XvfbOptions options_;
    std::string display_;
    int number_ = -1;
    std::unique_ptr<TempDir> dir_;  // the server's output
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
