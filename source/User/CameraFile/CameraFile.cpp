#include "User/CameraFile/CameraFile.h"

namespace zkvora {

void CameraFile::LoadFromDisk(bool, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void CameraFile::AddInterface(VORAAcqUnit&, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void CameraFile::RemoveInterface(VORAAcqUnit&, Status& status)
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

void CameraFile::GetErrorText(uint32_t*, char*, Status& status) const
{
    SetError(status, KRO_ERR_NOT_SUPPORTED);
}

} // namespace zkvora
