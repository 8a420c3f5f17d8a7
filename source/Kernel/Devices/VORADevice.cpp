/*
 * Builds a device from its bus upwards, looks up its parts and hands it to one process at a time.
 * BuildOn calls the virtual steps of the concrete class, which fill the lists of chips and units
 * through AddChip and AddUnit; the look-ups search these lists by code. TakeOwnership starts the
 * interrupts for a new owner, and ReleaseOwnership and Remove stop the hardware through
 * ReleaseHardware. Destruction goes from the interrupts through units and chips down to the bus.
 */
#include "Kernel/Devices/VORADevice.h"

#include "Kernel/Units/AcqTrans/AcqTransUnit.h"
#include "Kernel/Units/Interrupt/InterruptUnit.h"
#include "Platform/Bus.h"
#include "Platform/DeviceTree.h"
#include "Platform/Process.h"
#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {
namespace {

// 4.6.4, final, in the layout of the platform's version words.
constexpr uint32_t kDriverVersion = 0x0464C000;

template <class T>
void Adopt(std::vector<std::unique_ptr<T>>& parts, std::unique_ptr<T> part, Status& status)
{
    // A null part is taken as a failed allocation. A part that is not stored is destroyed on
    // return, since the parameter owns it.
    if (!part)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { parts.push_back(std::move(part)); });
}

template <class T, class Predicate>
T* FindPart(const std::vector<std::unique_ptr<T>>& parts, Predicate matches)
{
    const auto found = std::ranges::find_if(parts, [&](const auto& part) { return matches(*part); });
    return found == parts.end() ? nullptr : found->get();
}

// A part may use those made before it until it is gone, and must not find itself meanwhile.
template <class T>
void DestroyLastFirst(std::vector<std::unique_ptr<T>>& parts)
{
    while (!parts.empty()) {
        const std::unique_ptr<T> last = std::move(parts.back());
        parts.pop_back();
    }
}

} // namespace

VORADevice::VORADevice(iDevice* device) : device_(device) {}

VORADevice::~VORADevice()
{
    // The interrupt passes look up parts without a lock, so they are cut off before the lists
    // shrink. Remove does this earlier; a device destroyed without it relies on this call.
    DetachInterrupts();
    DestroyLastFirst(acqUnitUnits_);
    DestroyLastFirst(globalUnits_);
    DestroyLastFirst(chips_);
    // Null for a device built on a bus that it does not own, which is left open.
    if (ownedBus_)
        busDeleteBusObject(ownedBus_);
    if (!dying_)
        iDeviceTree::getDeviceTree()->release(device_);
}

// Reaches pure virtual functions by way of BuildOn, so it cannot be called from this class's own
// constructor.
void VORADevice::InitializeBus(bool selectDi01, Status& status)
{
    const uint32_t driverInterface = selectDi01 ? fourCharacterCode("di01") : fourCharacterCode("di00");
    device_->setProperty(tDeviceProperty::DriverInterface, &driverInterface, nullptr);

    const uint32_t address = device_->getProperty(tDeviceProperty::BusAddress, &status);
    if (address != kNoPropertyValue)
        ownedBus_ = busNewBusObject(address, &status);
    if (!ownedBus_)
        SetError(status, KRO_ERR_DEVICE_START_FAILED);
    if (!IsError(status))
        BuildOn(*ownedBus_, status);
}

void VORADevice::BuildOn(iBus& bus, Status& status)
{
    bus_ = &bus;
    // The traits come first because parts read them while they are made, as ThirdGenTriggerMap
    // does. An error does not end the sequence, so each step must cope with a status that holds
    // one.
    traits_ = InitializeInterface(bus_, status);
    CreateChips(status);
    CreateUnits(status);
    serialNumber_ = ReadSerialNumber(status);
    if (GetMinDriverVersion(status) > kDriverVersion)
        SetError(status, KRO_ERR_DRIVER_TOO_OLD);
    complete_ = !IsError(status);
}

void VORADevice::AddChip(std::unique_ptr<Chip> chip, Status& status)
{
    Adopt(chips_, std::move(chip), status);
}

void VORADevice::AddUnit(std::unique_ptr<GlobalFunctionalUnit> unit, Status& status)
{
    Adopt(globalUnits_, std::move(unit), status);
}

