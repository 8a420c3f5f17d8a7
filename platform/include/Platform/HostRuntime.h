// The run time of the graphical environment. Results are 0 for success. Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>

/// The address of a pointer to a block that the run time may move. The block of a string or an array starts
/// with a 32-bit count.
using tHostHandle = void**;

using tCleanupProc = int32_t (*)(void* argument);

enum class tCleanupMode : int32_t {
    Remove = 0,
    WhenProgramStops = 2,
    /// Only if the program stops during the calling thread's present call. A null procedure ends that.
    WhenCallIsAborted = 6,
};

extern "C" {

/// Null when there is no memory.
tHostHandle DSNewHandle(std::size_t size) noexcept;
int32_t DSDisposeHandle(tHostHandle handle) noexcept;

/// Sets an occurrence, which wakes the programs that wait on it.
int32_t Occur(uint32_t occurrence) noexcept;

int32_t RTSetCleanupProc(tCleanupProc procedure, void* argument, tCleanupMode mode) noexcept;

/// Gives a new string, which the caller disposes of.
int32_t TargetClassName(void* target, tHostHandle* name) noexcept;
}
