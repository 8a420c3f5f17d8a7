#include "Kernel/Units/Interrupt/InterruptUnit.h"

#include "Shared/Registers/ThirdGenFPGA.h"
#include "support/DeviceDouble.h"
#include "support/KernelAcquisition.h"

#include <gmock/gmock.h>

#include <map>

namespace zkvora::test {
namespace {

using namespace Registers::ThirdGenFPGA;
using testing::ElementsAre;

class Interrupts : public DeviceDouble {
protected:
    void Raise(uint32_t unit, uint32_t causes)
    {
        bus.Poke(InUnit(unit, IntStatus::Offset), causes);
        EXPECT_EQ(bus.RaiseInterrupt(), tBusInterruptStatusCode::Handled);
    }

    UserModeInterruptInfo Fetch(bool clear = true)
    {
        UserModeInterruptInfo info;
        Kernel::GetUserModeInterrupt(device, clear, info, status);
        return info;
    }

    std::vector<uint32_t> Strobes(uint32_t unit) { return bus.WritesTo(InUnit(unit, IntEnable::Offset)); }
};

TEST_F(Interrupts, SourceIsSwitchedByItsFirstAndLastUser)
{
    Kernel::EnableFrameStartInterrupt(device, 1, 77, status);
    Kernel::EnableFrameStartInterrupt(device, 1, 0, status);
    Kernel::ReleaseFrameStartInterrupt(device, 1, status);
    EXPECT_THAT(Strobes(1), ElementsAre(0x1000));
    Kernel::ReleaseFrameStartInterrupt(device, 1, status);
    Kernel::ReleaseFrameStartInterrupt(device, 1, status);
    EXPECT_THAT(Strobes(1), ElementsAre(0x1000, 0x2000));
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Interrupts, ReleasingTheDeviceSwitchesEverySourceOffOnce)
{
    for (int users = 0; users < 3; ++users) {
        Kernel::EnableTrigChangedInterrupt(device, TriggerPinType::External, 8, 0, status);
        Kernel::EnableTrigChangedInterrupt(device, TriggerPinType::KOLB, 7, 0, status);
        Kernel::EnableTrigChangedInterrupt(device, TriggerPinType::IsolatedInput, 1, 0, status);
        Kernel::EnableTrigChangedInterrupt(device, TriggerPinType::IsolatedOutput, 2, 0, status);
    }
    Kernel::ReleaseDevice(device, status);
    EXPECT_THAT(bus.WritesTo(TTLIntEnable::Offset), ElementsAre(0x100, 0x1000000));
    EXPECT_THAT(bus.WritesTo(KOLBIntEnable::Offset), ElementsAre(0x80, 0x8000));
    EXPECT_THAT(bus.WritesTo(IsoIntEnable::Offset), ElementsAre(0x2, 0x40000, 0x200, 0x4000000));
    EXPECT_EQ(Strobes(0).back(), 0x22A2AAu);
    EXPECT_EQ(Strobes(1).back(), 0x2022AAu);

    FindDevice(board.serialNumber, GetDeviceMode::Take, status);
    EXPECT_EQ(Strobes(0).back(), 0x10001u);
    EXPECT_EQ(Strobes(1).back(), 0x1u);
}

TEST_F(Interrupts, LinesAndUnitsBeyondTheHardwareAreRefused)
{
    InterruptUnit& unit = *board.device->GetUnit<InterruptUnit>();
    const std::pair<TriggerPinType, uint32_t> lines[] = {
        {TriggerPinType::External, 9}, {TriggerPinType::Software, 0}, {TriggerPinType{7}, 0}};
    for (const auto& [type, line] : lines) {
        unit.EnableTrigChangedCounted(type, line, 0, status);
        EXPECT_EQ(std::exchange(status, 0), KRO_ERR_INVALID_TRIGGER_LINE);
    }
    unit.ReleaseFrameStartInterrupt(2, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_TRIGGER_LINE);
    EXPECT_TRUE(bus.Writes().empty());
}

TEST_F(Interrupts, CallerWaitsOnlyForABufferThatIsStillToCome)
{
    AcquisitionRecords records;
    std::array<uint32_t, 2> count{};
    records.configuration.transferCountBlock = {.size = sizeof count, .kernelPointer = count.data()};
    records.Configure(device, 0, status);

    const struct {
        uint32_t transferred;
        BufferNumber awaited;
        bool waits;
    } cases[] = {
        {8, BufferNumber(7), false},          {8, BufferNumber(8), true},
        {0x0FFFFFFF, BufferNumber(1), true},  {6, BufferNumber(0x08000005), true},
        {6, BufferNumber(0x08000006), false}, {0, BufferNumber(0), true},
        {0, BufferNumber::None(), false},     {4, BufferNumber::None(), false},
        {4, BufferNumber::Latest(), false},   {0, BufferNumber::Oldest(), true},
        {4, BufferNumber::Next(), true},
    };
    InterruptUnit& unit = *board.device->GetUnit<InterruptUnit>();
    for (const auto& [transferred, awaited, waits] : cases) {
        count[0] = transferred;
        EXPECT_EQ(unit.EnableTICChangedInterrupt(0, awaited, 0, status), waits)
            << transferred << ' ' << awaited.Value();
        if (waits) {
            EXPECT_EQ(unit.ReleaseTICChangedInterrupt(0, status), 0u);
        }
    }
    Kernel::UnconfigureBoard(device, 0, status);
}

TEST_F(Interrupts, ErrorIsSwitchedOffAndReportedWithTheStopOfItsUnit)
{
    const struct {
        uint32_t cause;
        std::vector<uint32_t> strobes;
        Status error;
    } cases[] = {
        {0x40, {0x80}, KRO_ERR_FIFO_OVERFLOW},
        {0x100000, {0x200000}, KRO_ERR_CLOCK_LOST},
        {0x400, {}, KRO_ERR_LIGHTING_SHORT_CIRCUIT},
        {0x1000000, {0x2000000}, KRO_ERR_LIGHTING_FAULT},
        {0x400000, {0x800000}, KRO_ERR_POCL_FUSE_BLOWN},
        {0x400040, {0x80, 0x800000}, KRO_ERR_FIFO_OVERFLOW},
        {0x200, {}, KRO_SUCCESS},
    };
    for (const auto& [cause, strobes, error] : cases) {
        bus.ClearLog();
        Raise(1, cause);
        const UserModeInterruptInfo info = Fetch();
        EXPECT_EQ(Strobes(1), strobes);
        EXPECT_EQ(info.GetHighestPriorityAcquisitionError(1), error);
        EXPECT_TRUE(info.acqUnit[1].acquisitionEngineStopped);
        EXPECT_FALSE(info.acqUnit[1].primaryEngineStopped || info.acqUnit[0].acquisitionEngineStopped);
    }
}

TEST_F(Interrupts, BoardFaultStopsEveryUnit)
{
    Raise(0, IntStatus::BoardFault);
    const UserModeInterruptInfo info = Fetch();
    EXPECT_EQ(info.GetHighestPriorityAcquisitionError(0), KRO_ERR_OVERHEATED);
    EXPECT_EQ(info.GetHighestPriorityAcquisitionError(1), KRO_ERR_OVERHEATED);
    // Without the stop, a caller who waits for a buffer would wait out its whole time-out.
    EXPECT_TRUE(info.acqUnit[0].acquisitionEngineStopped);
    EXPECT_TRUE(info.acqUnit[1].acquisitionEngineStopped);
}

TEST_F(Interrupts, SerialCauseReachesThePortAndAStrangersInterruptNobody)
{
    EXPECT_EQ(bus.RaiseInterrupt(), tBusInterruptStatusCode::NotMine);
    Raise(1, IntStatus::Serial);
    EXPECT_THAT(board.serialLog, ElementsAre("PrimaryISR", "SecondaryISR"));
}

TEST_F(Interrupts, EdgesAddUpUntilTheyAreFetchedWithClear)
{
    bus.Poke(TTLIntStatus::Offset, 0x0100'0101);
    bus.Poke(IsoIntStatus::Offset, 0x0400'0000);
    bus.Poke(IsoStatus::Offset, 0x4'0000);
    Raise(0, IntStatus::TriggerLines | IntStatus::FrameStart);
    Raise(0, IntStatus::TriggerLines);

    for (const bool clear : {false, true}) {
        const UserModeInterruptInfo info = Fetch(clear);
        EXPECT_EQ(info.GetLine(TriggerPinType::External, 0).edges, 2u);
        EXPECT_EQ(info.GetLine(TriggerPinType::External, 8).edges, 4u);
        EXPECT_EQ(info.GetLine(TriggerPinType::IsolatedOutput, 2).edges, 2u);
        EXPECT_TRUE(info.GetLine(TriggerPinType::IsolatedOutput, 2).high);
        EXPECT_EQ(info.GetLine(TriggerPinType::IsolatedInput, 2).edges, 0u);
        EXPECT_FALSE(info.kolbChanged);
        EXPECT_TRUE(info.acqUnit[0].frameStart);
    }
    EXPECT_FALSE(Fetch().extTrigChanged);
}

TEST_F(Interrupts, EachLineHasTwoEventBitsOfItsOwn)
{
    const struct {
        TriggerPinType type;
        uint32_t lines;
        uint32_t statusRegister;
        uint32_t lowerShift;
        uint32_t upperShift;
    } sources[] = {
        {TriggerPinType::External, 9, TTLIntStatus::Offset, 0, 16},
        {TriggerPinType::KOLB, 8, KOLBIntStatus::Offset, 0, 8},
        {TriggerPinType::IsolatedInput, 3, IsoIntStatus::Offset, 0, 8},
        {TriggerPinType::IsolatedOutput, 3, IsoIntStatus::Offset, 16, 24},
    };
    std::map<uint32_t, uint32_t> statuses;
    for (const auto& source : sources) {
        for (uint32_t line = 0; line < source.lines; ++line)
            statuses[source.statusRegister] |=
                1u << (line + source.lowerShift) | 1u << (line + source.upperShift);
    }
    for (const auto& [offset, value] : statuses)
        bus.Poke(offset, value);
    Raise(0, IntStatus::TriggerLines);

    const UserModeInterruptInfo info = Fetch();
    for (const auto& source : sources) {
        for (uint32_t line = 0; line < source.lines; ++line)
            EXPECT_EQ(info.GetLine(source.type, line).edges, 2u) << int(source.type) << ' ' << line;
    }
}

TEST_F(Interrupts, UserEventIsSetOnlyWhileEnabled)
{
    const AutoResetEvent event;
    Raise(0, IntStatus::FrameStart);
    Kernel::EnableUserModeInterrupt(device, event.GetKernelToken(status), status);
    EXPECT_FALSE(Fetch().acqUnit[0].frameStart);

    Status refused = 0;
    Kernel::EnableUserModeInterrupt(device, {}, refused);
    EXPECT_TRUE(IsError(refused));
    Raise(0, IntStatus::FrameStart);
    EXPECT_TRUE(event.Wait(0));

    Kernel::DisableUserModeInterrupt(device, status);
    Raise(1, IntStatus::FrameStart);
    EXPECT_FALSE(event.Wait(0));
    EXPECT_TRUE(Fetch().acqUnit[1].frameStart);
}

} // namespace
} // namespace zkvora::test
