#pragma once

#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/OpenedUnit.h"

namespace zkvora::test {

namespace FPGA = Registers::ThirdGenFPGA;
using Words = std::vector<uint32_t>;

/// The simulated camera, for tests of what a change on a running unit writes to the registers.
class LiveCamera : public OpenedUnit {
protected:
    /// Starts a ring, and then the log of register writes afresh.
    void Start()
    {
        ConfigureRing(2);
        ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
        sim::Camera().ClearLog();
    }

    template <class Register>
    static Words Written()
    {
        return sim::Camera().WritesTo(Register::Offset);
    }

    /// In milliseconds; the register holds one tick less than the period.
    static double FramePeriod()
    {
        return (sim::Camera().Peek(FPGA::TriggerDelayCounterDelay::Offset) + 1.0) * kTick;
    }

    template <class T = uint32_t>
    void ExpectRefused(uint32_t id, const std::type_identity_t<T>& value, Status expected)
    {
        const T before = Get<T>(id);
        sim::Camera().ClearLog();
        EXPECT_EQ(Set<T>(id, value), expected) << value;
        EXPECT_EQ(Get<T>(id), before);
        EXPECT_TRUE(sim::Camera().Writes().empty());
    }

    static constexpr double kTick = 0.00002;
    /// What a frame of the smaller sensor takes beyond its exposure: the ramp-up, a step and a tick.
    static constexpr double kFrameOverhead = 0.156 + 0.0312 + kTick;
    static constexpr double kReadout = 525 * 0.0312;
};

} // namespace zkvora::test
