#include "Simulator/HostRuntime.h"

#include "PlatformHost/Immortal.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace zkvora::sim::runtime {
namespace {

constexpr int32_t kFailed = 1;
constexpr std::string_view kSmartCameraClass = "ZK.RT.SmartCamera";

struct Cleanup {
    tCleanupProc procedure;
    void* argument;
    tCleanupMode mode;
    std::thread::id thread;

    /// A program has one registration per procedure and argument, and a thread one for its call.
    bool Replaces(const Cleanup& earlier) const
    {
        if (mode == tCleanupMode::WhenCallIsAborted)
            return earlier.mode == mode && earlier.thread == thread;
        return earlier.mode == tCleanupMode::WhenProgramStops && earlier.procedure == procedure &&
               earlier.argument == argument;
    }
};

struct State {
    std::mutex mutex;
    std::list<Cleanup> cleanups;
    std::map<uint32_t, uint32_t> occurrences;
    std::optional<std::string> className;
};

std::atomic<std::size_t> liveHandles = 0;
std::atomic<bool> handlesRefused = false;

template <class Action>
auto Locked(Action action)
{
    State& state = host::Immortal<State>();
    const std::lock_guard guard(state.mutex);
    return action(state);
}

template <class Action>
int32_t Change(Action action) noexcept
try {
    Locked(action);
    return 0;
} catch (const std::bad_alloc&) {
    return kFailed;
}

} // namespace

void StopProgram()
{
    std::list<Cleanup> due = Locked([](State& state) { return std::exchange(state.cleanups, {}); });
    due.sort([](const Cleanup& a, const Cleanup& b) { return a.mode > b.mode; });
    for (const Cleanup& cleanup : due)
        cleanup.procedure(cleanup.argument);
}

std::size_t RegisteredCleanups(tCleanupMode mode)
{
    return Locked([&](State& state) { return std::ranges::count(state.cleanups, mode, &Cleanup::mode); });
}

uint32_t Occurrences(uint32_t occurrence)
{
    return Locked([&](State& state) { return state.occurrences[occurrence]; });
}

void SetTargetClassName(std::string_view name)
{
    Locked([&](State& state) { state.className = name; });
}

std::size_t LiveHandles()
{
    return liveHandles;
}

void RefuseHandles(bool refuse)
{
    handlesRefused = refuse;
}

tHostHandle NewString(std::string_view text)
{
    const auto count = static_cast<uint32_t>(text.size());
    const tHostHandle handle = DSNewHandle(sizeof count + count);
    if (handle) {
        std::memcpy(*handle, &count, sizeof count);
        text.copy(static_cast<char*>(*handle) + sizeof count, count);
    }
    return handle;
}

std::string_view ReadString(tHostHandle handle)
{
    if (!handle)
        return {};
    const auto* count = static_cast<const uint32_t*>(*handle);
    return {reinterpret_cast<const char*>(count + 1), *count};
}

void Reset()
{
    RefuseHandles(false);
    Locked([](State& state) {
        state.occurrences.clear();
        state.className.reset();
    });
}

} // namespace zkvora::sim::runtime

using namespace zkvora::sim::runtime;

tHostHandle DSNewHandle(std::size_t size) noexcept
{
    std::byte* const block = handlesRefused ? nullptr : new (std::nothrow) std::byte[size]();
    const tHostHandle handle = block ? new (std::nothrow) void*(block) : nullptr;
    if (handle)
        ++liveHandles;
    else
        delete[] block;
    return handle;
}

int32_t DSDisposeHandle(tHostHandle handle) noexcept
{
    if (!handle)
        return kFailed;
    delete[] static_cast<std::byte*>(*handle);
    delete handle;
    --liveHandles;
    return 0;
}

int32_t Occur(uint32_t occurrence) noexcept
{
    return Change([&](State& state) { ++state.occurrences[occurrence]; });
}

int32_t RTSetCleanupProc(tCleanupProc procedure, void* argument, tCleanupMode mode) noexcept
{
    const Cleanup cleanup{procedure, argument, mode, std::this_thread::get_id()};
    return Change([&](State& state) {
        state.cleanups.remove_if([&](const Cleanup& earlier) { return cleanup.Replaces(earlier); });
        if (procedure && mode != tCleanupMode::Remove)
            state.cleanups.push_back(cleanup);
    });
}

int32_t TargetClassName(void*, tHostHandle* name) noexcept
{
    *name = Locked([](State& state) {
        return NewString(state.className ? std::string_view(*state.className) : kSmartCameraClass);
    });
    return *name ? 0 : kFailed;
}
