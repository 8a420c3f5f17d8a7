// Lets a test change what the platform tells the module. `std::nullopt` brings the real answer back.
// Allocations are failed by replacing the global `operator new`, which the whole platform allocates through.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace zkvora::host {

void OverrideProcessId(std::optional<uint32_t> id);
void OverridePointerSize(std::optional<uint32_t> bytes);
void OverridePhysicalMemorySize(std::optional<uint64_t> bytes);
void OverridePlatformVersion(std::optional<uint32_t> version);

/// Freezes both timebases at this time. A time-out that sleeps then moves the clock on instead.
void OverrideClock(std::optional<uint64_t> nanoseconds);

/// Calls `watcher` on each thread that sleeps, with the time that it asks for, before it sleeps: so a test
/// can stop a thread that polls at the very point where it waits. Null ends it.
void WatchSleeps(std::function<void(uint32_t milliseconds)> watcher);

void ResetOverrides();

/// What a module last gave to `libSetYQPackageClientLoadStatus`; 0 when none has failed.
int32_t LastLoadStatus();
std::size_t OpenRegistryKeyCount();

} // namespace zkvora::host
