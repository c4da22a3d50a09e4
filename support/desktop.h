#pragma once
// A desktop on a private X server, as users have one: a real window manager of the distribution
// (Openbox, IceWM or Xfwm4) and a dock along the bottom of the screen (tint2; IceWM brings its own
// task bar). They run with a scratch home of their own, so nothing of the machine's user is read or
// written, and in a process group of their own, so whatever they start ends with them.

#include "support/image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class ChildProcess;
class TempDir;
class XvfbServer;

enum class WindowManager { Openbox, IceWM, Xfwm4 };
const char* nameOf(WindowManager manager);

struct DesktopOptions {
    WindowManager manager = WindowManager::Openbox;
    // tint2 under Openbox and Xfwm4, in one plain colour; IceWM's own task bar is always there.
    bool dock = true;
    std::uint32_t dockColour = 0x3C6E8C;
};

class Desktop {
public:
    // Starts them on `server` and returns once the window manager manages new windows (its
    // _NET_SUPPORTING_WM_CHECK window stands and a probe window gets WM_STATE) and the dock is on the
    // screen, drawn. Throws std::runtime_error with their output when that takes more than 20 s.
    Desktop(const XvfbServer& server, const DesktopOptions& options = {});
    // Ends the window manager, the dock and everything they started.
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const DesktopOptions& options() const { return options_; }
    // Where the dock or the task bar stands on the screen; empty without one.
    Rect dock() const { return dock_; }
    // What they printed so far, for a failure message.
    std::string log() const;

private:
    std::unique_ptr<ChildProcess> start(const std::vector<std::string>& argv, const std::string& logName);
    void waitUntilManaging();
    void startTint2();
    void waitForDock(const char* windowClass, bool plainColour);

    DesktopOptions options_;
    std::string display_;
    std::unique_ptr<TempDir> home_;
    std::vector<std::unique_ptr<ChildProcess>> processes_;
    Rect dock_;
};

}  // namespace testsupport
