#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <shared_mutex>
#include <span>

namespace zkvora::host {

/// The 32-bit address space in which devices see locked memory, much as behind an IOMMU. There is one for
/// the process; its own mutex guards it, and is not held during a transfer. Pinning shares the mutex, so the
/// transfers of different cameras do not wait for each other.
class BusAddressSpace {
public:
    /// The range's first bus address, or 0 when there is no room. Can throw std::bad_alloc.
    uint32_t Map(void* memory, uint32_t size);
    /// Waits for the transfers that have the range pinned.
    void Unmap(uint32_t start);

    struct Pinned {
        uint32_t rangeStart = 0;
        std::span<uint8_t> bytes;
    };

    Pinned Pin(uint32_t address, uint32_t size);
    void Unpin(uint32_t rangeStart);

    std::size_t RangeCount();

private:
    struct Range {
        uint8_t* memory = nullptr;
        uint32_t size = 0;
        std::atomic<uint32_t> pins{0};
        bool revoked = false;
    };

    uint32_t FindGap(uint64_t from, uint32_t size) const;

    std::shared_mutex mutex_;
    std::condition_variable_any unpinned_;
    std::map<uint32_t, Range> ranges_;
    uint64_t next_ = 0; ///< Searching on from here keeps a revoked address dead for as long as possible.
};

} // namespace zkvora::host
