/*
 * Gathers, under one mutex, the spans of calls that made buffers and the windows of doubtful
 * disposals, then matches them by time; judging too early could fail a suspect whose excusing call
 * is not yet recorded.
 */
#include "Robustness/Threads/Births.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zkvora::test {

void Births::Record(uint32_t owner, Tick begun, Tick ended, std::span<const void* const> seen, bool sawAll)
{
    const std::lock_guard guard(mutex_);
    for (const void* const address : seen)
        births_[address].push_back({begun, ended});
    if (!sawAll)
        unseen_.at(owner).push_back({begun, ended});
}

void Births::Suspect(const void* address, uint32_t owner, Tick from, Tick to, std::string what)
{
    const std::lock_guard guard(mutex_);
    suspects_.push_back({address, owner, {from, to}, std::move(what)});
}

uint64_t Births::JudgeSuspects()
{
    const std::lock_guard guard(mutex_);
    uint64_t forgiven = 0;
    for (const Suspicion& suspect : suspects_) {
        // Partial overlap is enough: for a window of 5 to 9, a call from 3 to 6 excuses, one from
        // 10 to 12 does not.
        const auto overlaps = [&](const Span& span) {
            return span.Overlaps(suspect.window.begun, suspect.window.ended);
        };
        const auto born = births_.find(suspect.address);
        const bool excused = (born != births_.end() && std::ranges::any_of(born->second, overlaps)) ||
                             std::ranges::any_of(unseen_.at(suspect.owner), overlaps);
        if (excused)
            ++forgiven;
        else
            ADD_FAILURE() << suspect.what << ", and no new buffer took the address in between";
    }
    // A second judging must not report or count these again; the recorded births stay.
    suspects_.clear();
    return forgiven;
}

} // namespace zkvora::test
