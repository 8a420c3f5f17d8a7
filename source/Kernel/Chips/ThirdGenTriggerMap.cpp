/*
 * Keeps a table of the places a trigger signal can be sent to and writes the route registers that
 * connect them to their sources. The constructor fills the table from the device's traits and an
 * FPGA register, then sorts it; afterwards only an entry's driven mark and owner token change.
 * Driving and redriving look the entry up, turn the source into a code and end in AssignDest,
 * while releasing ends in ClearDestInternal. Errors travel in the status, which is tested before
 * the hardware is touched. The FPGA chip must outlive this one, because the destructor still
 * switches outputs off through it.
 */
#include "Kernel/Chips/ThirdGenTriggerMap.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"

#include <algorithm>

namespace zkvora {

namespace Fpga = Registers::ThirdGenFPGA;
using namespace Registers::ThirdGenTriggerMap;

namespace {

// The code of source 0 of each source type, for each acquisition unit.
constexpr std::array<std::array<uint32_t, kMaxAcqUnits>, 10> kFirstSourceCodes = {{
    {0x00, 0xC0}, // Timing
    {0x10, 0x10}, // UserCounter
    {0x20, 0xD0}, // PatternGenerator
    {0x30, 0x30}, // AuxiliaryA
    {0x70, 0x70}, // AuxiliaryB
    {0x80, 0x80}, // External
    {0x90, 0x90}, // KOLB
    {0xA0, 0xA0}, // IsolatedInput
    {0xE0, 0xE0}, // AuxiliaryC
    {0xB0, 0xB0}, // ScaledEncoder
}};

// A larger number would run into the codes of the next type.
constexpr uint32_t SourceCount(ThirdGenTriggerSourceType type)
{
    // AuxiliaryA runs from 0x30 to 0x6F, just below AuxiliaryB at 0x70. Its number 0x3F gives
    // 0x6F, and GetSource refuses 0x40.
    return type == ThirdGenTriggerSourceType::AuxiliaryA ? 0x40 : 0x10;
}

constexpr bool IsSmartCamera(const DeviceTraits& traits)
{
    // The low byte is free: 0x9612 gives 0x9600 and matches, 0x9712 gives 0x9700 and does not.
    return (traits.productNumber & 0xFF00) == 0x9600;
}

} // namespace

ThirdGenTriggerMap::ThirdGenTriggerMap(VORADeviceThirdGen* device, Status& status)
    : Chip(device, 0, device->GetThirdGenFPGAWindowOffset() + WindowOffset, WindowSize, status),
      fpga_(device->GetChip<ThirdGenFPGA>())
{
    if (!fpga_)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    // After an error the table stays empty, so later look-ups fail and the destructor has nothing
    // to clear. AddInternalDests reads through fpga_, so a null pointer must not get past this
    // point.
    if (IsError(status))
        return;
    AddOutputDests();
    // Must come second, because it ends by sorting the whole table.
    AddInternalDests();
}

ThirdGenTriggerMap::~ThirdGenTriggerMap()
{
    Status ignored = 0;
    ClearAllDests(ignored);
}

void ThirdGenTriggerMap::AddLineDests(uint32_t count, Dest line0)
{
    for (uint32_t line = 0; line < count; ++line) {
        // The reference holds only until the next emplace_back, which may move the elements.
        Dest& dest = dests_.emplace_back(line0);
        dest.number = line;
        dest.routeRegister += line * LineStride;
        if (dest.outputEnable)
            dest.outputEnable->driver = dest.outputEnable->driver.ForLine(line);
    }
}

void ThirdGenTriggerMap::AddOutputDests()
{
    using namespace ThirdGenTimingSignals;
    using KOLBEnable = Fpga::KOLBAndControlLineOutputEnable;
    const DeviceTraits& traits = GetDevice().GetTraits();

    // Board lines are entered once, under kEveryUnit, so a line driven for one acquisition unit is
    // taken for the others too.
    AddLineDests(std::min(traits.externalTriggerLines, kMaxExternalLines),
                 {kEveryUnit, TriggerPinType::External, 0, TTLOut0To8Start::Offset, Low,
                  OutputEnable{Fpga::TTLOutputEnable::Offset, Fpga::TTLOutputEnable::Line0}});
    AddLineDests(std::min(traits.kolbLines, kMaxKOLBLines),
                 {kEveryUnit, TriggerPinType::KOLB, 0, KOLBOut0To7Start::Offset, Low,
                  OutputEnable{KOLBEnable::Offset, KOLBEnable::KOLBLine0}});
    // Control lines belong to one acquisition unit, so each unit gets its own set. They idle High
    // and have no output enable, so clearing one only rewrites its route.
    for (uint32_t unit = 0; unit < std::min(traits.acqUnitCount, kMaxAcqUnits); ++unit) {
        AddLineDests(kCameraControlLines, {unit, TriggerPinType::CameraControl, 0,
                                           ControlOut0To3Start::AcqUnitx_Offset[unit], High});
    }
    AddLineDests(std::min(traits.isolatedOutputs, kMaxIsolatedLines),
                 {kEveryUnit, TriggerPinType::IsolatedOutput, 0, IsoOut0To3Start::Offset});
}

void ThirdGenTriggerMap::AddInternalDests()
{
    namespace Outs = ThirdGenSpecialOuts;
    using Counts = Fpga::NumUserCountersAndEncoders;
    const DeviceTraits& traits = GetDevice().GetTraits();
    const auto add = [this](uint32_t unit, uint32_t number, uint32_t routeRegister) {
        dests_.push_back({unit, TriggerPinType::Internal, number, routeRegister});
    };

    for (uint32_t unit = 0; unit < std::min(traits.acqUnitCount, kMaxAcqUnits); ++unit) {
        add(unit, Outs::StartAcqTrigger, StartAcqTrigger::AcqUnitx_Offset[unit]);
        add(unit, Outs::BufferAndBufListTrigger, BufferAndBufListTrigger::AcqUnitx_Offset[unit]);
        add(unit, Outs::StopAcqTrigger, StopAcqTrigger::AcqUnitx_Offset[unit]);
        add(unit, Outs::ItemPresence, ItemPresence::AcqUnitx_Offset[unit]);
        add(unit, Outs::StartPG, StartPG::AcqUnitx_Offset[unit]);
    }

    // The number of counters comes from the hardware, so it is capped by the size of the gate
    // table that the loop indexes.
    const uint32_t counters = Counts::UserCounters.Get(fpga_->ReadQuietly(Counts::Offset));
    for (size_t gate = 0; gate < std::min<size_t>(counters, Outs::CounterGate_x.size()); ++gate)
        add(kEveryUnit, Outs::CounterGate_x[gate], CounterGate::Gatex_Offset[gate]);

    if (IsSmartCamera(traits)) {
        add(0, Outs::TriggerDelayCounterGate, TriggerDelayCounterGate::Offset);
        add(0, Outs::LightingStrobe5V, LightingStrobe5V::Offset);
        add(0, Outs::LightingStrobe24V, LightingStrobe24V::Offset);
    }

    // Routes are cleared in table order: the board's first, then each unit's.
    std::ranges::sort(dests_, {}, [](const Dest& dest) {
        // False sorts before true, which puts the board's entries first although kEveryUnit is the
        // largest unit number. Nothing is added after this, so the pointers that FindDest returns
        // stay valid.
        return std::tuple(dest.unit != kEveryUnit, dest.unit, dest.type, dest.number);
    });
}

uint32_t ThirdGenTriggerMap::GetSource(uint32_t unit, ThirdGenTriggerSourceType type, uint32_t number,
                                       Status& status)
{
    const auto row = static_cast<uint32_t>(type);
    if (row >= kFirstSourceCodes.size() || number >= SourceCount(type))
        SetError(status, KRO_ERR_TRIGGER_ROUTING);
    // The 0 returned here is also the code of Timing number 0, so callers must go by the status
    // and not by the result.
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return 0;

    // The constant levels have the same code for both units: Timing 0 on unit 1 gives 0, not 0xC0.
    // PatternGenerator 3 on unit 1 gives 0xD0 + 3 = 0xD3.
    const bool constantLevel =
        type == ThirdGenTriggerSourceType::Timing && number <= ThirdGenTimingSignals::High;
    return constantLevel ? number : kFirstSourceCodes[row][unit] + number;
}

ThirdGenTriggerMap::Dest* ThirdGenTriggerMap::FindDest(uint32_t unit, TriggerPinType type, uint32_t number,
                                                       Status& status)
{
    if (IsError(status))
        return nullptr;
    for (Dest& dest : dests_) {
        // A board entry matches whatever unit is given. The unit still matters to the callers that
        // drive it, because GetSource picks the source code by it.
        if (dest.type == type && dest.number == number && (dest.unit == kEveryUnit || dest.unit == unit))
            return &dest;
    }
    SetError(status, KRO_ERR_TRIGGER_ROUTING);
    return nullptr;
}

bool ThirdGenTriggerMap::IsDestDriven(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                                      Status& status)
{
    const Dest* dest = FindDest(unit, destType, destNumber, status);
    return dest && dest->driven;
}

uint32_t ThirdGenTriggerMap::DriveDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                                       ThirdGenTriggerSourceType sourceType, uint32_t sourceNumber,
                                       bool invert, Status& status)
{
    Dest* dest = FindDest(unit, destType, destNumber, status);
    if (dest && dest->driven)
        SetError(status, KRO_ERR_TRIGGER_ROUTING);
    const uint32_t source = GetSource(unit, sourceType, sourceNumber, status);
    if (!dest || IsError(status))
        return 0;

    AssignDest(*dest, source, invert);
    // Tokens count up from 1, since 0 marks an entry without an owner.
    dest->ownerToken = nextOwnerToken_++;
    return dest->ownerToken;
}

