#include "User/CameraFile/NewStyleCameraFile.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileUpgrade.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/TapDemystify/TapDemystify.h"

namespace zkvora {

NewStyleCameraFile::NewStyleCameraFile(std::string path, Status& status)
    : CameraFile(std::move(path)), document_(status, kCameraFileVersion)
{}

void NewStyleCameraFile::LoadFromDisk(VORAAcqUnit& unit, bool headerOnly, Status& status)
{
    ParseFile(headerOnly, status);
    if (!IsInterfaceSupported(unit))
        SetError(status, ERR_0108);
}

void NewStyleCameraFile::LoadFromDisk(bool headerOnly, Status& status)
{
    ParseFile(headerOnly, status);
}

void NewStyleCameraFile::ParseFile(bool headerOnly, Status& status)
{
    const std::string text = ReadDataFile(GetPath(), ERR_0018, status);
    if (IsError(status))
        return;
    document_.SetHeaderOnly(headerOnly);
    if (document_.Parse(text) != 0)
        return SetError(status, ERR_0018);
    if (document_.GetVersion() > kCameraFileVersion)
        return SetError(status, ERR_0105);
    if (headerOnly)
        return;
    windowNeedsRefit_ = NeedsWindowRefit(document_);
    PromoteToLatestVersion(document_, status);
}

void NewStyleCameraFile::SaveToDisk(Status& status)
{
    if (IsError(status))
        return;
    CameraFileWriter out;
    document_.Print(out);
    if (!out.IsReadable())
        return SetError(status, ERR_0018);
    WriteDataFile(GetPath(), out.Text(), ERR_0018, status);
}

void NewStyleCameraFile::LoadConfiguration(VORAAcqUnit& unit, Status& status)
{
    document_.LoadConfiguration(&unit, status);
    if (!IsError(status) && std::exchange(windowNeedsRefit_, false))
        RefitWindow(unit, status);
}

void NewStyleCameraFile::RefitWindow(VORAAcqUnit& unit, Status& status)
{
    constexpr bool kShrink = true;
    constexpr bool kOffsetsFirst = false;
    const auto window = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const Rect fitted = unit.GetTapDemystify().FitAcqWindow(window, kShrink, kOffsetsFirst, status);
    if (IsError(status))
        return;
    unit.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);

    const auto board = unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    if (InterfaceInfo* section = document_.FindInterface(ExactInterfaceType(board)))
        section->SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);
}

void NewStyleCameraFile::StoreConfiguration(VORAAcqUnit& unit, Status& status)
{
    if (!IsError(status))
        document_.StoreConfiguration(&unit, status);
}

void NewStyleCameraFile::AddInterface(VORAAcqUnit& unit, Status& status)
{
    document_.AddInterface(&unit, status);
}

void NewStyleCameraFile::RemoveInterface(VORAAcqUnit& unit, Status& status)
{
    document_.RemoveInterface(&unit, status);
}

bool NewStyleCameraFile::IsInterfaceSupported(const VORAAcqUnit& unit) const
{
    return document_.IsInterfaceSupported(&unit);
}

bool NewStyleCameraFile::IsCurrentVersion() const
{
    return document_.GetVersion() == kCameraFileVersion;
}

bool NewStyleCameraFile::MayBeReplacedAfter(Status loadError) const
{
    return !IsOutOfMemory(loadError) && !std::string_view(document_.GetErrorText()).ends_with("Out of memory.");
}

void NewStyleCameraFile::GetManufacturer(std::string& text, Status& status) const
{
    if (!IsError(status))
        document_.GetManufacturer(text, status);
}

void NewStyleCameraFile::GetModel(std::string& text, Status& status) const
{
    if (!IsError(status))
        document_.GetModel(text, status);
}

void NewStyleCameraFile::SetManufacturer(const std::string& text, Status& status)
{
    if (!IsError(status) && !document_.SetManufacturer(text))
        SetError(status, ERR_0003);
}

void NewStyleCameraFile::SetModel(const std::string& text, Status& status)
{
    if (!IsError(status) && !document_.SetModel(text))
        SetError(status, ERR_0003);
}

} // namespace zkvora
