/*
 * Feeds hand-made interrupt reports and state changes to wait objects and checks when each wait
 * ends and with what status. Satisfied judges a report, StateChanging judges a move between
 * execution states, and LastChance decides from the unit's last buffer whether a failing wait
 * succeeded after all. A wait can remember earlier reports, so the order of calls on one object
 * matters.
 */
#include "User/Interrupt/UMIWaits.h"
#include "support/BoardDouble.h"

namespace zkvora::test {
namespace {

using namespace UMIWaits;
using enum ExecutionState;

class WaitCondition : public OpenedDouble {
protected:
    // Here edges counts the line's transitions and high is its level after them, so (1, false)
    // means that it fell once. The level is bit 5 of state.
    static UserModeInterruptInfo KOLBReport(uint32_t edges, bool high, bool storm = false)
    {
        UserModeInterruptInfo info;
        info.kolbChanged = true;
        info.kolb.state = high ? 1 << kLine : 0;
        info.kolb.edges[kLine] = edges;
        info.kolb.storm[kLine] = storm;
        return info;
    }

    TriggerWait OnKOLB(KRO_SIGNAL_STATE mode) { return {Unit(), TriggerPinType::KOLB, kLine, mode}; }

    static constexpr uint32_t kLine = 5;
};

// The expected values fit a counter of 28 bits: from 0xFFFFFF0 to 5 is 21 steps forward, so buffer
// 5 satisfies that wait. At 0x8000000, half the range, both directions are equally far; there
// Satisfied says no while LastChance says yes.
TEST_F(WaitCondition, BufferNumbersAreComparedAroundTheWrap)
{
    const struct {
        uint32_t wanted, current;
        bool satisfied, rescued;
    } cases[] = {
        {5, 4, false, false},          {5, 5, true, true},          {5, 6, true, true},
        {5, 0xFFFFFF0, false, false},  {0xFFFFFF0, 5, true, true},  {0, 0x8000000, false, true},
        {0, 0xFFFFFFFF, false, false}, {0xFFFFFFFF, 9, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        AICWait acquired(Unit(), BufferNumber(c.wanted));
        TICWait transferred(Unit(), BufferNumber(c.wanted));
        UserModeInterruptInfo info;
        info.acqUnit[0].acquiredNumber = info.acqUnit[0].transferredNumber = BufferNumber(c.current);

        // Only the acquired flag is raised so far, so the transfer wait must stay unsatisfied
        // although its number is already in the report.
        info.acqUnit[0].acquiredChanged = true;
        EXPECT_EQ(acquired.Satisfied(info), c.satisfied);
        EXPECT_FALSE(transferred.Satisfied(info));
        info.acqUnit[0].transferredChanged = true;
        EXPECT_EQ(transferred.Satisfied(info), c.satisfied);

        // LastChance gets no report, so the number has to be in the unit. It can overturn a
        // timeout or a missing buffer, but not a lost initialization.
        Unit().lastBuffer = BufferNumber(c.current);
        EXPECT_EQ(acquired.LastChance(kStatusTimeout), c.rescued);
        EXPECT_EQ(transferred.LastChance(KRO_ERR_BUFFER_NOT_AVAILABLE), c.rescued);
        EXPECT_FALSE(transferred.LastChance(KRO_ERR_NOT_INITIALIZED));
    }
}

// The starting level follows from the edges and the final level: one edge that ends low began
// high, so falling, high and low hold but rising does not. Two edges cover both directions and
// both levels.
TEST_F(WaitCondition, EdgesAndLevelsSatisfyTriggerWaits)
{
    const struct {
        uint32_t edges;
        bool high;
        std::array<bool, 4> risingFallingHighLow;
    } cases[] = {
        {0, false, {false, false, false, true}}, {0, true, {false, false, true, false}},
        {1, false, {false, true, true, true}},   {1, true, {true, false, true, true}},
        {2, false, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        for (KRO_SIGNAL_STATE mode = 0; mode < 4; ++mode) {
            EXPECT_EQ(OnKOLB(mode).Satisfied(KOLBReport(c.edges, c.high)), c.risingFallingHighLow[mode])
                << "case " << &c - cases << ", mode " << mode;
            EXPECT_FALSE(OnKOLB(mode).Satisfied({}));
        }
    }

    // A fresh rising wait refuses (0, true), as the table shows. This one accepts it because the
    // same object has already seen an edge.
    TriggerWait rising = OnKOLB(KRO_SIGNAL_STATE_RISING);
    EXPECT_FALSE(rising.Satisfied(KOLBReport(1, false)));
    EXPECT_TRUE(rising.Satisfied(KOLBReport(0, true))) << "after the wrong edge the level is enough";

    TriggerWait stormy = OnKOLB(KRO_SIGNAL_STATE_RISING);
    EXPECT_TRUE(stormy.Satisfied(KOLBReport(1, true, true)));
    EXPECT_EQ(stormy.GetStatus(), KRO_ERR_TRIGGER_STORM);
}

TEST_F(WaitCondition, StateWaitsFollowTheirMode)
{
    const auto ends = [&](KRO_SIGNAL_STATE mode, ExecutionState from, ExecutionState to) {
        return ExecutionStateWait(Unit(), Running, mode).StateChanging(from, to);
    };
    EXPECT_TRUE(ends(KRO_SIGNAL_STATE_RISING, Initialized, Running));
    EXPECT_TRUE(ends(KRO_SIGNAL_STATE_HIGH, Initialized, Running));
    EXPECT_FALSE(ends(KRO_SIGNAL_STATE_HIGH, Initialized, Validated));
    EXPECT_TRUE(ends(KRO_SIGNAL_STATE_FALLING, Running, Stopped));
    EXPECT_FALSE(ends(KRO_SIGNAL_STATE_FALLING, Initialized, Running));
    EXPECT_TRUE(ends(KRO_SIGNAL_STATE_LOW, Running, Stopped));
    EXPECT_FALSE(ends(KRO_SIGNAL_STATE_LOW, Initialized, Running));
}

TEST_F(WaitCondition, OnlyATransferFromOnboardMemorySurvivesTheStop)
{
    TICWait toHost(Unit(), BufferNumber(0));
    EXPECT_TRUE(toHost.StateChanging(Running, Stopped));
    EXPECT_EQ(toHost.GetStatus(), KRO_ERR_BUFFER_NOT_AVAILABLE);

    // With the frames kept on board, a stop leaves the transfer wait pending and only the drop to
    // Preinitialized ends it. The acquisition wait still ends on the stop.
    OverrideAttribute(Unit(), KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, 0);
    TICWait onboard(Unit(), BufferNumber(0));
    EXPECT_FALSE(onboard.StateChanging(Running, Stopped));
    EXPECT_TRUE(onboard.StateChanging(Running, Preinitialized));
    EXPECT_EQ(onboard.GetStatus(), KRO_ERR_NOT_INITIALIZED);
    EXPECT_TRUE(AICWait(Unit(), BufferNumber(0)).StateChanging(Running, Stopped));
}

TEST_F(WaitCondition, AnErrorOutranksAnEngineStopButNotAFrame)
{
    UserModeInterruptInfo info;
    auto& data = info.acqUnit[0];
    data.frameStart = data.acquisitionEngineStopped = true;
    data.errors[static_cast<size_t>(AcquisitionError::FifoOverflow)] = true;

    FrameStartWait frame(Unit());
    AcquisitionEngineStoppedWait engine(Unit());
    // Satisfied has to run before GetStatus because it settles the status. Both waits get the same
    // report, yet only the engine wait turns the overflow into its result.
    EXPECT_TRUE(frame.Satisfied(info) && engine.Satisfied(info));
    EXPECT_EQ(frame.GetStatus(), KRO_SUCCESS);
    EXPECT_EQ(engine.GetStatus(), KRO_ERR_FIFO_OVERFLOW);
}

} // namespace
} // namespace zkvora::test
