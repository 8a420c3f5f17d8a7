#include "Kernel/Devices/VORADeviceMorvale.h"

#include "Kernel/Chips/RegisterUpdate.h"
#include "Kernel/Chips/ThirdGenFPGA.h"
#include "Kernel/Chips/ThirdGenTriggerMap.h"
#include "Kernel/Units/AcqTrans/AcqTransUnitMorvaleBased.h"
#include "Kernel/Units/Interrupt/InterruptUnitMorvaleBased.h"
#include "Kernel/Units/Serial/NoSerialUnit.h"
#include "Platform/BoardSupport.h"
#include "Platform/DeviceTree.h"
#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "Shared/Eeprom.h"
#include "Shared/Records/AcquisitionData.h"
#include "Shared/Records/ConfigurationData.h"
#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/TriggerConfiguration.h"

namespace zkvora {
namespace {

using namespace Registers::ThirdGenFPGA;
using Registers::BitIf;

constexpr uint32_t kLightingSettleMs = 100;

// Indexed by trigger action.
constexpr std::array<uint32_t, 5> softwareTriggerDests = {
    ThirdGenSpecialOuts::None, ThirdGenSpecialOuts::StartAcqTrigger,
    ThirdGenSpecialOuts::BufferAndBufListTrigger, ThirdGenSpecialOuts::TriggerDelayCounterGate,
    ThirdGenSpecialOuts::StopAcqTrigger};

std::string ReadProductName()
{
    uint32_t length = 0;
    sysGetProductName(nullptr, &length);
    std::string name(length, '\0');
    sysGetProductName(name.data(), &length);
    return name;
}

bool StartsEachFrame(const TriggerConfiguration& trigger)
{
    return trigger.action == TriggerAction::Buffer &&
           (trigger.type == TriggerPinType::Software || trigger.type == TriggerPinType::IsolatedInput);
}

} // namespace

std::unique_ptr<VORADevice> VORADeviceMorvale::Create(iDevice* device, bool& recognised, Status& status)
{
    recognised = device->getProperty(tDeviceProperty::BusKind, nullptr) == 0 &&
                 device->getProperty(tDeviceProperty::PciDeviceId, nullptr) == kSmartCameraPciDeviceId;
    return recognised ? MakeUnique<VORADeviceMorvale>(status, device, status) : nullptr;
}

VORADeviceMorvale::VORADeviceMorvale(iDevice* device, Status& status) : VORADeviceThirdGen(device)
{
    if (IsError(status))
        return;

    // Even a device that fails here has a name and a sensor type to show to diagnostics.
    InitializeBus(false, status);
    CatchOutOfMemory(status, [&] { productName_ = ReadProductName(); });
    sensorType_ = ReadEeprom16(EepromOffset::SensorType, sensorType_);
    if (GetChip<ThirdGenFPGA>())
        EnableSensor();
}

DeviceTraits VORADeviceMorvale::CreateTraits(Status&)
{
    const uint32_t isolatedLines = ReadEeprom32(EepromOffset::ReducedIo) == 1 ? 1 : 2;
    return {.productNumber = sysGetProductNumber(),
            .isolatedInputs = isolatedLines,
            .isolatedOutputs = isolatedLines,
            .wordC = ConfigurationInfo::kUnknown,
            .wordD = ConfigurationInfo::kUnknown,
            .acqUnitCount = 1};
}

void VORADeviceMorvale::CreateChips(Status& status)
{
    if (IsError(status))
        return;

    AddChip(MakeUnique<BAR>(status, this, 0, GetThirdGenFPGAWindowSize(), status), status);
    AddChip(MakeUnique<ThirdGenFPGA>(status, this, ThirdGenFPGA::MakeNoOpFPGAProgrammer(), status), status);
    AddChip(MakeUnique<ThirdGenTriggerMap>(status, this, status), status);
}

void VORADeviceMorvale::CreateUnits(Status& status)
{
    if (IsError(status))
        return;

    AddUnit(MakeUnique<NoSerialUnit>(status, 0), status);
    AddUnit(MakeUnique<AcqTransUnitMorvaleBased>(status, this, status), status);
    AddUnit(MakeUnique<InterruptUnitMorvaleBased>(status, this, status), status);
}

uint32_t VORADeviceMorvale::ReadSerialNumber(Status&)
{
    return ReadBootRom32(BootRomOffset::SerialNumber);
}

uint32_t VORADeviceMorvale::GetMinDriverVersion(Status& status)
{
    return IsError(status) ? 0 : Fpga().GetMinDriverVersion(status);
}

void VORADeviceMorvale::GetConfigurationInfo(ConfigurationInfo& info, Status& status)
{
    VORADeviceThirdGen::GetConfigurationInfo(info, status);
    if (IsError(status))
        return;

    info.pciDeviceId = kSmartCameraPciDeviceId;
    info.pciVendorId = kMakerPciVendorId;
    info.sensorType = sensorType_;
    info.deviceStatus = deviceStatus_;
}

void VORADeviceMorvale::ConfigureBoard(uint32_t acqUnit, ImageSpec& image, AcquisitionData& acquisition,
                                       ConfigurationData& configuration, Status& status)
{
    VORADeviceThirdGen::ConfigureBoard(acqUnit, image, acquisition, configuration, status);
    if (IsError(status))
        return;

    ConfigureAcquisitionData(acqUnit, acquisition, status);
    ConfigureMorvaleData(configuration.morvale, status);
    if (IsError(status))
        UnconfigureBoard(acqUnit, status);
}

void VORADeviceMorvale::SetThirdGenTriggerMode(uint32_t acqUnit, const AcquisitionData& acquisition,
                                               Status& status)
{
    // The buffer trigger reaches this camera through the trigger-delay counter instead.
    VORADeviceThirdGen::SetThirdGenTriggerMode(acqUnit, acquisition, status);
    UpdateRegister(Fpga(), InUnit(acqUnit, TriggerMode::Offset), TriggerMode::Buffer, 0, status);
}

void VORADeviceMorvale::ConfigureAcquisitionData(uint32_t acqUnit, const AcquisitionData& acquisition,
                                                 Status& status)
{
    using Control = TriggerDelayCounterControl;
    uint32_t control = Control::Train | Control::Once;
    uint32_t delay = 0;
    freeRun_ = true;
    softwareTrigger_.destination = ThirdGenSpecialOuts::None;

    // Setting the trigger mode has already refused an unknown action.
    for (const TriggerConfiguration& trigger : TriggersOf(acquisition)) {
        if (trigger.type == TriggerPinType::Software)
            softwareTrigger_.destination = softwareTriggerDests[static_cast<uint32_t>(trigger.action)];
        if (StartsEachFrame(trigger)) {
            freeRun_ = false;
            delay = std::max(trigger.delayCount, 1u) - 1;
            control = Control::Single | Control::Rearmable |
                      BitIf(trigger.delayClock == CounterClock::ScaledEncoder, Control::ClockEncoder0);
        }
    }

    Fpga().WriteQuietly(Control::Offset, control);
    Fpga().WriteQuietly(TriggerDelayCounterWidth::Offset, 1);
    Fpga().WriteQuietly(TriggerDelayCounterDelay::Offset, delay);
    if (softwareTrigger_.destination != ThirdGenSpecialOuts::None)
        softwareTrigger_.token = TriggerMap().DriveDest(
            acqUnit, TriggerPinType::Internal, softwareTrigger_.destination,
            ThirdGenTriggerSourceType::Timing, ThirdGenTimingSignals::Low, false, status);
}

void VORADeviceMorvale::SendSoftwareTrigger(uint32_t acqUnit, Status& status)
{
    TriggerMap().PulseDest(acqUnit, softwareTrigger_.destination, false, softwareTrigger_.token, status);
}

void VORADeviceMorvale::Run(uint32_t acqUnit, bool checkVideo, Status& status)
{
    VORADeviceThirdGen::Run(acqUnit, checkVideo, status);
    if (IsError(status))
        return;

    if (lightingOn_) {
        ArmLighting(status);
        tThreadUtility::sleep(kLightingSettleMs);
    }
    SetBitsQuietly(Fpga(), ExposureCounterControl::Offset, ExposureCounterControl::Start);
    SetBitsQuietly(Fpga(), TriggerDelayCounterControl::Offset, TriggerDelayCounterControl::Start);
    if (freeRun_)
        StartFreeRun(status);

    running_ = !IsError(status);
    if (!running_) {
        StopFrameCounters();
        VORADeviceThirdGen::Stop(acqUnit, status);
    }
}

// The counter needs one edge at its gate, and repeats by itself from then on.
void VORADeviceMorvale::StartFreeRun(Status& status)
{
    constexpr uint32_t gate = ThirdGenSpecialOuts::TriggerDelayCounterGate;
    const uint32_t token =
        TriggerMap().DriveDest(0, TriggerPinType::Internal, gate, ThirdGenTriggerSourceType::Timing,
                               ThirdGenTimingSignals::Low, false, status);
    TriggerMap().PulseDest(0, gate, false, token, status);
    TriggerMap().RelinquishDest(0, TriggerPinType::Internal, gate, status, true);
}

void VORADeviceMorvale::StopFrameCounters()
{
    SetBitsQuietly(Fpga(), TriggerDelayCounterControl::Offset, TriggerDelayCounterControl::Stop);
    SetBitsQuietly(Fpga(), ExposureCounterControl::Offset, ExposureCounterControl::Stop);
}

BufferNumber VORADeviceMorvale::InitiateStop(uint32_t acqUnit, Status& status)
{
    const BufferNumber last = VORADeviceThirdGen::InitiateStop(acqUnit, status);
    StopFrameCounters();
    running_ = false;
    Status ignored = 0;
    DisarmLighting(ignored);
    return last;
}

bool VORADeviceMorvale::RequiresReset(uint32_t acqUnit, Status& status)
{
    const auto transfersLag = [&] {
        const BufferNumber acquired = BufferNumber::Wrap(Fpga().ReadQuietly(AcquiredImageCount::Offset));
        return acquired != TransferUnit(acqUnit).GetLastTransferredBufferNum(status).Successor();
    };
    return VORADeviceThirdGen::RequiresReset(acqUnit, status) ||
           (Fpga().ReadQuietly(MorvaleDMA::DMAControl::Offset) & MorvaleDMA::DMAControl::Busy) != 0 ||
           transfersLag() || (Fpga().ReadQuietly(Lighting::Status::Offset) & Lighting::Status::Disarmed) == 0;
}

void VORADeviceMorvale::IssueReset(uint32_t acqUnit, Status& status)
{
    const uint32_t dma = Fpga().ReadQuietly(MorvaleDMA::DMAControl::Offset);
    if ((dma & MorvaleDMA::DMAControl::Busy) && !(dma & MorvaleDMA::DMAControl::SafeToReset))
        SetError(status, KRO_ERR_DMA_BUSY);
    VORADeviceThirdGen::IssueReset(acqUnit, status);
}

void VORADeviceMorvale::ReleaseRoute(uint32_t acqUnit, Route& route, Status& status)
{
    if (std::exchange(route.token, 0) == 0)
        return;

    Status released = 0;
    TriggerMap().RelinquishDest(acqUnit, TriggerPinType::Internal, route.destination, released, true);
    MergeStatus(status, released);
}

void VORADeviceMorvale::UnconfigureBoard(uint32_t acqUnit, Status& status)
{
    for (Route* route : {&softwareTrigger_, &strobe5V_, &strobe24V_})
        ReleaseRoute(acqUnit, *route, status);
    softwareTrigger_.destination = ThirdGenSpecialOuts::None;
    exposureMs_ = 0;
    VORADeviceThirdGen::UnconfigureBoard(acqUnit, status);
}

void VORADeviceMorvale::UndriveAllTriggers(Status& status)
{
    // The routes go with all others, and a token kept for one would spoil the next owner's configuration.
    VORADeviceThirdGen::UndriveAllTriggers(status);
    softwareTrigger_ = {ThirdGenSpecialOuts::None};
    strobe5V_.token = 0;
    strobe24V_.token = 0;
}

} // namespace zkvora
