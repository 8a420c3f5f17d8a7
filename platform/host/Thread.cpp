/*
 * Runs thread bodies on std::thread and provides thread ids, sleeps and yields. A controller
 * starts its thread as it is built and waits for it as it is destroyed. Joining, sleeping and
 * yielding first make the wake-ups that the caller's deferred pass holds back. A sleep is also
 * reported beforehand to a watcher, if one is set.
 */
#include "Platform/Thread.h"

#include "PlatformHost/Immortal.h"
#include "PlatformHost/Overrides.h"
#include "PlatformHost/Report.h"
#include "Signal.h"

#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

class ThreadController final : public iThreadController {
public:
    // The body is captured by reference, so it must outlive the thread.
    explicit ThreadController(iThread& body) : thread_([this, &body] { body.threadMain(this); }) {}

    ~ThreadController() override
    {
        // When the thread destroys its own controller, this wait fails and leaves it joinable. It
        // is then detached, because destroying a joinable std::thread ends the process; the body
        // must not touch the controller afterwards.
        waitForExit(nullptr);
        if (thread_.joinable())
            thread_.detach();
    }

    void waitForExit(int32_t* status) noexcept override
    {
        if (thread_.get_id() == std::this_thread::get_id()) {
            zkvora::host::Fail(status, kStatusWrongState);
        } else if (thread_.joinable()) {
            // The thread may wait for what a deferred pass of this one has set.
            zkvora::host::WakeHeldSleepers();
            thread_.join();
        }
    }

private:
    std::thread thread_;
};

// Shared, so that a sleeper copies it without allocating, and a test may end it while a sleeper runs it.
struct SleepWatch {
    std::mutex mutex;
    std::shared_ptr<const std::function<void(uint32_t)>> watcher;
};

void WatchSleep(uint32_t milliseconds)
{
    SleepWatch& watch = zkvora::host::Immortal<SleepWatch>();
    std::shared_ptr<const std::function<void(uint32_t)>> watcher;
    {
        const std::lock_guard guard(watch.mutex);
        // Only the pointer is copied under the lock. The watcher runs outside it, so it may itself
        // call `WatchSleeps`.
        watcher = watch.watcher;
    }
    if (watcher)
        (*watcher)(milliseconds);
}

} // namespace

namespace zkvora::host {

void WatchSleeps(std::function<void(uint32_t milliseconds)> watcher)
{
    auto shared =
        watcher ? std::make_shared<const std::function<void(uint32_t)>>(std::move(watcher)) : nullptr;
    SleepWatch& watch = Immortal<SleepWatch>();
    const std::lock_guard guard(watch.mutex);
    // The swap leaves the old watcher in `shared`, which was declared before the guard and so is
    // released after the mutex is unlocked.
    watch.watcher.swap(shared);
}

} // namespace zkvora::host

// The priority is not applied: raising one takes privileges that an ordinary Linux process lacks.
iThreadController* tThreadControllerFactory::create(const tParam& param, int32_t* status) noexcept
try {
    return zkvora::host::Failed(status) ? nullptr : new ThreadController(*param.thread);
} catch (const std::exception&) {
    // A thread that the system refuses to start throws std::system_error, which is reported as out
    // of memory too.
    zkvora::host::Fail(status, kStatusOutOfMemory);
    return nullptr;
}

void tThreadControllerFactory::destroy(iThreadController* controller, int32_t* /*status*/) noexcept
{
    delete controller;
}

uint32_t tThreadUtility::getCurrentThreadId() noexcept
{
    static std::atomic<uint32_t> lastId{0};
    [[gnu::tls_model("initial-exec")]] static thread_local uint32_t id = 0;
    // Ids start at 1, and 0 marks a thread without one; the loop draws again if the counter wraps
    // to 0.
    while (id == 0)
        id = ++lastId;
    return id;
}

void tThreadUtility::sleep(uint32_t milliseconds) noexcept
{
    WatchSleep(milliseconds);
    zkvora::host::WakeHeldSleepers();
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void tThreadUtility::yield() noexcept
{
    zkvora::host::WakeHeldSleepers();
    std::this_thread::yield();
}
