#pragma once

#include <zkvora/buffers.h>

#include <cstdint>

namespace zkvora {

/// The running number of an acquired image, or one of four symbolic requests.
///
/// Running numbers occupy the low 28 bits and wrap from 0x0FFFFFFF to 0; a value with any of the top four
/// bits set is symbolic. It is one 32-bit word wherever it crosses the kernel boundary.
class BufferNumber {
public:
    static constexpr uint32_t kMask = KRO_BUFFER_NUMBER_MASK;
    static constexpr uint32_t kHalfRange = 0x08000000;

    constexpr BufferNumber() = default;
    constexpr explicit BufferNumber(uint32_t value) : value_(value) {}

    /// No buffer yet, or no valid number. A default-constructed number is this one.
    static constexpr BufferNumber None() { return BufferNumber(); }
    /// The newest complete buffer.
    static constexpr BufferNumber Latest() { return BufferNumber(KRO_BUFFER_LATEST); }
    /// The oldest buffer that the ring still holds.
    static constexpr BufferNumber Oldest() { return BufferNumber(KRO_BUFFER_OLDEST); }
    /// The buffer after the newest one, whichever that is.
    static constexpr BufferNumber Next() { return BufferNumber(KRO_BUFFER_NEXT); }

    /// The running number that `number` wraps to.
    static constexpr BufferNumber Wrap(uint64_t number)
    {
        return BufferNumber(static_cast<uint32_t>(number) & kMask);
    }

    /// The number of the last of `count` images; None() while there is none.
    static constexpr BufferNumber LastOf(uint64_t count) { return count == 0 ? None() : Wrap(count - 1); }

    constexpr uint32_t Value() const { return value_; }
    constexpr bool IsNone() const { return *this == None(); }
    constexpr bool IsSymbolic() const { return (value_ & ~kMask) != 0; }

    /// The following running number; None() is followed by 0.
    constexpr BufferNumber Successor() const { return Wrap(value_ + 1); }

    /// How many images lie between this number and `later`, modulo 2^28.
    constexpr uint32_t DistanceTo(BufferNumber later) const { return (later.value_ - value_) & kMask; }

    /// Whether `other` is still to come: it lies within the half of the range that follows this number.
    /// None() comes before everything else.
    constexpr bool ComesBefore(BufferNumber other) const
    {
        if (IsNone() || other.IsNone())
            return !other.IsNone();
        return DistanceTo(other) - 1 < kHalfRange;
    }

    /// The 64-bit number with these low 28 bits that lies nearest to `count`.
    constexpr uint64_t Widen(uint64_t count) const
    {
        constexpr int64_t kEpoch = int64_t{kMask} + 1;
        const uint64_t inSameEpoch = (count & ~uint64_t{kMask}) | (value_ & kMask);
        const auto lag = static_cast<int64_t>(count - inSameEpoch);
        if (lag > kEpoch / 2)
            return inSameEpoch + kEpoch;
        if (lag < -kEpoch / 2)
            return inSameEpoch - kEpoch;
        return inSameEpoch;
    }

    friend constexpr bool operator==(BufferNumber, BufferNumber) = default;

private:
    uint32_t value_ = KRO_BUFFER_NONE;
};

static_assert(sizeof(BufferNumber) == 4);

} // namespace zkvora
