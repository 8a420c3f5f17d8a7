#pragma once

#include <chrono>
#include <thread>

namespace zkvora::test {

/// Waits for another thread to make `condition` true. The limit is generous, because it only ends a test
/// that has failed: `ASSERT_TRUE(Eventually([&] { return frames == 3; }))`.
template <class Condition>
bool Eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace zkvora::test
