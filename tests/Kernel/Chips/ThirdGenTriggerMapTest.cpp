/*
 * Drives and releases routes of the trigger map and checks what reaches the fake bus: the order of
 * route and output enable, the register and code of each route, who may change a route, and which
 * requests are refused. Driving a free destination returns a token, and later changes are checked
 * against it.
 */
#include "Kernel/Chips/ThirdGenTriggerMap.h"

#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/DeviceDouble.h"

#include <gmock/gmock.h>

namespace zkvora::test {
namespace {

using Pin = TriggerPinType;
using Source = ThirdGenTriggerSourceType;
using Writes = std::vector<sim::RegisterWrite>;

class TriggerMap : public DeviceDouble {
protected:
    ThirdGenTriggerMap& Map() { return *board.device->GetChip<ThirdGenTriggerMap>(); }
    Status TakeStatus() { return std::exchange(status, 0); }
};

TEST_F(TriggerMap, OutputIsEnabledAfterItsRouteAndDisabledBeforeIt)
{
    using namespace Registers::ThirdGenFPGA;
    constexpr uint32_t kRoute = FakeBus::kTriggerMap + 0x050;

    // If the output were on before the route was set, or after it was cleared, the wire would
    // briefly carry a signal that nobody asked for. Bit 2 enables the line and bit 18 disables it.
    // An external line belongs to the board, so unit 0 can release what unit 1 drove.
    Map().DriveDest(1, Pin::External, 2, Source::External, 2, true, status);
    Map().RelinquishDest(0, Pin::External, 2, status, true);
    EXPECT_EQ(bus.Writes(), (Writes{{kRoute, 0x80000082},
                                    {TTLOutputEnable::Offset, 0x4},
                                    {TTLOutputEnable::Offset, 0x40000},
                                    {kRoute, 0}}));
}

TEST_F(TriggerMap, EachRouteGoesToItsOwnRegister)
{
    // Some registers and codes depend on the unit: signal 3 of the pattern generator is 0x23 in
    // unit 0 but 0xD3 in unit 1.
    const struct {
        uint32_t unit;
        Pin type;
        uint32_t number;
        Source source;
        uint32_t sourceNumber, routeRegister, code;
    } cases[] = {
        {1, Pin::KOLB, 7, Source::Timing, 1, 0x0D8, 0x01},
        {1, Pin::IsolatedOutput, 2, Source::Timing, 2, 0x098, 0xC2},
        {0, Pin::CameraControl, 3, Source::PatternGenerator, 3, 0x038, 0x23},
        {1, Pin::CameraControl, 0, Source::PatternGenerator, 3, 0x120, 0xD3},
        {1, Pin::Internal, ThirdGenSpecialOuts::StopAcqTrigger, Source::KOLB, 6, 0x110, 0x96},
        {0, Pin::Internal, ThirdGenSpecialOuts::CounterGate_x[3], Source::ScaledEncoder, 1, 0x1F0, 0xB1},
        {1, Pin::Internal, ThirdGenSpecialOuts::CounterGate_x[5], Source::UserCounter, 4, 0x148, 0x14},
    };
    for (const auto& c : cases) {
        Map().DriveDest(c.unit, c.type, c.number, c.source, c.sourceNumber, false, status);
        EXPECT_EQ(bus.Peek(FakeBus::kTriggerMap + c.routeRegister), c.code);
    }
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(TriggerMap, OnlyTheOwnerChangesARoute)
{
    const auto drive = [&] { return Map().DriveDest(0, Pin::KOLB, 0, Source::Timing, 1, false, status); };
    const auto redrive = [&](uint32_t token) {
        return Map().RedriveDest(0, Pin::KOLB, 0, Source::Timing, 0, false, token, status);
    };
    EXPECT_EQ(drive(), 1u);
    EXPECT_EQ(redrive(1), 1u);

    bus.ClearLog();
    EXPECT_EQ(drive(), 0u);
    EXPECT_EQ(TakeStatus(), KRO_ERR_TRIGGER_ROUTING);
    EXPECT_EQ(redrive(2), 0u);
    EXPECT_EQ(TakeStatus(), KRO_ERR_TRIGGER_ROUTING);
    // The unforced release fails for lack of the token. The forced one would work, but it is given
    // the error status and so does nothing.
    Map().RelinquishDest(0, Pin::KOLB, 0, status, false);
    Map().RelinquishDest(0, Pin::KOLB, 0, status, true);
    EXPECT_EQ(TakeStatus(), KRO_ERR_TRIGGER_ROUTING);
    EXPECT_EQ(bus.Writes(), Writes{});

    // Token 0 changes the route without owning it, and gets 0 back.
    EXPECT_EQ(redrive(0), 0u);
    EXPECT_TRUE(Map().IsDestDriven(0, Pin::KOLB, 0, status));
    Map().ClearAllDests(status);
    // The refused drive used up no token, so the next one is 2.
    EXPECT_EQ(drive(), 2u);
}

TEST_F(TriggerMap, UnknownDestinationsAndSourcesAreRefused)
{
    const std::tuple<Pin, uint32_t, Source, uint32_t> cases[] = {
        {Pin::External, 9, Source::Timing, 0},
        {Pin::IsolatedInput, 0, Source::Timing, 0},
        {Pin::Internal, ThirdGenSpecialOuts::LightingStrobe5V, Source::Timing, 0},
        {Pin::External, 0, Source::CameraControl, 0},
        {Pin::External, 0, Source::External, 16},
    };
    for (const auto& [type, number, source, sourceNumber] : cases) {
        Map().DriveDest(0, type, number, source, sourceNumber, false, status);
        // The status is cleared after each case, since a call that is given an error does nothing
        // and would hide the next refusal.
        EXPECT_EQ(TakeStatus(), KRO_ERR_TRIGGER_ROUTING);
    }
    EXPECT_EQ(bus.Writes(), Writes{});
}

} // namespace
} // namespace zkvora::test
