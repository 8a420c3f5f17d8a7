/*
 * Builds lists of trigger settings and follows them through the stages of AcquisitionTriggerList:
 * Set, Validate, the conversion to kernel records, and the routing in ConfigureBoard. Each stage
 * refuses other things, so a setting that Set accepts may still fail later. Routes and the pattern
 * generator's gate are read back from the opened board, and they have to go when their trigger or
 * list does.
 */
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"
#include "User/TriggerDrive/SignalConversion.h"
#include "support/OpenedFrameGrabber.h"

#include <cmath>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenTriggerMap;
using namespace RouteSource;
using enum TriggerPinType;
using enum TriggerAction;

constexpr TriggerAction kBuffer = TriggerAction::Buffer;
constexpr TriggerAction kBufferList = TriggerAction::BufferList;
constexpr Polarity kHigh = Polarity::ActiveHigh;
constexpr TriggerDelayUnits kCounts = TriggerDelayUnits::ScaledEncoder;

class Triggers : public OpenedFrameGrabber {
protected:
    using Settings = std::vector<TriggerSettings>;

    // `Kind` picks the board family whose rules the list applies. Each Set must succeed here, so a
    // test of a setting that Set refuses calls Set on a finished list instead.
    template <class Kind = AcquisitionTriggerThirdGen>
    std::unique_ptr<AcquisitionTriggerList> ListOf(const Settings& triggers)
    {
        auto list = std::make_unique<AcquisitionTriggerList>(Unit(), std::make_unique<Kind>(Unit()), status);
        for (const TriggerSettings& trigger : triggers)
            list->Set(trigger, status);
        EXPECT_EQ(status, KRO_SUCCESS);
        return list;
    }

    template <class Kind = AcquisitionTriggerThirdGen>
    Status Validate(const TriggerSettings& trigger)
    {
        // Only the status of Validate is returned; a failure while the list is built lands in the
        // fixture's `status` and fails the expectation in `ListOf`.
        return StatusOf([&](Status& s) { ListOf<Kind>({trigger})->Validate(s); });
    }

    // The routes last as long as the list, so a caller that wants to read them has to keep it.
    Status Configure(AcquisitionTriggerList& list)
    {
        return StatusOf([&](Status& s) { list.ConfigureBoard(Unit().GetDeviceHandle(), s); });
    }

    Status status = 0;
};

TEST_F(Triggers, ValidationKnowsTheBoardsLinesAndDelays)
{
    const struct {
        TriggerSettings trigger;
        Status thirdGen, smartCamera;
    } cases[] = {
        {{KOLB, 6, kBuffer, kHigh, 2.5}, KRO_SUCCESS, KRO_SUCCESS},
        {{Software, 0, kBuffer, kHigh, 3, kCounts}, KRO_SUCCESS, KRO_SUCCESS},
        {{External, 0, StartOfAcquisition}, KRO_SUCCESS, KRO_ERR_INVALID_TRIGGER_ACTION},
        {{KOLB, 7, kBuffer}, KRO_ERR_INVALID_TRIGGER_LINE, KRO_ERR_INVALID_TRIGGER_LINE},
        {{Software, 1, kBuffer}, KRO_ERR_INVALID_TRIGGER_LINE, KRO_ERR_INVALID_TRIGGER_LINE},
        {{External, 0, kBufferList, kHigh, 1}, KRO_ERR_INVALID_TRIGGER_DELAY, KRO_ERR_INVALID_TRIGGER_DELAY},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Validate(c.trigger), c.thirdGen) << &c - cases;
        EXPECT_EQ(Validate<AcquisitionTriggerMorvale>(c.trigger), c.smartCamera) << &c - cases;
    }
    EXPECT_EQ(Validate({External, 0, kBuffer, kHigh, -1}), KRO_ERR_INVALID_TRIGGER_DELAY);
    // NAN compares false with every bound, so a plain range check would not necessarily catch it.
    EXPECT_EQ(Validate({External, 0, kBuffer, kHigh, NAN}), KRO_ERR_INVALID_TRIGGER_DELAY);
    EXPECT_EQ(Validate({External, 0, kBuffer, kHigh, 1, TriggerDelayUnits{3}}),
              KRO_ERR_INVALID_TRIGGER_DELAY);

    OverrideAttribute(Unit(), KRO_ATTR_LINESCAN, 1);
    EXPECT_EQ(Validate({External, 0, EndOfAcquisition}), KRO_ERR_INVALID_TRIGGER_ACTION);
    // The delay in encoder counts has nothing to count once the unit has lost its encoder.
    Board().GetEncoderManager().DetachAcqUnit(0, status);
    EXPECT_EQ(Validate({External, 0, kBuffer, kHigh, 3, kCounts}), KRO_ERR_NO_ENCODER);
}

