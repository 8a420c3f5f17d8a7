// The pattern generator, and the camera-control lines that carry its outputs to the camera.

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Devices/VORADeviceThirdGen.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/ThirdGenPGData.h"

#include <utility>

namespace zkvora {

using namespace Registers::ThirdGenFPGA;
using Registers::BitIf;

// Loads output patterns into the generator and connects it, through the trigger map, to its start
// signal and to the camera-control lines. StartPatternGeneration fills the generator first and
// routes the start last, so a start signal finds the pattern in place. Destinations on the map are
// held by tokens. Those for control lines are stored in the caller's ThirdGenPGData, which must
// therefore be the same record when the lines are released. Without a trigger map the routing
// fails with an error.
ThirdGenTriggerMap* ThirdGenFPGA::FindTriggerMap(Status& status) const
{
    auto* map = device_.GetChip<ThirdGenTriggerMap>();
    if (!map)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    return map;
}

void ThirdGenFPGA::SetStaticPGState(uint32_t unit, uint32_t state, Status& status)
{
    if (CheckAcqUnit(unit, status))
        Write(InUnit(unit, PGModeControl::Offset), state, status);
}

void ThirdGenFPGA::StartPatternGeneration(uint32_t unit, const ThirdGenPGData& data, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;
    // The block is later viewed as an array of entries, so its size must be a whole number of
    // them. An empty block passes.
    if (data.entries.getBlockSize(nullptr) % sizeof(ThirdGenPGEntry) != 0)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    LoadPattern(unit, data, status);
    RoutePatternStart(unit, data, status);
}

void ThirdGenFPGA::LoadPattern(uint32_t unit, const ThirdGenPGData& data, Status& status)
{
    const auto entries = ElementsOf<const ThirdGenPGEntry>(data.entries);
    // The last entry decides the format of all of them.
    const bool wide = !entries.empty() && entries.back().duration > PGDataInput::Duration.Mask();
    // This write sets the idle outputs and also tells the generator which entry format to expect,
    // so it comes before the first entry.
    SetStaticPGState(unit,
                     data.staticState | BitIf(data.repeat, PGModeControl::Repeat) |
                         BitIf(wide, PGModeControl::WideEntries),
                     status);
    Write(InUnit(unit, LineDivideDownFactor::Offset), data.lineDivideDownFactor, status);

    const RegisterOffset input = InUnit(unit, PGDataInput::Offset);
    // Entries hold changes, while the hardware takes full output states, so the state is carried
    // along. Starting from 0b01, changes of 0b11 and 0b10 give 0b10 and then 0b00.
    uint32_t outputs = data.staticState;
    for (const ThirdGenPGEntry& entry : entries) {
        outputs ^= entry.changedOutputs;
        // A wide entry takes two writes to the same input register, the duration first and then
        // the outputs. A narrow entry packs both into one word.
        if (wide)
            Write(input, entry.duration, status);
        Write(input, PGDataInput::Outputs.Place(outputs) | (wide ? 0 : entry.duration), status);
    }
}

void ThirdGenFPGA::RoutePatternStart(uint32_t unit, const ThirdGenPGData& data, Status& status)
{
    ThirdGenTriggerMap* map = FindTriggerMap(status);
    if (!map)
        return;

    // A start source of constant low stands for a start by software: the destination is held low
    // and then pulsed once below.
    const bool bySoftware = data.startSourceType == ThirdGenTriggerSourceType::Timing &&
                            data.startSourceNumber == ThirdGenTimingSignals::Low;
    // Polarity is ignored for a software start, since inverting the constant low would hold the
    // start signal high.
    const bool invert = !bySoftware && data.startPolarity == Polarity::ActiveLow;
    const uint32_t token = map->DriveDest(unit, TriggerPinType::Internal, ThirdGenSpecialOuts::StartPG,
                                          data.startSourceType, data.startSourceNumber, invert, status);
    if (bySoftware)
        map->PulseDest(unit, ThirdGenSpecialOuts::StartPG, false, token, status);
}

void ThirdGenFPGA::StopPatternGeneration(uint32_t unit, Status& status)
{
    if (ThirdGenTriggerMap* map = FindTriggerMap(status))
        map->RelinquishDest(unit, TriggerPinType::Internal, ThirdGenSpecialOuts::StartPG, status, true);
    Write(InUnit(unit, LineDivideDownFactor::Offset), 0, status);
}

void ThirdGenFPGA::ConfigureCameraControlLineSource(uint32_t unit, bool enable, ThirdGenPGData& data,
                                                    Status& status)
{
    if (IsError(status) || !FindTriggerMap(status))
        return;
    if (enable)
        return DriveControlLines(unit, data, status);
    for (uint32_t line = 0; line < kCameraControlLines; ++line)
        ReleaseControlLine(unit, line, data, status);
}

void ThirdGenFPGA::DriveControlLines(uint32_t unit, ThirdGenPGData& data, Status& status)
{
    constexpr auto kType = TriggerPinType::CameraControl;
    ThirdGenTriggerMap& map = *FindTriggerMap(status);

    for (uint32_t line = 0; line < kCameraControlLines; ++line) {
        auto& [sourceType, sourceNumber, token] = data.controlLines[line];
        // A line that is still driven under its stored token is only re-routed. Otherwise a new
        // token is taken and, through the reference, saved in the caller's record.
        if (token != 0 && map.IsDestDriven(unit, kType, line, status))
            map.RedriveDest(unit, kType, line, sourceType, sourceNumber, false, token, status);
        else
            token = map.DriveDest(unit, kType, line, sourceType, sourceNumber, false, status);

        if (IsError(status)) {
            // Releases the lines before the failed one, including any that were already driven on
            // entry. The separate status keeps the original error for the caller.
            while (line-- > 0) {
                Status ignored = 0;
                ReleaseControlLine(unit, line, data, ignored);
            }
            return;
        }
    }
}

void ThirdGenFPGA::ReleaseControlLine(uint32_t unit, uint32_t line, ThirdGenPGData& data, Status& status)
{
    // The token is cleared as it is tested, so a second release does nothing. The map is used
    // without a null check because ConfigureCameraControlLineSource has already looked it up.
    if (std::exchange(data.controlLines[line].ownerToken, 0) != 0)
        FindTriggerMap(status)->RelinquishDest(unit, TriggerPinType::CameraControl, line, status, true);
}

} // namespace zkvora