uint32_t ThirdGenTriggerMap::RedriveDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                                         ThirdGenTriggerSourceType sourceType, uint32_t sourceNumber,
                                         bool invert, uint32_t ownerToken, Status& status)
{
    Dest* dest = FindDest(unit, destType, destNumber, status);
    // A release resets the token to 0, so an old token fails here. A destination taken with token
    // 0 stays open to further redrives with 0, but DriveDest refuses it as driven.
    if (dest && dest->ownerToken != ownerToken)
        SetError(status, KRO_ERR_TRIGGER_ROUTING);
    const uint32_t source = GetSource(unit, sourceType, sourceNumber, status);
    if (!dest || IsError(status))
        return 0;

    AssignDest(*dest, source, invert);
    return ownerToken;
}

// Each level is a redrive, so the token is checked both times and the destination stays owned. If
// the first redrive fails, the error in the status stops the second. With `invert` the falling
// edge comes first.
void ThirdGenTriggerMap::PulseDest(uint32_t unit, uint32_t destNumber, bool invert, uint32_t ownerToken,
                                   Status& status)
{
    for (const uint32_t level : {ThirdGenTimingSignals::High, ThirdGenTimingSignals::Low}) {
        RedriveDest(unit, TriggerPinType::Internal, destNumber, ThirdGenTriggerSourceType::Timing, level,
                    invert, ownerToken, status);
    }
}

