#include "Kernel/Devices/VORADeviceThirdGen.h"

#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitThirdGen.h"
#include "Kernel/Units/Interrupt/InterruptMask.h"
#include "Kernel/Units/Interrupt/InterruptUnitThirdGen.h"
#include "Platform/DeviceTree.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/TriggerConfiguration.h"
#include "Shared/Timer.h"

#include <string_view>

namespace zkvora {
namespace {

using namespace Registers::ThirdGenFPGA;

constexpr uint32_t kMaxPixelClockHz = 85'000'000;
constexpr uint32_t kResetTimeMs = 1000;

// Indexed by trigger action.
constexpr std::array<uint32_t, 5> triggerModeBits = {0, TriggerMode::StartOfAcquisition,
                                                     TriggerMode::BufferList, TriggerMode::Buffer,
                                                     TriggerMode::EndOfAcquisition};

} // namespace

ThirdGenFPGA& VORADeviceThirdGen::Fpga() const
{
    return *GetChip<ThirdGenFPGA>();
}

ThirdGenTriggerMap& VORADeviceThirdGen::TriggerMap() const
{
    return *GetChip<ThirdGenTriggerMap>();
}

InterruptUnitThirdGen& VORADeviceThirdGen::Interrupts() const
{
    return *GetUnit<InterruptUnitThirdGen>();
}

AcqTransUnit& VORADeviceThirdGen::TransferUnit(uint32_t acqUnit) const
{
    return *GetUnit<AcqTransUnit>(acqUnit);
}

std::span<const TriggerConfiguration> VORADeviceThirdGen::TriggersOf(const AcquisitionData& acquisition)
{
    return ElementsOf<const TriggerConfiguration>(acquisition.triggerConfigs);
}

void VORADeviceThirdGen::GetConfigurationInfo(ConfigurationInfo& info, Status& status)
{
    if (IsError(status))
        return;

    const DeviceTraits& traits = GetTraits();
    info = {.size = info.size,
            .boardId = traits.productNumber,
            .serialNumber = GetSerialNumber(),
            .pciDeviceId = info.pciDeviceId,
            .pciVendorId = info.pciVendorId,
            .releaseState = ConfigurationInfo::kUnknown,
            .boardRevision = ConfigurationInfo::kUnknown,
            .maxPixelClockHz = kMaxPixelClockHz,
            .busType = traits.busType,
            .externalTriggerLines = traits.externalTriggerLines,
            .kolbLines = traits.kolbLines,
            .deviceProperty9 = GetPlatformDevice()->getProperty(tDeviceProperty::Chassis, nullptr),
            .deviceProperty10 = GetPlatformDevice()->getProperty(tDeviceProperty::Slot, nullptr),
            .isolatedInputs = traits.isolatedInputs,
            .isolatedOutputs = traits.isolatedOutputs,
            .traitWordC = traits.wordC,
            .traitWordD = traits.wordD,
            .acqUnitCount = traits.acqUnitCount,
            .largeAddresses = traits.largeAddresses,
            .sensorType = ConfigurationInfo::kUnknown};
    std::string_view(GetBoardName()).copy(info.boardName, sizeof info.boardName - 1);
}

uint32_t VORADeviceThirdGen::GetTrigState(TriggerPinType type, Status&) const
{
    const auto read = [&](uint32_t offset, Registers::BitField lines) {
        return lines.Get(Fpga().ReadQuietly(offset));
    };
    switch (type) {
    case TriggerPinType::External:
        return read(TriggerInputStatus::Offset, TriggerInputStatus::Lines);
    case TriggerPinType::KOLB:
        return read(KOLBInputStatus::Offset, KOLBInputStatus::Lines);
    case TriggerPinType::IsolatedInput:
        return read(IsoStatus::Offset, IsoStatus::Inputs);
    case TriggerPinType::IsolatedOutput:
        return read(IsoStatus::Offset, IsoStatus::Outputs);
    default:
        return 0;
    }
}

bool VORADeviceThirdGen::IsVideoPresent(uint32_t acqUnit, Status& status)
{
    return Fpga().IsVideoPresent(acqUnit, status);
}

void VORADeviceThirdGen::ConfigureROI(uint32_t acqUnit, uint32_t verticalDelay, uint32_t verticalDuration,
                                      uint32_t horizontalDelay, uint32_t horizontalDuration,
                                      uint32_t leftFilter, uint32_t rightFilter, Status& status)
{
    if (!IsError(status))
        Fpga().ConfigureROI(acqUnit, verticalDelay, verticalDuration, horizontalDelay, horizontalDuration,
                            leftFilter, rightFilter, status);
}

void VORADeviceThirdGen::ConfigureBoard(uint32_t acqUnit, ImageSpec& image, AcquisitionData& acquisition,
                                        ConfigurationData& configuration, Status& status)
{
    if (IsError(status))
        return;

    TransferUnit(acqUnit).ConfigureBoard(image, acquisition, configuration, status);
    Fpga().ConfigureBoard(acqUnit, image, acquisition, configuration, status);
    if (IsError(status))
        TransferUnit(acqUnit).UnconfigureBoard(status);
}

void VORADeviceThirdGen::SetThirdGenTriggerMode(uint32_t acqUnit, const AcquisitionData& acquisition,
                                                Status& status)
{
    if (IsError(status))
        return;

    uint32_t bits = 0;
    for (const TriggerConfiguration& trigger : TriggersOf(acquisition)) {
        const auto action = static_cast<uint32_t>(trigger.action);
        if (action >= triggerModeBits.size())
            return SetError(status, KRO_ERR_INVALID_TRIGGER_ACTION);
        // With a variable height the buffer trigger gates the lines of an image instead of starting it.
        if (trigger.action == TriggerAction::Buffer && acquisition.vhaMode)
            continue;
        if (trigger.action == TriggerAction::EndOfAcquisition)
            Fpga().Write(InUnit(acqUnit, StopFrames::Offset), trigger.postTriggerBuffers, status);
        bits |= triggerModeBits[action];
    }
    Fpga().Write(InUnit(acqUnit, TriggerMode::Offset), bits, status);
}

void VORADeviceThirdGen::ConfigureAcquisition(uint32_t acqUnit, Status& status)
{
    if (!IsError(status))
        TransferUnit(acqUnit).ConfigureAcquisition(status);
}

void VORADeviceThirdGen::CheckVideo(uint32_t acqUnit, bool checkVideo, Status& status)
{
    if (!IsError(status) && checkVideo && !IsVideoPresent(acqUnit, status))
        SetError(status, KRO_ERR_NO_VIDEO);
}

void VORADeviceThirdGen::Run(uint32_t acqUnit, bool checkVideo, Status& status)
{
    CheckVideo(acqUnit, checkVideo, status);
    if (IsError(status))
        return;

    Interrupts().EnableRunInterrupt(acqUnit, status);
    if (IsError(status))
        return;

    TransferUnit(acqUnit).Run(status);
    Fpga().Run(acqUnit, status);
    if (IsError(status)) {
        TransferUnit(acqUnit).Stop(status);
        Interrupts().DisableRunInterrupt(acqUnit, status);
    }
}

BufferNumber VORADeviceThirdGen::InitiateStop(uint32_t acqUnit, Status& status)
{
    AcqTransUnitThirdGen& transferUnit = *GetUnit<AcqTransUnitThirdGen>(acqUnit);
    transferUnit.ReleaseStreamedImage(status);
    {
        // The hardware cannot finish its frame while the slot for it is held. But its holder may still be
        // reading, so the ring must get no time to run on between the two writes.
        InterruptMask mask(GetBus());
        transferUnit.ReleaseSlot(status);
        Fpga().InitiateStop(acqUnit, status);
    }
    return Fpga().AwaitStop(acqUnit, status);
}

void VORADeviceThirdGen::Stop(uint32_t acqUnit, Status& status)
{
    TransferUnit(acqUnit).Stop(status);
    Interrupts().DisableRunInterrupt(acqUnit, status);
    if (RequiresReset(acqUnit, status)) {
        Fpga().AccumulateBoardHealth(acqUnit, status);
        IssueReset(acqUnit, status);
        Fpga().WaitForBusFifoEmpty(acqUnit, status);
    }
    Fpga().WriteQuietly(InUnit(acqUnit, DatapathControl::Offset), DatapathControl::Off);
    Fpga().ReadQuietly(InUnit(acqUnit, DatapathControl::Offset));
}

bool VORADeviceThirdGen::RequiresReset(uint32_t acqUnit, Status&)
{
    return (Fpga().ReadQuietly(InUnit(acqUnit, Arming::Offset)) & Arming::Busy) != 0;
}

void VORADeviceThirdGen::IssueReset(uint32_t acqUnit, Status&)
{
    Fpga().WriteQuietly(InUnit(acqUnit, Arming::Offset), Arming::Reset);
    Fpga().ReadQuietly(InUnit(acqUnit, Arming::Offset));

    // The FPGA does not say when the reset is over.
    TimerTimeout<tTimerTimebaseEfficient> resetTime;
    resetTime.Start(kResetTimeMs, tTimerTimeUnit::Milliseconds);
    resetTime.WaitUntilExpiredIfStarted();
}

void VORADeviceThirdGen::UnconfigureBoard(uint32_t acqUnit, Status& status)
{
    Fpga().UnconfigureBoard(acqUnit, status);
    TransferUnit(acqUnit).UnconfigureBoard(status);
}

void VORADeviceThirdGen::ResetAcquisition(uint32_t acqUnit, Status& status)
{
    TransferUnit(acqUnit).ResetAcquisition(status);
}

void VORADeviceThirdGen::UndriveAllTriggers(Status& status)
{
    if (auto* triggerMap = GetChip<ThirdGenTriggerMap>())
        triggerMap->ClearAllDests(status);
}

} // namespace zkvora
