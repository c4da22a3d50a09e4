/*
 * Polls a condition on the steady clock, so changes of the wall clock do not move the deadline.
 */
#include "support/wait.h"

#include <thread>

namespace testsupport {

bool waitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               std::chrono::milliseconds interval) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            return pred();
        }
        // The last sleep is cut short to end at the deadline.
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(interval, deadline - now));
    }
    return true;
}

}  // namespace testsupport
