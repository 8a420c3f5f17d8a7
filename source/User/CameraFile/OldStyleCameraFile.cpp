/*
 * Reads an ini camera file, brings it up to the current version in memory and moves its values
 * between the text, a list of binders and the unit. A load fills ini_, promotes it, then clones
 * one binder for each row of oldStyleKeys. LoadConfiguration pushes the binders into the unit,
 * StoreConfiguration pulls the unit into them, and SaveToDisk puts them back into ini_ and writes
 * its text. Before a load there are no binders, so these three move no key.
 */
#include "User/CameraFile/OldStyleCameraFile.h"

#include "Shared/Text.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/OldStyleCameraFileKeys.h"

#include <zkvora/private.h>

#include <algorithm>
#include <cmath>

namespace zkvora {
namespace {

using UpdateTarget = AttributeBinderBase::UpdateTarget;

constexpr uint32_t kCurrentVersion = 10;
/// Files before the current version served the 9521 with the camera types up to this one, without saying so.
constexpr uint32_t kLastCameraTypeOf9521 = 3;

// Types 4, 5, 6 and 9 stand in neither list, so GetMaximumImage sets them no limit: both sides
// become UINT32_MAX. Type 7 gets 944 by 625.
constexpr uint32_t kCameraTypes525Lines[] = {0, 1, 8, 10, 11, 12, 13};
constexpr uint32_t kCameraTypes625Lines[] = {2, 3, 7, 14, 15, 16, 17};

Rect GetMaximumImage(uint32_t cameraType)
{
    if (std::ranges::count(kCameraTypes525Lines, cameraType) != 0)
        return Rect::Of({.width = 780, .height = 525});
    if (std::ranges::count(kCameraTypes625Lines, cameraType) != 0)
        return Rect::Of({.width = 944, .height = 625});
    return Rect::Of({.width = UINT32_MAX, .height = UINT32_MAX});
}

// The key table has no row for these tap and image attributes, so they are set here. The camera
// type is read back from the unit and is the file's only once Update has written it, so this must
// run after the binders.
void SetTapGeometryDefaults(VORAAcqUnit& unit, Status& status)
{
    const auto cameraType = unit.GetAttributeValue<uint32_t>(KRO_ATTR_CAMERATYPE, status);
    unit.SetAttributeValue(KRO_ATTR_TAP_DEMYSTIFY_TYPE, uint32_t{0}, status);
    unit.SetAttributeValue(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, GetMaximumImage(cameraType), status);
    // Read after the image limit is set, so that the valid rectangle is what the unit then reports
    // and not the limit itself.
    const auto maximum = unit.GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_RECT, status);
    unit.SetAttributeValue(KRO_ATTR_TAP_0_VALID_RECT, maximum, status);
}

uint32_t GetBoardType(const VORAAcqUnit& unit, Status& status)
{
    return unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
}

/// A decimal key beyond a double, or spelled as infinity or NaN, would reach the unit as no number. A key
/// that stands for no attribute on the board reaches nothing and stays the file's own.
bool IsUsableValue(const AttributeBinderBase& binder, const std::string& text)
{
    return binder.GetKey() == AttributeBinderBase::kNoKey ||
           binder.GetAttributeType() != AttributeType::Double || std::isfinite(ParseDouble(text).value);
}

} // namespace

// The base is built first and has taken the path by then, so ini_ must ask GetPath() and not read
// the moved-from argument.
OldStyleCameraFile::OldStyleCameraFile(std::string path) : CameraFile(std::move(path)), ini_(GetPath()) {}

void OldStyleCameraFile::LoadFromDisk(VORAAcqUnit& unit, bool, Status& status)
{
    if (IsError(status))
        return;
    ini_.Clear();
    ini_.Read(status);
    // Promotion must come before BindKeys, which copies the text into the binders: a later change
    // to ini_ would not reach them, and a save would write the old values back. It may also add
    // the 9521 bit that the check at the end looks for.
    PromoteToLatestVersion(unit, status);
    BindKeys(unit, status);
    if (!IsInterfaceSupported(unit))
        SetError(status, KRO_ERR_INTERFACE_NOT_IN_FILE);
}

void OldStyleCameraFile::PromoteToLatestVersion(const VORAAcqUnit& unit, Status& status)
{
    const uint32_t version = ini_.GetNumber(HeaderSection, "Version", status);
    if (version > kCurrentVersion)
        return SetError(status, KRO_ERR_CAMERA_FILE_TOO_NEW);
    if (version < kCurrentVersion) {
        PromoteVersion9Keys(status);
        FitWindow(unit, status);
    }
    ini_.SetNumber(HeaderSection, "Version", kCurrentVersion, status);
}

void OldStyleCameraFile::PromoteVersion9Keys(Status& status)
{
    if (ini_.GetNumber(CameraSection, "CameraType", status) <= kLastCameraTypeOf9521) {
        const uint32_t served = ini_.GetNumber(CameraSection, InterfaceTypeKey, status);
        ini_.SetNumber(CameraSection, InterfaceTypeKey, served | kTypeBit9521, status);
    }
    // In frame mode the start field becomes the field to acquire as well. A file without
    // StartField keeps its AcquireField.
    if (ini_.GetNumber(CameraSection, "Mode", status) == KRO_FRAME_MODE &&
        ini_.FindValue(CameraSection, "StartField"))
        ini_.SetValue(CameraSection, "AcquireField", ini_.GetValue(CameraSection, "StartField", status),
                      status);
}