void VORADevice::AddUnit(std::unique_ptr<AcqUnitFunctionalUnit> unit, Status& status)
{
    Adopt(acqUnitUnits_, std::move(unit), status);
}

Chip* VORADevice::GetChip(ChipCode code) const
{
    if (static_cast<uint32_t>(code) >= kChipCodeCount)
        return nullptr;
    return FindPart(chips_, [&](const Chip& chip) { return chip.GetChipCode() == code; });
}

Chip* VORADevice::GetChip(ChipCode code, Status& status) const
{
    Chip* chip = IsError(status) ? nullptr : GetChip(code);
    if (!chip)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    return chip;
}

ChipReaderWriter* VORADevice::GetRegisters(ChipCode code, Status& status) const
{
    // The error is enough to refuse the code, since GetChip gives null once the status holds one.
    if (code == ChipCode::Inaccessible)
        SetError(status, KRO_ERR_NO_SUCH_CHIP);
    const Chip* chip = GetChip(code, status);
    return chip ? &chip->GetReaderWriter() : nullptr;
}

GlobalFunctionalUnit* VORADevice::FindGlobalUnit(uint32_t unitCode) const
{
    return FindPart(globalUnits_, [&](const FunctionalUnit& unit) { return unit.GetUnitCode() == unitCode; });
}

AcqUnitFunctionalUnit* VORADevice::FindAcqUnitUnit(uint32_t unitCode, uint32_t acqUnit) const
{
    return FindPart(acqUnitUnits_, [&](const AcqUnitFunctionalUnit& unit) {
        return unit.GetUnitCode() == unitCode && unit.GetAcqUnitNumber() == acqUnit;
    });
}

void VORADevice::NotifyOfDyingProcess(Status& status)
{
    for (const auto& unit : acqUnitUnits_)
        unit->NotifyOfDyingProcess(status);
    for (const auto& unit : globalUnits_)
        unit->NotifyOfDyingProcess(status);
}

uint32_t VORADevice::TakeOwnership(Status& status)
{
    if (IsError(status))
        return grantCount_;

    const uint32_t process = processGetID(&status);
    // Any owner blocks the grant, even the calling process itself if it already holds the device.
    if (owner_ != 0)
        SetError(status, KRO_ERR_DEVICE_IN_USE);
    else if (dying_)
        SetError(status, KRO_ERR_INVALID_INTERFACE);
    else
        GetUnit<InterruptUnit>()->StartThemUp(status);

    // The owner is recorded only after the interrupts have started, so a failed start leaves the
    // device free and returns the old count.
    if (!IsError(status)) {
        owner_ = process;
        ++grantCount_;
    }
    return grantCount_;
}

void VORADevice::ReleaseOwnership(Status&)
{
    ReleaseHardware();
    owner_ = 0;
}

void VORADevice::Remove(bool wasWorking)
{
    dying_ = true;
    if (wasWorking)
        ReleaseHardware();
    // No interrupt pass may be running once the subclasses' destructors begin.
    DetachInterrupts();
}

void VORADevice::ReleaseHardware()
{
    Status ignored = 0;
    const uint32_t acqUnits = traits_.acqUnitCount;
    // Needs a complete device, since the units are used without a test for null. All acquisition
    // units are stopped before any is unconfigured, and the image buffers are unlocked last, when
    // no acquisition should still be using them.
    for (uint32_t unit = 0; unit < acqUnits; ++unit)
        Stop(unit, ignored);
    for (uint32_t unit = 0; unit < acqUnits; ++unit)
        GetUnit<AcqTransUnit>(unit)->UnconfigureBoard(ignored);
    GetUnit<InterruptUnit>()->ReleaseAllInterrupts(ignored);
    GetUnit<InterruptUnit>()->ShutThemDown(ignored);
    UndriveAllTriggers(ignored);
    for (uint32_t unit = 0; unit < acqUnits; ++unit)
        GetUnit<AcqTransUnit>(unit)->UnlockImageBuffers(ignored);
}

void VORADevice::DetachInterrupts()
{
    // The unit is missing if construction failed before it was stored.
    if (auto* interrupts = GetUnit<InterruptUnit>())
        interrupts->DetachResolvers();
}

} // namespace zkvora
