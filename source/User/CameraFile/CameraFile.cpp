/*
 * Writes a camera file's whole text, after setting a copy aside if one was asked for, and gives
 * the optional operations a default that reports them as not supported.
 */
#include "User/CameraFile/CameraFile.h"

#include "User/CameraFile/DataDirectory.h"

namespace zkvora {

void CameraFile::WriteText(std::string_view text, Status writeFailure, Status& status) const
{
    // The copy comes before the write, and an error from it stops the write, so the old content
    // stays in place.
    if (keepsCopy_)
        KeepCopyAside(path_, text, status);
    if (!IsError(status))
        WriteDataFile(path_, text, writeFailure, status);
}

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
