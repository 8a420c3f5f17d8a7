// Status codes of the platform. Its functions report through an `int32_t*` that may be null, and never
// replace an error that is already there.
#pragma once

#include <cstdint>

inline constexpr int32_t kStatusBadPointer = -50004;
inline constexpr int32_t kStatusWrongState = -50006;
inline constexpr int32_t kStatusBadOffset = -50007;
inline constexpr int32_t kStatusNotStarted = -50104;
inline constexpr int32_t kStatusVersionTooOld = -50250;
inline constexpr int32_t kStatusLibraryNotFound = -50251;
inline constexpr int32_t kStatusNotContiguous = -50350;
inline constexpr int32_t kStatusOutOfMemory = -50352;
inline constexpr int32_t kStatusMemoryLockFailed = -50353;
inline constexpr int32_t kStatusTimeout = -50550;

inline constexpr int32_t kWarningCounterRanBackwards = 50202;
