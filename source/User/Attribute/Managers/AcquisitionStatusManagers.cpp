#include "User/Attribute/Managers/AcquisitionStatusManagers.h"

#include "User/Board/VORAAcqUnit.h"

namespace zkvora::AttributeManagers {

Bool32 MemLocked::Get(bool, Status&) const
{
    return Unit().GetExecutionState() >= ExecutionState::BoardConfigured;
}

Bool32 GetAcqInProgress::Get(bool, Status&) const
{
    return Unit().GetExecutionState() == ExecutionState::Running;
}

/// Before the first buffer the number is all ones, which makes the count 0.
uint32_t FrameCount::Get(bool, Status& status) const
{
    return Read<uint32_t>(KRO_ATTR_LAST_ACQUIRED_BUFFER_NUM, status) + 1;
}

uint32_t LostFrames::Get(bool, Status& status) const
{
    return Unit().GetAcquisitionStopCount(status);
}

uint32_t GetLastBufferNum::Get(bool, Status& status) const
{
    return Unit().GetLastBufferNum(status).Value();
}

uint32_t GetLastBufferIndex::Get(bool, Status& status) const
{
    return Unit().GetLastBufferIndex(status);
}

uint32_t GetLastAcquiredBufferNum::Get(bool, Status& status) const
{
    return Unit().GetLastAcquiredBufferNum(status).Value();
}

uint32_t GetLastAcquiredBufferIndex::Get(bool, Status& status) const
{
    return Unit().GetLastAcquiredBufferIndex(status);
}

uint32_t GetLastTransferredBufferNum::Get(bool, Status& status) const
{
    return Unit().GetLastTransferredBufferNum(status).Value();
}

uint32_t GetLastTransferredBufferIndex::Get(bool, Status& status) const
{
    return Unit().GetLastTransferredBufferIndex(status);
}

} // namespace zkvora::AttributeManagers