TEST_F(Triggers, DelaysReachTheKernelAsCounts)
{
    // At 50 MHz, 1 ms is 50'000 ticks, and 1e9 ms would be 5e13, which is capped at the largest
    // 32-bit count. Encoder counts are cut, not rounded: 3.9 gives 3. A delay of 0.4 gives 0, and
    // without a delay the clock is the timebase instead of the encoder.
    const struct {
        double delay;
        TriggerDelayUnits units;
        uint32_t count;
        CounterClock clock;
    } cases[] = {
        {1.0, TriggerDelayUnits::Milliseconds, 50'000, CounterClock::Timebase50MHz},
        {1e9, TriggerDelayUnits::Milliseconds, 0xFFFFFFFF, CounterClock::Timebase50MHz},
        {3.9, kCounts, 3, CounterClock::ScaledEncoder},
        {0.4, kCounts, 0, CounterClock::Timebase50MHz},
    };
    OverrideAttribute(Unit(), KRO_ATTR_NUM_POST_TRIGGER_BUFFERS, 9);
    // One record for each of the two triggers below, in the order in which they were set. The
    // block has to outlive `data`, which refers to it.
    const auto block = MemBlock<TriggerConfiguration>::Allocate(2, status);
    AcquisitionData data;
    data.triggerConfigs = block.Reference();

    for (const auto& c : cases) {
        ListOf({{KOLB, 4, EndOfAcquisition}, {External, 1, kBuffer, kHigh, c.delay, c.units}})
            ->GetAcquisitionData(data, status);
        EXPECT_EQ(block.Elements()[0].number, 4u);
        EXPECT_EQ(block.Elements()[0].postTriggerBuffers, 9u);
        EXPECT_EQ(block.Elements()[1].delayCount, c.count);
        EXPECT_EQ(block.Elements()[1].delayClock, c.clock);
    }
}

TEST_F(Triggers, SetReplacesOnlyTheFirstTriggerWithItsActionOrLine)
{
    const TriggerSettings start{External, 0, StartOfAcquisition};
    const TriggerSettings buffer{IsolatedInput, 1, kBuffer};
    const TriggerSettings both{IsolatedInput, 1, StartOfAcquisition};
    const TriggerSettings sameLine{External, 0, kBufferList};
    // `sameLine` shares line External 0 with `start`, which is taken out; the new trigger goes to
    // the end, not into the gap.
    EXPECT_EQ(ListOf({start, buffer, sameLine})->GetAll(), (Settings{buffer, sameLine}));

    // `both` matches `start` by its action and `buffer` by its line, but just the first match,
    // `start`, gives way.
    const auto list = ListOf({start, buffer, both});
    EXPECT_EQ(list->GetAll(), (Settings{buffer, both}));
    for (const TriggerAction action : {None, TriggerAction{5}})
        EXPECT_EQ(StatusOf([&](Status& s) {
                      list->Set({KOLB, 0, action}, s);
                  }),
                  KRO_ERR_INVALID_TRIGGER_ACTION);

    // No trigger is on External 1, so this changes nothing. The next call matches `buffer` and
    // `both`, and again takes the first.
    list->Remove(External, 1);
    list->Remove(IsolatedInput, 1);
    EXPECT_EQ(list->Get(StartOfAcquisition), both);
    EXPECT_FALSE(list->HasAction(kBuffer));
}

TEST_F(Triggers, EachActionIsRoutedToItsInputUntilItsTriggerGoes)
{
    // In this mode Buffer and BufferList have routes of their own, so a list may hold both.
    OverrideAttribute(Unit(), KRO_ATTR_VHA_MODE, 1);
    auto list = ListOf({{External, 3, StartOfAcquisition},
                        {KOLB, 2, kBufferList, Polarity::ActiveLow},
                        {IsolatedInput, 1, kBuffer},
                        {KOLB, 6, EndOfAcquisition}});
    ASSERT_EQ(Configure(*list), KRO_SUCCESS);
    EXPECT_EQ(RouteOf(StartAcqTrigger::AcqUnit0_Offset), kExternal0 + 3);
    EXPECT_EQ(RouteOf(BufferAndBufListTrigger::AcqUnit0_Offset), (kKOLB0 + 2) | kInverted);
    EXPECT_EQ(RouteOf(ItemPresence::AcqUnit0_Offset), kIsoIn0 + 1);
    EXPECT_EQ(RouteOf(StopAcqTrigger::AcqUnit0_Offset), kKOLB0 + 6);

    // The mode changes while the routes stand. The release must clear the routes that were made,
    // not those that the present mode would choose, or ItemPresence would keep its source.
    OverrideAttribute(Unit(), KRO_ATTR_VHA_MODE, 0);
    list.reset();
    EXPECT_EQ(RouteOf(StartAcqTrigger::AcqUnit0_Offset), 0u);
    EXPECT_EQ(RouteOf(ItemPresence::AcqUnit0_Offset), 0u);
}

TEST_F(Triggers, AFailedRouteReleasesTheOnesBeforeIt)
{
    // Buffer has no separate route here and meets the one that BufferList has just taken. The
    // error must not leave that first route behind.
    const auto list = ListOf({{External, 0, kBufferList}, {External, 1, kBuffer}});
    EXPECT_EQ(Configure(*list), KRO_ERR_TRIGGER_ROUTING);
    EXPECT_EQ(RouteOf(BufferAndBufListTrigger::AcqUnit0_Offset), 0u);

    for (const TriggerPinType unroutable : {IsolatedOutput, Software})
        EXPECT_EQ(Configure(*ListOf({{unroutable, 0, kBuffer}})), KRO_ERR_INVALID_TRIGGER_LINE);
}

TEST_F(Triggers, GateThePatternGeneratorWhileCaptureFollowsIt)
{
    OverrideAttribute(Unit(), KRO_ATTR_CAPTURE_FOLLOWS_PG, 1);
    OverrideAttribute(Unit(), KRO_ATTR_PG_GATE, 0);
    OverrideAttribute(Unit(), KRO_ATTR_PG_GATE_POLARITY, 0);
    const auto gate = [&] { return std::pair(Get(KRO_ATTR_PG_GATE), Get(KRO_ATTR_PG_GATE_POLARITY)); };

    const auto list = ListOf({{KOLB, 6, kBuffer, Polarity::ActiveLow}});
    // While capture follows the generator, Set itself refuses a trigger that cannot gate it;
    // otherwise KOLB 7 would pass Set and fail in Validate. The gate of the earlier trigger must
    // survive both refusals.
    for (const TriggerSettings& gateless : Settings{{Software, 0, kBuffer}, {KOLB, 7, kBuffer}})
        EXPECT_EQ(StatusOf([&](Status& s) { list->Set(gateless, s); }), KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_EQ(gate(), std::pair(0x8E06u, 1u));

    list->RemoveAll();
    EXPECT_EQ(gate(), std::pair(kPGGateNone, 0u));

    // With line scan on, a buffer trigger is accepted but leaves the gate alone.
    OverrideAttribute(Unit(), KRO_ATTR_LINESCAN, 1);
    list->Set({External, 1, kBuffer}, status);
    EXPECT_EQ(gate(), std::pair(kPGGateNone, 0u));
}

} // namespace
} // namespace zkvora::test
