/*
 * Gives blocks of host memory addresses in a 32-bit space and turns such an address back into a
 * pointer for the length of a transfer. Map records a block in ranges_, and a BusTransfer pins it
 * on construction and unpins it on destruction. Unmap revokes the range, then waits for its pins
 * to go before erasing it.
 */
#include "BusAddressSpace.h"

#include "PlatformHost/BusMemory.h"
#include "PlatformHost/Immortal.h"

#include <algorithm>

namespace zkvora::host {
namespace {

constexpr uint64_t kPageSize = 0x1000;
constexpr uint64_t kFirstAddress = 0x00100000;
constexpr uint64_t kEndAddress = 0xFFF00000;

/// Whole pages and one spare, so that an overrun never lands in a neighbour.
constexpr uint64_t Footprint(uint32_t size)
{
    // A size of 0x1800 takes 0x3000: two pages and the spare. Size 0 still takes one page, so its
    // start stays unique.
    return (size + kPageSize - 1) / kPageSize * kPageSize + kPageSize;
}

} // namespace

uint32_t BusAddressSpace::FindGap(uint64_t from, uint32_t size) const
{
    uint64_t candidate = std::max(from, kFirstAddress);
    auto range = ranges_.lower_bound(static_cast<uint32_t>(candidate));
    // The range before the candidate may still reach over it.
    if (range != ranges_.begin())
        --range;
    for (; range != ranges_.end() && range->first < candidate + Footprint(size); ++range)
        candidate = std::max(candidate, range->first + Footprint(range->second.size));
    return candidate + Footprint(size) <= kEndAddress ? static_cast<uint32_t>(candidate) : 0;
}

uint32_t BusAddressSpace::Map(void* memory, uint32_t size)
{
    const std::lock_guard guard(mutex_);
    uint32_t start = FindGap(next_, size);
    if (start == 0)
        start = FindGap(kFirstAddress, size);
    if (start != 0) {
        Range& range = ranges_[start];
        range.memory = static_cast<uint8_t*>(memory);
        range.size = size;
        next_ = start + Footprint(size);
    }
    return start;
}

void BusAddressSpace::Unmap(uint32_t start)
{
    std::unique_lock lock(mutex_);
    Range& range = ranges_.at(start);
    // Revoking comes first: Pin then refuses, so the count can only fall while the wait releases
    // the mutex. Until the erase, FindGap still sees the addresses as taken.
    range.revoked = true;
    unpinned_.wait(lock, [&] { return range.pins == 0; });
    ranges_.erase(start);
}

BusAddressSpace::Pinned BusAddressSpace::Pin(uint32_t address, uint32_t size)
{
    const std::shared_lock guard(mutex_);
    const auto above = ranges_.upper_bound(address);
    if (above == ranges_.begin())
        return {};

    auto& [start, range] = *std::prev(above);
    const uint32_t offset = address - start;
    // The sum is widened because in 32 bits a large size could wrap round and pass. With a range
    // of 0x1800, offset 0x1000 allows 0x800 bytes, not 0x801.
    if (range.revoked || uint64_t{offset} + size > range.size)
        return {};
    ++range.pins;
    return {start, {range.memory + offset, size}};
}

// Unmap waits under the exclusive lock, so a notice given under the shared one cannot come between its check
// and its wait.
void BusAddressSpace::Unpin(uint32_t rangeStart)
{
    const std::shared_lock guard(mutex_);
    Range& range = ranges_.at(rangeStart);
    if (--range.pins == 0 && range.revoked)
        unpinned_.notify_all();
}

std::size_t BusAddressSpace::RangeCount()
{
    const std::lock_guard guard(mutex_);
    return ranges_.size();
}

BusTransfer::BusTransfer(uint32_t busAddress, uint32_t size)
{
    const BusAddressSpace::Pinned pinned = Immortal<BusAddressSpace>().Pin(busAddress, size);
    bytes_ = pinned.bytes;
    rangeStart_ = pinned.rangeStart;
}

BusTransfer::~BusTransfer()
{
    // A refused pin leaves start 0, which Unpin would not find, and at() would throw.
    if (IsMapped())
        Immortal<BusAddressSpace>().Unpin(rangeStart_);
}

std::size_t MappedBusRangeCount()
{
    return Immortal<BusAddressSpace>().RangeCount();
}

} // namespace zkvora::host
