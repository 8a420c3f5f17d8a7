#include "Shared/Sync.h"

#include <new>

namespace zkvora {

SyncObject::SyncObject(const iSync::tParam& param) : sync_(syncOpen(param, nullptr))
{
    if (!sync_)
        throw std::bad_alloc();
}

bool SyncObject::Acquire(uint32_t timeoutMs, Status* status) const
{
    if (sync_)
        return sync_->acquire(timeoutMs, status);
    if (status)
        SetError(*status, kStatusOutOfMemory);
    return false;
}

iSync::tKernelToken Waitable::GetKernelToken(Status& status) const
{
    if (IsOpen())
        return Get()->getKernelToken(&status);
    SetError(status, kStatusOutOfMemory);
    return {};
}

} // namespace zkvora
