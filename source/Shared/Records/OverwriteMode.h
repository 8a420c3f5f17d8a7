#pragma once

#include <zkvora/buffers.h>

#include <cstdint>

namespace zkvora {

// What an extraction delivers when the requested buffer has already been overwritten.
enum class OverwriteMode : uint32_t {
    GetOldest = KRO_OVERWRITE_GET_OLDEST,
    GetNextIteration = KRO_OVERWRITE_GET_NEXT_ITERATION,
    Fail = KRO_OVERWRITE_FAIL,
    GetNewest = KRO_OVERWRITE_GET_NEWEST,
};

} // namespace zkvora
