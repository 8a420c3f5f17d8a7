// The graphical environment's run time, as tests reach it. The driver sees only Platform/HostRuntime.h.
#pragma once

#include "Platform/HostRuntime.h"

#include <string>
#include <string_view>

namespace zkvora::sim::runtime {

/// Runs and forgets the clean-up procedures: first those of the calls in progress, then the program's.
void StopProgram();
std::size_t RegisteredCleanups(tCleanupMode mode);

/// How often the occurrence has been set.
uint32_t Occurrences(uint32_t occurrence);

/// The class of every target; initially the smart camera's.
void SetTargetClassName(std::string_view name);

/// How many handles have not been disposed of.
std::size_t LiveHandles();
/// While set, there is no memory for handles.
void RefuseHandles(bool refuse);

/// Null when there is no memory.
tHostHandle NewString(std::string_view text);
/// Empty for a null handle.
std::string_view ReadString(tHostHandle handle);

/// Forgets the occurrences, the class name and a refusal.
void Reset();

} // namespace zkvora::sim::runtime
