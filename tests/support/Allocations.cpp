/*
 * Replaces the global allocation operators with ones that count requests and live blocks and can
 * make one chosen request fail. The forms of new go through TryAllocate, the throwing ones then
 * through OrThrow, and the forms of delete end in Free. The counters are shared by all threads, so
 * a request from another thread also moves the count towards the victim.
 */
#include "support/Allocations.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace zkvora::test {
namespace {

// Relaxed, so that counting adds no ordering that would hide a race from ThreadSanitizer.
constexpr auto kRelaxed = std::memory_order_relaxed;

// Constant initialization matters here: static initializers elsewhere may allocate before any
// dynamic initialization of this file would have run.
constinit std::atomic<uint64_t> requested{0};
// The number of the request that is to fail. Requests count from 1, so 0 means none.
constinit std::atomic<uint64_t> victim{0};
constinit std::atomic<int64_t> live{0};

void* TryAllocate(std::size_t size, std::align_val_t alignment = std::align_val_t{1}) noexcept
{
    // fetch_add gives each request a number of its own, so one request at most matches the victim.
    // A failed request counts as requested but not as live.
    if (requested.fetch_add(1, kRelaxed) + 1 == victim.load(kRelaxed))
        return nullptr;
    void* memory = nullptr;
    // posix_memalign refuses alignments smaller than a pointer, such as the default of 1, so the
    // boundary is raised to what plain new must guarantee.
    const std::size_t boundary = std::max(static_cast<std::size_t>(alignment), alignof(std::max_align_t));
    // new must not return null for a size of 0, which posix_memalign may do, so at least one byte
    // is requested.
    if (posix_memalign(&memory, boundary, std::max<std::size_t>(size, 1)) != 0)
        return nullptr;
    live.fetch_add(1, kRelaxed);
    return memory;
}

void* OrThrow(void* memory)
{
    if (!memory)
        throw std::bad_alloc();
    return memory;
}

void Free(void* memory) noexcept
{
    // Deleting null is legal and was never counted as an allocation.
    if (memory)
        live.fetch_sub(1, kRelaxed);
    std::free(memory);
}

} // namespace

uint64_t AllocationCount()
{
    return requested.load(kRelaxed);
}

int64_t LiveAllocations()
{
    return live.load(kRelaxed);
}

// After 10 requests, n = 1 makes request 11 the victim, which is the very next one. There is a
// single victim, so two of these objects must not overlap.
FailAllocation::FailAllocation(uint64_t n) : victim_(AllocationCount() + n)
{
    victim = victim_;
}

FailAllocation::~FailAllocation()
{
    victim = 0;
}

bool FailAllocation::Struck() const
{
    // The count only grows, so this stays true once the victim's number is reached.
    // FailEachAllocation stops on the first false: an action with three allocations returns 4.
    return AllocationCount() >= victim_;
}

} // namespace zkvora::test

using std::align_val_t, std::nothrow_t, std::size_t;
using zkvora::test::Free, zkvora::test::OrThrow, zkvora::test::TryAllocate;

// A sanitizer's run time defines every form, so every form must be replaced.
// clang-format off
void* operator new(size_t size) { return OrThrow(TryAllocate(size)); }
void* operator new[](size_t size) { return OrThrow(TryAllocate(size)); }
void* operator new(size_t size, align_val_t alignment) { return OrThrow(TryAllocate(size, alignment)); }
void* operator new[](size_t size, align_val_t alignment) { return OrThrow(TryAllocate(size, alignment)); }
// The nothrow forms hand the null on to the caller, where the others throw.
void* operator new(size_t size, const nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](size_t size, const nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new(size_t size, align_val_t alignment, const nothrow_t&) noexcept { return TryAllocate(size, alignment); }
void* operator new[](size_t size, align_val_t alignment, const nothrow_t&) noexcept { return TryAllocate(size, alignment); }
void operator delete(void* memory) noexcept { Free(memory); }
void operator delete[](void* memory) noexcept { Free(memory); }
void operator delete(void* memory, size_t) noexcept { Free(memory); }
void operator delete[](void* memory, size_t) noexcept { Free(memory); }
void operator delete(void* memory, align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, size_t, align_val_t) noexcept { Free(memory); }
void operator delete[](void* memory, size_t, align_val_t) noexcept { Free(memory); }
void operator delete(void* memory, const nothrow_t&) noexcept { Free(memory); }
void operator delete[](void* memory, const nothrow_t&) noexcept { Free(memory); }
// clang-format on
