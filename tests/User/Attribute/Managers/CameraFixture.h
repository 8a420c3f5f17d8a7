#pragma once

#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/OpenedUnit.h"

#include <vector>

namespace zkvora::test {

/// The unit of the simulated 640 x 480 camera, for tests that follow a setting down to its register.
class CameraFixture : public OpenedUnit {
protected:
    using Values = std::vector<uint32_t>;

    /// Starts a ring, and forgets the register writes that this took.
    void Acquire()
    {
        ConfigureRing(2);
        ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
        sim::Camera().ClearLog();
    }

    template <class Register>
    static Values WritesTo()
    {
        return sim::Camera().WritesTo(Register::Offset);
    }

    /// The programmed frame period in milliseconds. The counter holds one 20 ns tick less.
    static double FramePeriod()
    {
        return (sim::Camera().Peek(Registers::ThirdGenFPGA::TriggerDelayCounterDelay::Offset) + 1.0) * kTick;
    }

    static constexpr double kTick = 0.00002;
    static constexpr double kStep = 0.0312;
    static constexpr double kRampUp = 0.156;
    /// What a frame takes beyond its exposure.
    static constexpr double kOverhead = kRampUp + kStep + kTick;
};

} // namespace zkvora::test