void ThirdGenTriggerMap::RelinquishDest(uint32_t unit, TriggerPinType destType, uint32_t destNumber,
                                        Status& status, bool clear)
{
    Dest* dest = FindDest(unit, destType, destNumber, status);
    // FindDest also gives null when the status already holds an error, so a caller that cleans up
    // after a failure needs a fresh status, or the destination stays driven.
    if (dest && dest->driven)
        ClearDestInternal(*dest, clear);
    else
        SetError(status, KRO_ERR_TRIGGER_ROUTING);
}

void ThirdGenTriggerMap::ClearAllDests(Status&)
{
    // Walks the table directly, because FindDest gives up on a status with an error. Entries
    // released without `clear` are no longer driven, so their routes stay as they are.
    for (Dest& dest : dests_) {
        if (dest.driven)
            ClearDestInternal(dest, true);
    }
}

// An output is switched on after its route is set and off before that is cleared, so that it never carries a
// signal that nobody asked for. The reads keep the writes to the two windows in that order.
void ThirdGenTriggerMap::AssignDest(Dest& dest, uint32_t sourceCode, bool invert)
{
    WriteQuietly(dest.routeRegister, sourceCode | Registers::BitIf(invert, InvertSource));
    if (const auto& output = dest.outputEnable) {
        fpga_->ReadQuietly(output->fpgaRegister);
        fpga_->WriteQuietly(output->fpgaRegister, output->driver.on);
    }
    // The token is left to the callers: DriveDest gives a new one, RedriveDest keeps the one it
    // finds, even 0.
    dest.driven = true;
}

void ThirdGenTriggerMap::ClearDestInternal(Dest& dest, bool clear)
{
    // Without `clear` the route and the output stay live although the entry counts as free; the
    // next drive overwrites the route.
    if (clear) {
        if (const auto& output = dest.outputEnable) {
            fpga_->WriteQuietly(output->fpgaRegister, output->driver.off);
            fpga_->ReadQuietly(output->fpgaRegister);
        }
        // Written without the invert bit, so a line rests at its plain idle level even if its last
        // source was inverted.
        WriteQuietly(dest.routeRegister, dest.idleCode);
    }
    dest.ownerToken = 0;
    dest.driven = false;
}

} // namespace zkvora
