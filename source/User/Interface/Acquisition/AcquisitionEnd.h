// How the synchronous acquisitions tell an acquisition that was done from one that another thread cut short.
#pragma once

#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

class VORAAcqUnit;

/// A stop or an abort ends the wait without an error, so the count of frames must tell:
/// KRO_ERR_BUFFER_NOT_AVAILABLE unless `expected` was the last frame; after a close the unit cannot be read.
/// The caller holds the unit's board.
void RequireLastFrame(VORAAcqUnit& unit, uint32_t expected, Status& status);

} // namespace zkvora
