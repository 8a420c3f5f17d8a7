#include "PlatformHost/Probe.h"

#include "Platform/Thread.h"
#include "PlatformHost/Immortal.h"

#include <algorithm>
#include <array>

namespace zkvora::host::probe {
namespace {

using Clock = std::chrono::steady_clock;

/// Threads may still pass points while the benchmark reads, so every field is atomic.
struct Slot {
    std::atomic<Clock::rep> ticks{0};
    std::atomic<uint32_t> thread{0};
    std::atomic<Point> point{};
    std::atomic<const void*> object{nullptr};
};

struct Log {
    static constexpr uint32_t kCapacity = 8192;
    std::atomic<uint32_t> used{0};
    std::array<Slot, kCapacity> slots;
};

} // namespace

namespace detail {

constinit std::atomic<bool> recording{false};

void Note(Point point, const void* object) noexcept
{
    const Clock::rep ticks = Clock::now().time_since_epoch().count();
    Log& log = Immortal<Log>();
    const uint32_t index = log.used.fetch_add(1, std::memory_order_relaxed);
    if (index >= Log::kCapacity)
        return;
    Slot& slot = log.slots[index];
    slot.thread.store(tThreadUtility::getCurrentThreadId(), std::memory_order_relaxed);
    slot.point.store(point, std::memory_order_relaxed);
    slot.object.store(object, std::memory_order_relaxed);
    slot.ticks.store(ticks, std::memory_order_release);
}

} // namespace detail

void Start()
{
    Log& log = Immortal<Log>();
    detail::recording = false;
    for (Slot& slot : log.slots)
        slot.ticks.store(0, std::memory_order_relaxed);
    log.used = 0;
    detail::recording = true;
}

std::vector<Record> Recorded()
{
    Log& log = Immortal<Log>();
    const uint32_t used = std::min(log.used.load(), Log::kCapacity);
    std::vector<Record> records;
    records.reserve(used);
    for (uint32_t index = 0; index < used; ++index) {
        const Slot& slot = log.slots[index];
        // A point whose thread is still writing it is left out.
        if (const Clock::rep ticks = slot.ticks.load(std::memory_order_acquire); ticks != 0) {
            records.push_back({.time = Clock::time_point(Clock::duration(ticks)),
                               .thread = slot.thread.load(std::memory_order_relaxed),
                               .point = slot.point.load(std::memory_order_relaxed),
                               .object = slot.object.load(std::memory_order_relaxed)});
        }
    }
    std::ranges::stable_sort(records, {}, &Record::time);
    return records;
}

std::vector<Record> Stop()
{
    detail::recording = false;
    return Recorded();
}

} // namespace zkvora::host::probe
