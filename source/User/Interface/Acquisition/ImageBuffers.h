// Sizing and allocating buffers for a unit's images, and making lists of them. The caller holds the board.
#pragma once

#include "Shared/Rect.h"
#include "User/Board/ImageLayout.h"
#include "User/Buffer/BufferList.h"

#include <zkvora/buffers.h>

#include <span>

namespace zkvora {

/// The bytes of `rows` rows of the layout and `extraPixels` more. KRO_ERR_BUFFER_TOO_SMALL beyond 32 bits.
uint32_t CountBytes(const ImageLayout& layout, uint64_t rows, uint64_t extraPixels, Status& status);

/// A buffer of the unit's, of `size` bytes or, for 0, of one image.
uintptr_t AllocateImageBuffer(VORAAcqUnit& unit, uint32_t size, bool onboard, Status& status);

/// A list for one of the driver's own set-ups. It is disposed of at the end of the scope unless a unit has
/// been given it.
class ScopedBufferList {
public:
    ScopedBufferList(uint32_t count, Status& status);
    ~ScopedBufferList();
    ScopedBufferList(const ScopedBufferList&) = delete;
    ScopedBufferList& operator=(const ScopedBufferList&) = delete;

    /// Empty after an error.
    const BufferListRef& Get() const { return list_; }

    /// Configures the unit with the list, which becomes the unit's to dispose of.
    void GiveTo(VORAAcqUnit& unit, Status& status);

private:
    BufferListRef list_;
};

/// What a ring or a sequence is made of.
struct BufferChain {
    /// A null entry receives a buffer of the driver's. Where the array is the caller's, that outlives the
    /// list, and a later chain may name it; else it goes with the list.
    std::span<void*> buffers;
    bool forCaller = true;
    uint32_t lastCommand = KRO_COMMAND_STOP;
    const uint32_t* skipCounts = nullptr; ///< one for each buffer
    uint32_t commonSkipCount = 0;         ///< used without those
};

void FillBufferList(const BufferListRef& list, VORAAcqUnit& unit, const BufferChain& chain, Status& status);

} // namespace zkvora
