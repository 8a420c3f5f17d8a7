#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zkvora {

/// The buffers that the DMA engine fills in turn and, beyond them, an optional spare.
///
/// An extraction exchanges its buffer for the spare, so the engine need not wait for the caller; which buffer
/// lies in which slot then changes. The acquisition/transfer unit owns the ring, and changes it only with its
/// lock held and the first-level interrupt pass masked.
class DmaRing {
public:
    struct DMABufferRecord {
        uint32_t busAddress = 0;
        void* image = nullptr;                  ///< the host image that wraps the buffer, if any
        uint32_t bufferIndex = 0;               ///< its place among the locked buffers
        std::optional<uint64_t> exchangedImage; ///< the image with which it last left the ring
    };

    struct Shape {
        uint32_t slots = 0;
        uint32_t imageSize = 0; ///< in bytes, with the gaps between lines
        bool continuous = false;
        bool hasSpare = false;

        uint32_t BufferCount() const { return slots + (hasSpare ? 1 : 0); }
    };

    DmaRing() = default;
    /// There must be a record for each slot and for the spare.
    DmaRing(const Shape& shape, std::vector<DMABufferRecord> records)
        : shape_(shape), records_(std::move(records)), lastToLeave_(shape.hasSpare ? shape.slots : 0)
    {}

    const Shape& GetShape() const { return shape_; }
    const DMABufferRecord& InSlot(uint32_t slot) const { return records_[slot]; }
    const DMABufferRecord& Spare() const { return records_[shape_.slots]; }

    /// The buffer that holds an image of the ring's last lap.
    const DMABufferRecord& HolderOf(uint64_t image) const;

    /// The same once `count` images have come and the engine has stopped. Null when the image's buffer went
    /// back into the ring and has been filled again.
    const DMABufferRecord* FindIntact(uint64_t image, uint64_t count) const;

    /// Whether an image has left its slot and then lost its place as the spare, so that it is gone.
    bool WasDisplaced(uint64_t image) const;

    /// Makes the buffer in `slot` the spare. False when `image` already is, and nothing changes.
    bool ExchangeWithSpare(uint32_t slot, uint64_t image);

    /// Forgets the images of the last acquisition; the buffers stay where they are.
    void ForgetImages();

private:
    const DMABufferRecord* FindExchanged(uint64_t image) const;

    Shape shape_;
    std::vector<DMABufferRecord> records_;
    std::vector<std::optional<uint64_t>> lastToLeave_; ///< by slot: the image last exchanged out of it
};

} // namespace zkvora
