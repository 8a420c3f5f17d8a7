#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace zkvora::test {

/// Ends the process with a message when its scope has not been left in time. A thread that hangs can be
/// neither joined nor failed, and a core file shows more than a test that waits for ever would.
class Watchdog {
public:
    Watchdog(std::chrono::seconds limit, const char* what)
        : thread_([this, limit, what] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, limit, [this] { return finished_; }))
                  return;
              std::fprintf(stderr, "watchdog: %s has not finished in %lld s\n", what,
                           static_cast<long long>(limit.count()));
              std::fflush(stderr);
              std::abort();
          })
    {}

    ~Watchdog()
    {
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_; ///< Last, so that it starts once the rest is there.
};

} // namespace zkvora::test
