#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Calls `pred` until it returns true or `timeout` has passed, sleeping `interval` between calls;
// returns the last result. `pred` is always called at least once, and once more at the deadline.
bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval = std::chrono::milliseconds(5));

}  // namespace testsupport