void OldStyleCameraFile::FitWindow(const VORAAcqUnit& unit, Status& status)
{
    uint32_t left = ini_.GetNumber(CameraSection, "ACQWinXoff", status);
    uint32_t top = ini_.GetNumber(CameraSection, "ACQWinYoff", status);
    uint32_t width = ini_.GetNumber(CameraSection, "ACQWinWidth", status);
    uint32_t height = ini_.GetNumber(CameraSection, "ACQWinHeight", status);
    // The fit below assigns status instead of adding to it, so whatever the reads left there must
    // end the method here.
    if (status != 0)
        return;
    // A Created unit has no image to fit to, and refuses as it refuses a store.
    if (unit.GetExecutionState() == ExecutionState::Created)
        return SetError(status, KRO_ERR_NOT_INITIALIZED);
    status = zkvorauSessionFitAcqWindow(unit.GetInterfaceId(), KRO_FIT_SMALLER, false, top, left, height,
                                        width, &top, &left, &height, &width);
    ini_.SetNumber(CameraSection, "ACQWinXoff", left, status);
    ini_.SetNumber(CameraSection, "ACQWinYoff", top, status);
    ini_.SetNumber(CameraSection, "ACQWinWidth", width, status);
    ini_.SetNumber(CameraSection, "ACQWinHeight", height, status);
}

void OldStyleCameraFile::BindKeys(VORAAcqUnit& unit, Status& status)
{
    const auto prototypes = GetOldStylePrototypes(GetBoardType(unit, status));
    if (prototypes.empty())
        SetError(status, KRO_ERR_INVALID_INTERFACE);
    binders_.clear();
    for (size_t row = 0; row < prototypes.size() && !IsError(status); ++row) {
        AttributeBinderBase& binder = *binders_.emplace_back(prototypes[row]->Clone());
        if (const std::string* text = ini_.FindValue(oldStyleKeys[row].section, oldStyleKeys[row].name)) {
            if (!IsUsableValue(binder, *text))
                SetError(status, KRO_ERR_INVALID_FILE);
            binder.SetFromString(text->c_str());
        } else {
            // A key that the file lacks takes the present value of its attribute, if it has one on
            // this board.
            binder.Update(unit, UpdateTarget::Binder, status);
        }
    }
}

void OldStyleCameraFile::SaveToDisk(Status& status)
{
    for (size_t row = 0; row < binders_.size(); ++row)
        ini_.SetFromBinder(oldStyleKeys[row].section, oldStyleKeys[row].name, *binders_[row], status);
    // All rows go into ini_ first, so an error in one leaves the file on disk as it was.
    if (!IsError(status))
        WriteText(ini_.Text(), KRO_ERR_FILE_ACCESS, status);
}

void OldStyleCameraFile::LoadConfiguration(VORAAcqUnit& unit, Status& status)
{
    Update(unit, UpdateTarget::Attribute, status);
    if (!IsError(status))
        SetTapGeometryDefaults(unit, status);
}

void OldStyleCameraFile::StoreConfiguration(VORAAcqUnit& unit, Status& status)
{
    Update(unit, UpdateTarget::Binder, status);
}

void OldStyleCameraFile::Update(VORAAcqUnit& unit, UpdateTarget target, Status& status)
{
    if (IsError(status))
        return;
    // Attributes are set in the order of the table's rows, so moving a row changes when its
    // attribute reaches the unit.
    for (const auto& binder : binders_)
        binder->Update(unit, target, status);
}

bool OldStyleCameraFile::IsInterfaceSupported(const VORAAcqUnit& unit) const
{
    Status status = 0;
    const uint32_t served = ini_.GetNumber(CameraSection, InterfaceTypeKey, status);
    const uint32_t board = GetBoardType(unit, status);
    // A 9571 with a file that has only the 9523 bit fails here, as does a board of no listed kind.
    return !IsError(status) &&
           std::ranges::any_of(possibleInterfaceTypes, [&](const OldStyleBoardKind& kind) {
               return kind.interfaceType == board && (served & kind.bit) != 0;
           });
}

bool OldStyleCameraFile::IsCurrentVersion() const
{
    Status missing = 0;
    // Promotion writes 10 into ini_, so after a successful load this holds whatever the version on
    // disk.
    return ini_.GetNumber(HeaderSection, "Version", missing) == kCurrentVersion;
}

// Null before a load, when there are no binders to search.
AttributeBinderType<String>* OldStyleCameraFile::FindModel() const
{
    for (size_t row = 0; row < binders_.size(); ++row) {
        if (EqualsIgnoringCase(oldStyleKeys[row].name, "CameraName"))
            return BinderCast<String>(binders_[row].get());
    }
    return nullptr;
}

void OldStyleCameraFile::GetManufacturer(std::string& text, Status& status) const
{
    if (!IsError(status))
        text.clear();
}

void OldStyleCameraFile::GetModel(std::string& text, Status& status) const
{
    const auto* model = FindModel();
    if (!IsError(status))
        text = model ? model->GetValue() : std::string();
}

// Changes the binder alone; the file gets the name at the next SaveToDisk. With nothing loaded the
// text is dropped and status stays as it was.
void OldStyleCameraFile::SetModel(const std::string& text, Status& status)
{
    auto* model = FindModel();
    if (model && !IsError(status))
        model->SetValue(text);
}

} // namespace zkvora
