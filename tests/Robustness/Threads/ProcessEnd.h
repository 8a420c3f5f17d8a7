#pragma once

namespace zkvora::test {

/// Runs this program again, as a process of its own that loads the module, leaves a thread blocked in the
/// call that `blockedIn` names ("snap", "grab", "wait" or "ring wait") and ends while it waits. True when
/// that process ended cleanly; a crash, a hang or a sanitizer's report at its exit gives false.
bool ProcessEndsCleanlyWhileAThreadWaits(const char* blockedIn);

inline constexpr const char* kBlockingCalls[] = {"snap", "grab", "wait", "ring wait"};

} // namespace zkvora::test
