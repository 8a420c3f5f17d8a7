#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zkvora::host {

/// A device's view of locked memory, for the length of one transfer. While it lives, the range cannot be
/// revoked: whoever unlocks or frees the block waits. It allocates nothing.
class BusTransfer {
public:
    BusTransfer(uint32_t busAddress, uint32_t size);
    BusTransfer(const BusTransfer&) = delete;
    BusTransfer& operator=(const BusTransfer&) = delete;
    ~BusTransfer();

    /// False unless one locked block holds the whole range.
    bool IsMapped() const { return rangeStart_ != 0; }
    std::span<uint8_t> Bytes() const { return bytes_; }

private:
    std::span<uint8_t> bytes_;
    uint32_t rangeStart_ = 0;
};

/// How many blocks have a bus address now.
std::size_t MappedBusRangeCount();

} // namespace zkvora::host
