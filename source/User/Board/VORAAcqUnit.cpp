// The unit's construction and the changes of its configuration. Its other topics are in AcqUnit/.

#include "User/Board/VORAAcqUnit.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "User/Board/AcqUnit/ROI.h"
#include "User/Board/SerialConnection.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"
#include "User/ThreadPool/StopRequest.h"
#include "User/TriggerDrive/AcquisitionTriggerList.h"

namespace zkvora {
namespace {

// Wide enough never to come round; none is 0, which stands for no open.
constinit std::atomic<uint64_t> opens{0};

} // namespace

VORAAcqUnit::VORAAcqUnit(VORABoard& board, VORADeviceHandle deviceHandle, uint32_t number, Status& status)
    : board_(board), deviceHandle_(deviceHandle), number_(number), openNumber_(++opens)
{
    // Nothing may be thrown past the connection, which only the destructor takes out of its map.
    CatchOutOfMemory(status, [&] {
        if (const SerialConnectionRef connection = SerialConnection::Create(deviceHandle_, number_, status))
            serialConnectionId_ = connection->GetConnectionId();
        SetTapDemystifyType(static_cast<uint32_t>(TapLayout::Normal), status);
        cameraAttributes_ = MakeUnique<CameraAttributeList>(status, this, status);
        defaultActions_ = MakeUnique<CameraActionList>(status, this, "DefaultActions", status);
        stopRequest_ = MakeUnique<StopRequest>(status, *this, status);
        stopTriggerRequest_ = MakeUnique<StopTriggerRequest>(status, *this, status);
    });
}

VORAAcqUnit::~VORAAcqUnit()
{
    DropBufferList();
    if (closing_)
        FreeAcqUnitBuffers(GetInterfaceId());
    // Whatever the close frees, no address of this session's can come back to it.
    EndSessionBuffers(GetInterfaceId());
    if (const SerialConnectionRef connection = SerialConnection::FindAndAcquire(serialConnectionId_))
        connection->Remove();
}

uint32_t VORAAcqUnit::GetInterfaceId() const
{
    return board_.GetPublicId().InterfaceId(number_);
}

uint32_t VORAAcqUnit::GetU32(uint32_t id, Status& status) const
{
    return GetAttributeValue<uint32_t>(id, status);
}

bool VORAAcqUnit::GetFlag(uint32_t id, Status& status) const
{
    return GetU32(id, status) != 0;
}

bool VORAAcqUnit::GetOptionalFlag(uint32_t id) const
{
    return GetOptionalAttributeValue<uint32_t>(id) != 0;
}

void VORAAcqUnit::GetAttributeKeys(AttributeKey* keys, uint32_t* count, Status& status,
                                   bool bool32AsU32) const
{
    attributes_.GetKeyArray(keys, count, status, bool32AsU32);
}

void VORAAcqUnit::CollectAttributeKeys(std::vector<AttributeKey>& keys, Status& status,
                                       bool bool32AsU32) const
{
    attributes_.GetKeys(keys, status, bool32AsU32);
}

void VORAAcqUnit::Configure(const BufferListRef& list, bool dispose, Status& status)
{
    if (IsError(status))
        return;
    if (IsAcquiring())
        return SetError(status, KRO_ERR_ACQUIRING);

    // The argument may be this unit's own reference, which the way down clears.
    BufferListRef next = list;
    ChangeExecutionState(ExecutionState::Initialized, status);
    DropBufferList();
    bufferList_ = std::move(next);
    disposeBufferList_ = dispose;
    if (bufferList_)
        bufferList_->AddSession(GetInterfaceId());
}

void VORAAcqUnit::DropBufferList()
{
    validated_ = nullptr;
    const BufferListRef list = std::exchange(bufferList_, nullptr);
    const bool dispose = std::exchange(disposeBufferList_, false);
    if (!list)
        return;

    list->RemoveSession(GetInterfaceId());
    if (dispose)
        list->Dispose(false);
}

bool VORAAcqUnit::PrepareConfigurationChange(Status& status)
{
    if (IsAcquiring()) {
        SetError(status, KRO_ERR_ACQUIRING);
        return false;
    }
    if (state_ > ExecutionState::Initialized)
        ChangeExecutionState(ExecutionState::Initialized, status);
    return true;
}

bool VORAAcqUnit::PrepareTriggerChange(Status& status)
{
    if (!PrepareConfigurationChange(status))
        return false;
    if (!acquisitionTriggers_)
        SetError(status, KRO_ERR_NOT_INITIALIZED);
    return acquisitionTriggers_ != nullptr;
}

void VORAAcqUnit::SetTrigger(const TriggerSettings& trigger, Status& status)
{
    // A unit stepped down to Created has no list to take the trigger, and first refuses what no list takes.
    if (!acquisitionTriggers_ && !IsError(status))
        AcquisitionTriggerList::CheckAction(trigger.action, status);
    if (PrepareTriggerChange(status))
        acquisitionTriggers_->Set(trigger, status);
}

// A unit that was stepped down to Created has no triggers, so none are left to remove.
void VORAAcqUnit::RemoveTrigger(TriggerPinType type, uint32_t number, Status& status)
{
    if (PrepareConfigurationChange(status) && acquisitionTriggers_)
        acquisitionTriggers_->Remove(type, number);
}

void VORAAcqUnit::RemoveAllTriggers(Status& status)
{
    if (PrepareConfigurationChange(status) && acquisitionTriggers_)
        acquisitionTriggers_->RemoveAll();
}

void VORAAcqUnit::SetTapDemystifyType(uint32_t type, Status& status)
{
    if (std::unique_ptr<TapDemystify> created = TapDemystifyFactory::Create(this, type, status))
        tapDemystify_ = std::move(created);
}

void VORAAcqUnit::SetDefaultActions(const CameraActionList& source, Status& status)
{
    if (std::unique_ptr<CameraActionList> clone = source.Clone(this, status))
        defaultActions_ = std::move(clone);
}

std::unique_ptr<CameraActionList>
VORAAcqUnit::ExchangeDefaultActions(std::unique_ptr<CameraActionList> actions)
{
    defaultActions_.swap(actions);
    return actions;
}

uint32_t VORAAcqUnit::GetRAMSize(Status& status) const
{
    uint32_t size = 0;
    Kernel::GetRAMSize(deviceHandle_, number_, false, size, status);
    return size;
}

UserLUT* VORAAcqUnit::GetUserLUT(Status& status) const
{
    SetError(status, KRO_ERR_INVALID_OPERATION);
    return nullptr;
}

} // namespace zkvora
