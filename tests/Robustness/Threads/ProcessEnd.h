#pragma once

namespace zkvora::test {

/// Runs the suite's exit_mid_wait as a process of its own, which loads the module, leaves a thread or a
/// request of the module's blocked in the wait that `blockedIn` names (one of `kBlockingCalls`) and returns
/// from main while it waits. True when that process ended cleanly; a crash, a hang (its own alarm) or a
/// sanitizer's report at its exit gives false.
bool ProcessEndsCleanlyWhileAThreadWaits(const char* blockedIn);

/// The cases of exit_mid_wait that wait for an image or a signal that never comes.
inline constexpr const char* kBlockingCalls[] = {"snap", "grab",    "sequence", "signal",
                                                 "copy", "acquire", "examine",  "callback"};

} // namespace zkvora::test
