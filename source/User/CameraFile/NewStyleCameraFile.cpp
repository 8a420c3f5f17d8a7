#include "User/CameraFile/NewStyleCameraFile.h"

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/CameraFileUpgrade.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/TapDemystify/TapDemystify.h"

namespace zkvora {

NewStyleCameraFile::NewStyleCameraFile(std::string path, Status& status)
    : CameraFile(std::move(path)), document_(status, kCameraFileVersion)
{}

void NewStyleCameraFile::LoadFromDisk(VORAAcqUnit& unit, bool headerOnly, Status& status)
{
    ParseFile(headerOnly, status);
    if (!IsInterfaceSupported(unit))
        SetError(status, KRO_ERR_INTERFACE_NOT_IN_FILE);
    if (!IsError(status) && windowNeedsRefit_)
        PrepareRefitForSaving(unit);
}

void NewStyleCameraFile::LoadFromDisk(bool headerOnly, Status& status)
{
    ParseFile(headerOnly, status);
}

void NewStyleCameraFile::ParseFile(bool headerOnly, Status& status)
{
    const std::string text = ReadDataFile(GetPath(), KRO_ERR_INVALID_FILE, status);
    if (IsError(status))
        return;
    document_.SetHeaderOnly(headerOnly);
    if (document_.Parse(text) != 0)
        return SetError(status, document_.RanOutOfMemory() ? KRO_ERR_OUT_OF_MEMORY : KRO_ERR_INVALID_FILE);
    if (document_.GetVersion() > kCameraFileVersion)
        return SetError(status, KRO_ERR_CAMERA_FILE_TOO_NEW);
    if (headerOnly)
        return;
    windowNeedsRefit_ = NeedsWindowRefit(document_);
    PromoteToLatestVersion(document_, status);
}

void NewStyleCameraFile::SaveToDisk(Status& status)
{
    if (IsError(status))
        return;
    if (IsError(unfittedWindow_))
        return SetError(status, unfittedWindow_);
    if (unsavedRefit_ && unsavedRefit_->section < document_.GetNumInterfaces()) {
        InterfaceInfo& section = document_.GetInterfaceAt(unsavedRefit_->section);
        section.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, unsavedRefit_->window, status);
    }
    CameraFileWriter out;
    document_.Print(out);
    if (!out.IsReadable())
        return SetError(status, KRO_ERR_INVALID_FILE);
    WriteText(out.Text(), KRO_ERR_INVALID_FILE, status);
}

void NewStyleCameraFile::LoadConfiguration(VORAAcqUnit& unit, Status& status)
{
    document_.LoadConfiguration(&unit, status);
    if (!IsError(status) && std::exchange(windowNeedsRefit_, false)) {
        DropUnsavedRefit();
        RefitWindow(unit, status);
    }
}

namespace {

Rect FitWindow(VORAAcqUnit& unit, const Rect& window, Status& status)
{
    constexpr bool kShrink = true;
    constexpr bool kOffsetsFirst = false;
    return unit.GetTapDemystify().FitAcqWindow(window, kShrink, kOffsetsFirst, status);
}

/// A section that gives the unit another image than its present one (binned, say) would be fitted to the
/// wrong image. One that leaves the image alone gives the present one.
bool GivesPresentImage(const VORAAcqUnit& unit, const InterfaceInfo& section, Status& status)
{
    const std::optional<Rect> image = section.FindAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO);
    if (!image)
        return true;
    const auto present = unit.GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, status);
    return image->width == present.width && image->height == present.height;
}

} // namespace

void NewStyleCameraFile::RefitWindow(VORAAcqUnit& unit, Status& status)
{
    const auto window = unit.GetAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT, status);
    const Rect fitted = FitWindow(unit, window, status);
    if (IsError(status))
        return;
    unit.SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);

    const auto board = unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    if (InterfaceInfo* section = document_.FindInterface(ExactInterfaceType(board)))
        section->SetAttributeValue(KRO_ATTR_ACQWINDOW_RECT, fitted, status);
}

// A file that is upgraded and saved without being loaded into the unit must not lose the refit: it would be
// current then, and never refitted. The window is the one that a load would give the unit, and the unit's
// present image stands in for the one that the section would give it. A window that cannot be fitted keeps
// the file from being saved.
void NewStyleCameraFile::PrepareRefitForSaving(VORAAcqUnit& unit)
{
    Status own = 0;
    const int32_t index = document_.FindCompatibleIndex(unit, own);
    if (index < 0)
        return;
    const InterfaceInfo& section = document_.GetInterfaceAt(static_cast<uint32_t>(index));
    const std::optional<Rect> window = section.FindAttributeValue<Rect>(KRO_ATTR_ACQWINDOW_RECT);
    if (!window)
        return;
    // A Created unit has no image to fit to, and refuses as it refuses a store.
    if (unit.GetExecutionState() == ExecutionState::Created)
        SetError(own, KRO_ERR_NOT_INITIALIZED);
    else if (!GivesPresentImage(unit, section, own))
        SetError(own, KRO_ERR_WINDOW_OUTSIDE_IMAGE);
    const Rect fitted = FitWindow(unit, *window, own);
    if (IsError(own))
        unfittedWindow_ = own;
    else
        unsavedRefit_ = SectionWindow{static_cast<uint32_t>(index), fitted};
}

void NewStyleCameraFile::DropUnsavedRefit()
{
    unsavedRefit_.reset();
    unfittedWindow_ = 0;
}

void NewStyleCameraFile::StoreConfiguration(VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return;
    // The section takes the unit's own window.
    DropUnsavedRefit();
    document_.StoreConfiguration(&unit, status);
}

void NewStyleCameraFile::AddInterface(VORAAcqUnit& unit, Status& status)
{
    DropUnsavedRefit();
    document_.AddInterface(&unit, status);
}

// Another section for the unit's board may be left, and it needs the refit in its turn.
void NewStyleCameraFile::RemoveInterface(VORAAcqUnit& unit, Status& status)
{
    DropUnsavedRefit();
    document_.RemoveInterface(&unit, status);
    if (!IsError(status) && windowNeedsRefit_)
        PrepareRefitForSaving(unit);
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
    return !IsOutOfMemory(loadError);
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
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
}

void NewStyleCameraFile::SetModel(const std::string& text, Status& status)
{
    if (!IsError(status) && !document_.SetModel(text))
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
}

} // namespace zkvora
