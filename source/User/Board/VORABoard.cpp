/*
 * Implements what all boards share: the services their units use, the lookup of units and
 * sessions, the limit on physical memory, and the trigger lines. A board is built in two steps.
 * The constructor sets up what needs only the device handle and the configuration, and
 * FinishConstruction then calls virtual functions of the derived class, which cannot be reached
 * from a base constructor. Pulses and clocks are refused here, so a derived class overrides those
 * functions if its hardware has them.
 */
#include "User/Board/VORABoard.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/Process.h"
#include "Shared/Allocation.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "User/TriggerDrive/PulseImp.h"
#include "User/TriggerDrive/TriggerDrive.h"
#include "User/TriggerDrive/TriggerDriveList.h"

#include <algorithm>

namespace zkvora {

namespace {

constexpr uint64_t k4GiB = uint64_t{1} << 32;

// With more memory than this, the platform places some of it above 4 GiB.
constexpr uint64_t kLargestMemoryBelow4GiB = 0xC0000000;

bool PlatformHasWidePointers()
{
    return tQSLSysInfo::getPlatformPointerSizeInBytes() > sizeof(uint32_t);
}

} // namespace

VORABoard::VORABoard(VORADeviceHandle deviceHandle, const ConfigurationInfo& configurationInfo,
                     Status& status)
    : accessManager_(status, AccessManager::Guards::Board), deviceHandle_(deviceHandle),
      configurationInfo_(configurationInfo)
{
    Set32BitPhysMemLimitEnforcement(true);
    if (IsError(status))
        return;

    // Closing a unit must not need memory.
    CatchOutOfMemory(status, [&] {
        units_.reserve(GetNumAcqUnits());
        closedUnits_.reserve(GetNumAcqUnits());
    });
    userModeInterruptHandler_ = MakeUnique<UserModeInterruptHandler>(status, *this, deviceHandle_, status);
}

// The services are released by hand because members are otherwise destroyed only after this body,
// which would be after ReleaseDevice, and the interrupt handler and encoder manager were made with
// the device handle.
VORABoard::~VORABoard()
{
    attributeMap_.Clear();
    triggerDriveList_.reset();
    encoderManager_.reset();
    userModeInterruptHandler_.reset();

    Status dropped = 0;
    Kernel::ReleaseDevice(deviceHandle_, dropped);
}

void VORABoard::FinishConstruction(Status& status)
{
    if (IsError(status))
        return;
    triggerDriveList_ = MakeUnique<TriggerDriveList>(status, CreatePrototypeTriggerDrive(), status);
    // The attributes must be in place before the encoder manager is made, since a derived
    // CreateEncoderCounter may read them to learn whether there is an encoder.
    attributeMap_.PopulateForBoard(*this, defaultBoardAttributeTable, GetDefaultAttributeEntry(), status);
    CreateEncoderManager(status);
}

void VORABoard::CreateEncoderManager(Status& status)
{
    // Stored in the member before the counter is created, because a derived CreateEncoderCounter
    // may call GetEncoderManager.
    encoderManager_ = MakeUnique<EncoderManager>(status, *this, deviceHandle_, status);
    if (IsError(status))
        return;
    // A null counter is no error: the manager then stays without one.
    if (std::unique_ptr<EncoderCounter> counter = CreateEncoderCounter(status))
        encoderManager_->SetCounter(std::move(counter), status);
}

std::unique_ptr<EncoderCounter> VORABoard::CreateEncoderCounter(Status&)
{
    return nullptr;
}

// Searches only the open units, so a unit waiting in closedUnits_ is reported as null.
VORAAcqUnit* VORABoard::FindAcqUnit(uint32_t unitNumber) const
{
    const auto unit = std::ranges::find(units_, unitNumber, &VORAAcqUnit::GetNumber);
    return unit == units_.end() ? nullptr : unit->get();
}

uint32_t VORABoard::MakeSessionId(uint32_t unitNumber, Status& status)
{
    if (IsError(status))
        return 0;
    // Counted only when an id is really given out, so each successful call must be matched by one
    // CloseSession.
    ++sessionCount_;
    return publicId_.SessionId(unitNumber);
}

bool VORABoard::IsSessionIdOf(uint32_t id) const
{
    // Only the serial is compared, so a session id of any unit on this board matches.
    return PublicId::IsSessionId(id) && PublicId::Decode(id).GetSerial() == publicId_.GetSerial();
}

bool VORABoard::CanReach(uintptr_t address, uint32_t size) const
{
    // Subtracting the size avoids the overflow that address + size could have with 32-bit
    // pointers. For a size of 0x1000 the highest address that passes is 0xFFFFF000, whose range
    // ends exactly at 4 GiB.
    return address <= k4GiB - size || (PlatformHasWidePointers() && configurationInfo_.largeAddresses != 0);
}

bool VORABoard::NeedsLowMemory() const
{
    return PlatformHasWidePointers() && configurationInfo_.largeAddresses == 0;
}

void VORABoard::Set32BitPhysMemLimitEnforcement(bool enable)
{
    // A 64-bit platform with 8 GiB and a device without large addresses gets the limit; the same
    // platform with 2 GiB does not. Passing false lifts it in every case.
    enforce32BitPhysMemLimit_ =
        enable && NeedsLowMemory() && tQSLSysInfo::getPhysicalMemorySize() > kLargestMemoryBelow4GiB;
}

uint32_t VORABoard::GetNumIOPins(TriggerPinType type) const
{
    switch (type) {
    case TriggerPinType::External:
        return configurationInfo_.externalTriggerLines;
    case TriggerPinType::KOLB:
        return configurationInfo_.kolbLines;
    case TriggerPinType::IsolatedInput:
        return configurationInfo_.isolatedInputs;
    case TriggerPinType::IsolatedOutput:
        return configurationInfo_.isolatedOutputs;
    // An unknown type has no pins, so IsPinIndexValid refuses every index of it.
    default:
        return 0;
    }
}

uint32_t VORABoard::GetTriggerState(TriggerPinType type, Status& status) const
{
    // The call reads all lines of the type at once, so index 0 merely checks that the type has at
    // least one line.
    RequirePin(type, 0, status);
    return Kernel::GetTrigState(deviceHandle_, type, status);
}

void VORABoard::RequirePin(TriggerPinType type, uint32_t index, Status& status) const
{
    if (!IsPinIndexValid(type, index))
        SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
}

void VORABoard::DriveTrigger(const DriveSettings& settings, Status& status)
{
    triggerDriveList_->Drive(settings, status);
}

void VORABoard::UndriveTrigger(TriggerPinType type, uint32_t number)
{
    triggerDriveList_->Undrive(type, number);
}

void VORABoard::RemoveAcqUnitDrives(uint32_t unitNumber)
{
    triggerDriveList_->RemoveAcqUnitDrives(unitNumber, false);
}

std::unique_ptr<PulseImp> VORABoard::CreatePulseImp(const PulseConfig&, uint32_t, Status& status)
{
    SetError(status, KRO_ERR_INVALID_OPERATION);
    return nullptr;
}

void VORABoard::CheckPulse(const PulseConfig&, uint32_t, Status& status) const
{
    SetError(status, KRO_ERR_INVALID_OPERATION);
}

void VORABoard::GenerateClock(double, Status& status)
{
    SetError(status, KRO_ERR_INVALID_OPERATION);
}

} // namespace zkvora
