/*
 * Implements the mutexes, semaphores and events that `syncOpen` hands out. The two mutex kinds
 * wrap a standard timed mutex; any other kind becomes a handle on a shared `Signal`. Asking such a
 * handle for a kernel token enters its signal in a process-wide table, and opening that token
 * makes another handle on the same signal. The entry goes when the handle that gave out the token
 * closes, while handles already opened from it keep the signal alive.
 */
#include "Platform/Sync.h"

#include "Platform/Process.h"
#include "PlatformHost/Immortal.h"
#include "PlatformHost/Probe.h"
#include "PlatformHost/Report.h"
#include "Signal.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace zkvora::host {
namespace {

bool ReportWait(bool succeeded, int32_t* status)
{
    if (!succeeded)
        Fail(status, kStatusTimeout);
    return succeeded;
}

// `NativeMutex` decides whether the owner may lock again: std::recursive_timed_mutex counts its
// locks, while a thread that holds a std::timed_mutex must not try it again, even with a zero
// timeout.
template <class NativeMutex>
class MutexSync final : public iSync {
public:
    bool acquire(uint32_t timeoutMs, int32_t* status) noexcept override
    {
        if (mutex_.try_lock())
            return true;
        if (timeoutMs == 0)
            return ReportWait(false, status);
        WakeHeldSleepers();
        probe::Note(probe::Point::MutexBlocked, this);
        if (timeoutMs != kWaitForever)
            return ReportWait(mutex_.try_lock_for(std::chrono::milliseconds(timeoutMs)), status);
        mutex_.lock();
        return true;
    }

    void release(int32_t*) noexcept override { mutex_.unlock(); }
    void reset(int32_t* status) noexcept override { Fail(status, kStatusWrongState); }

    tKernelToken getKernelToken(int32_t* status) noexcept override
    {
        Fail(status, kStatusWrongState);
        return {};
    }

private:
    NativeMutex mutex_;
};

/// The signals for which a kernel token was given out.
struct TokenTable {
    std::mutex mutex;
    std::map<uint32_t, std::shared_ptr<Signal>> signals;
    uint32_t lastId = 0;
};

class SignalSync final : public iSync {
public:
    explicit SignalSync(std::shared_ptr<Signal> signal) : signal_(std::move(signal)) {}

    ~SignalSync() override
    {
        // A handle opened from a token starts with 0 here, so closing it leaves the issuing
        // handle's entry in place.
        if (tokenId_ == 0)
            return;
        auto& tokens = Immortal<TokenTable>();
        const std::lock_guard guard(tokens.mutex);
        // `signal_` still holds a reference, so this erase cannot run the signal's destructor
        // under the table's lock.
        tokens.signals.erase(tokenId_);
    }

    bool acquire(uint32_t timeoutMs, int32_t* status) noexcept override
    {
        const bool taken = signal_->Wait(timeoutMs);
        if (taken)
            NoteTakenBy(*signal_);
        return ReportWait(taken, status);
    }

    void release(int32_t*) noexcept override
    {
        // Before the post, which may let a woken waiter close this at once.
        NoteSetBy(*signal_);
        signal_->Post();
    }
    void reset(int32_t*) noexcept override { signal_->Clear(); }

    tKernelToken getKernelToken(int32_t* status) noexcept override
    try {
        auto& tokens = Immortal<TokenTable>();
        const std::lock_guard guard(tokens.mutex);
        // A handle keeps its first id, so asking again returns the same token. As 0 means none,
        // the counter skips it when it wraps after 4294967295, and it also passes over ids still
        // in the table.
        while (tokenId_ == 0) {
            if (const uint32_t id = ++tokens.lastId; id != 0 && tokens.signals.emplace(id, signal_).second)
                tokenId_ = id;
        }
        return {tokenId_, processGetID(nullptr)};
    } catch (const std::bad_alloc&) {
        Fail(status, kStatusOutOfMemory);
        return {};
    }

private:
    const std::shared_ptr<Signal> signal_;
    uint32_t tokenId_ = 0;
};

} // namespace
} // namespace zkvora::host

using namespace zkvora::host;

iSync* syncOpen(const iSync::tParam& param, int32_t* status) noexcept
try {
    if (param.kind == iSync::tKind::Mutex)
        return new MutexSync<std::timed_mutex>;
    if (param.kind == iSync::tKind::ReentrantMutex)
        return new MutexSync<std::recursive_timed_mutex>;
    return new SignalSync(std::make_shared<Signal>(param));
} catch (const std::bad_alloc&) {
    Fail(status, kStatusOutOfMemory);
    return nullptr;
}

iSync* syncOpen(iSync::tKernelToken token, int32_t* status) noexcept
{
    auto& tokens = Immortal<TokenTable>();
    const std::lock_guard guard(tokens.mutex);
    const auto entry = tokens.signals.find(token.id);
    if (entry == tokens.signals.end()) {
        Fail(status, kStatusBadPointer);
        return nullptr;
    }

    // Copies the shared pointer under the lock, so the issuing handle cannot drop the entry
    // between the look-up and the new reference.
    iSync* const sync = new (std::nothrow) SignalSync(entry->second);
    if (!sync)
        Fail(status, kStatusOutOfMemory);
    return sync;
}

void syncClose(iSync* sync) noexcept
{
    delete sync;
}
