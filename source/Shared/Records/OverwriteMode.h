#pragma once

#include <cstdint>

namespace zkvora {

// What an extraction delivers when the requested buffer has already been overwritten.
enum class OverwriteMode : uint32_t {
    GetOldest = 0,        // the oldest buffer still held
    GetNextIteration = 1, // the buffer at the same ring position, in a later pass
    Fail = 2,
    GetNewest = 3,
};

} // namespace zkvora
