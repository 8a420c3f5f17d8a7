// Watches and fails allocations by replacing the global `operator new`, through which the module and the
// platform get all their memory. It sees every thread of the process.
#pragma once

#include <cstdint>

namespace zkvora::test {

/// How many allocations have been asked for so far.
uint64_t AllocationCount();
/// How many have not been freed.
int64_t LiveAllocations();

/// While it lives, the `n`th allocation from now (counted from 1) fails, once.
class FailAllocation {
public:
    explicit FailAllocation(uint64_t n);
    FailAllocation(const FailAllocation&) = delete;
    FailAllocation& operator=(const FailAllocation&) = delete;
    ~FailAllocation();

    bool Struck() const;

private:
    uint64_t victim_;
};

/// Runs `action` with its first allocation failing, then its second, and so on until a run needs no more
/// than it gets. `check(struck)` follows each run, with memory to spare. Returns the number of runs.
template <class Action, class Check>
uint64_t FailEachAllocation(Action action, Check check)
{
    for (uint64_t n = 1;; ++n) {
        bool struck = false;
        {
            const FailAllocation fault(n);
            action();
            struck = fault.Struck();
        }
        check(struck);
        if (!struck)
            return n;
    }
}

} // namespace zkvora::test
