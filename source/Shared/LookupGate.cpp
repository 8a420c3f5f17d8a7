#include "Shared/LookupGate.h"

namespace zkvora {
namespace {

constexpr int kYieldingPolls = 16;

} // namespace

LookupGate::Change::Change(LookupGate& gate) : gate_(gate)
{
    ++gate_.changes_;
    // A lookup that a thread of lower priority was running when it lost its processor ends only if this
    // thread lets it run, which a yield does not do; so the wait sleeps after the first few polls.
    for (int poll = 0; !gate_.lookups_.IsZero(); ++poll) {
        if (poll < kYieldingPolls)
            tThreadUtility::yield();
        else
            tThreadUtility::sleep(1);
    }
}

} // namespace zkvora
