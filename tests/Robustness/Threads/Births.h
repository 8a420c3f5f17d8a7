#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace zkvora::test {

/// The addresses that new buffers of the driver's received, each with the span of the call that received it,
/// so that two disposals of one address that both succeed are forgiven only where a new buffer took that very
/// address between them. A call that may have made a buffer whose address it never saw (one that failed, or a
/// grab's set-up, whose ring is the driver's) counts as having made one of its owner's at every address for
/// its span. Two such successes are judged once every call has ended, when the record is complete.
class Births {
public:
    using Tick = uint64_t;
    static constexpr uint32_t kOwners = 3; ///< the cameras' sessions and no session

    Tick Now() { return ++clock_; }
    /// What a call that may make buffers for an owner saw, recorded at its end.
    void Record(uint32_t owner, Tick begun, Tick ended, std::span<const void* const> seen, bool sawAll);
    /// Two disposals of the address, of the owner's buffer, both succeeded between the two ticks.
    void Suspect(const void* address, uint32_t owner, Tick from, Tick to, std::string what);
    /// Fails the test for each suspect that no new buffer excuses, and counts those that one does.
    uint64_t JudgeSuspects();

private:
    struct Span {
        Tick begun;
        Tick ended;
        bool Overlaps(Tick from, Tick to) const { return begun < to && ended > from; }
    };
    struct Suspicion {
        const void* address;
        uint32_t owner;
        Span window;
        std::string what;
    };

    std::atomic<Tick> clock_ = 0;
    std::mutex mutex_;
    std::map<const void*, std::vector<Span>> births_;
    std::array<std::vector<Span>, kOwners> unseen_;
    std::vector<Suspicion> suspects_;
};

} // namespace zkvora::test
