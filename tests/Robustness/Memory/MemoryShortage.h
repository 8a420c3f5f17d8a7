#pragma once

#include "Shared/FunctionRef.h"
#include "support/Allocations.h"
#include "support/RunningModule.h"

#include <zkvora/private.h>

#include <map>
#include <source_location>
#include <string>

namespace zkvora::test {

/// Runs a scenario again and again, each time on a new camera with an empty drive and with another of its
/// allocations failing. The scenario repeats the call that was refused, and must then end with the same
/// settings and files as with memory to spare, with a camera that snaps, and with nothing leaked.
///
/// A sample of the allocations fails unless ZKVORA_EVERY_ALLOCATION is set. The parameter is the test's share
/// of them.
class MemoryShortage : public RunningModule, public testing::WithParamInterface<uint32_t> {
public:
    static constexpr uint32_t kShares = 4;

protected:
    using Steps = FunctionRef<void()>;

    void SetUp() override {}

    /// `prepare` has all the memory it wants. It starts with the module stopped, and `scenario` ends
    /// with a session open. The scenario's own code must not allocate.
    void FailEachAllocationOf(Steps prepare, Steps scenario);

    /// A call that runs out of memory must say so, leave every file whole, and succeed when it is repeated.
    void Insist(FunctionRef<int32_t()> call, std::source_location where = std::source_location::current());

    /// For a scenario whose last steps only lead back to an open camera.
    void EndShortage();

    void Open(const char* name);
    void Close();
    void Snap();
    static void ExpectRamp(const void* buffer, uint32_t number);

    KroInterfaceId interfaceId = 0;
    KroSessionId session = 0;

private:
    using Files = std::map<std::string, std::string>;

    struct Outcome {
        std::string settings;
        Files files;
    };

    static Files ReadFiles();
    void Wipe();
    Outcome Run(Steps prepare, Steps scenario, uint64_t victim);
    void RunAndCompare(Steps prepare, Steps scenario, uint64_t victim);
    void ExpectWholeFiles() const;

    std::optional<FailAllocation> fault_;
    uint64_t firstAllocation_ = 0;
    uint64_t allocations_ = 0;
    Files prepared_;
    Outcome expected_;
};

} // namespace zkvora::test
