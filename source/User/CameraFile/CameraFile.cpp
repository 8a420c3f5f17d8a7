#include "User/CameraFile/CameraFile.h"

namespace zkvora {

void CameraFile::LoadFromDisk(bool, Status& status)
{
    SetError(status, ERR_0001);
}

void CameraFile::AddInterface(VORAAcqUnit&, Status& status)
{
    SetError(status, ERR_0001);
}

void CameraFile::RemoveInterface(VORAAcqUnit&, Status& status)
{
    SetError(status, ERR_0001);
}

void CameraFile::GetErrorText(uint32_t*, char*, Status& status) const
{
    SetError(status, ERR_0001);
}

} // namespace zkvora
