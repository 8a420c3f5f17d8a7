#pragma once

#include "Shared/BufferNumber.h"
#include "Shared/Records/OverwriteMode.h"

namespace zkvora {

/// What a ring of buffers holds at one moment, for choosing a buffer without the hardware's help.
struct RingContents {
    uint32_t size;
    BufferNumber latest;

    /// The buffer that answers a request; None() when there is none that the mode accepts.
    BufferNumber Choose(BufferNumber requested, OverwriteMode mode) const;

    /// The most recent buffer at a position below the size; None() while the position has not been filled.
    BufferNumber LatestAt(uint32_t position) const;

    BufferNumber Oldest() const;
    uint32_t PositionOf(BufferNumber number) const { return number.Value() % size; }
};

} // namespace zkvora
