// The document's operations on its sections, and between itself and an acquisition unit.

#include "User/CameraFile/Language/ParseContext.h"

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/Description/InterfaceBuilder.h"

#include <algorithm>

namespace zkvora {

namespace {

// The lowest index wins, so the order of the sections decides between several matches: with
// matches at 1 and 3 the result is 1.
template <typename Predicate>
int32_t IndexOfFirst(const std::vector<InterfaceInfo>& sections, Predicate predicate)
{
    const auto found = std::ranges::find_if(sections, predicate);
    return found == sections.end() ? -1 : static_cast<int32_t>(found - sections.begin());
}

// Does nothing once the status is an error, so a row of calls stops taking effect at the first
// failure.
void SetUnitText(VORAAcqUnit& unit, uint32_t id, const std::string& text, Status& status)
{
    if (!IsError(status))
        unit.SetAttributeValue(id, text, status);
}

} // namespace

int32_t ParseContext::FindInterfaceIndex(const InterfaceType& type) const
{
    return IndexOfFirst(sections_,
                        [&](const InterfaceInfo& section) { return section.interfaceType.Matches(type); });
}

// Asks each section whether it serves the board's model, whereas FindInterfaceIndex compares two
// types with their masks. -1 can also follow a failed attribute read, so callers that go on look
// at the status as well.
int32_t ParseContext::FindCompatibleIndex(const VORAAcqUnit& unit, Status& status) const
{
    const auto model = unit.GetBoard().GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    return IndexOfFirst(sections_,
                        [&](const InterfaceInfo& section) { return section.IsCompatibleInterface(model); });
}

InterfaceInfo* ParseContext::FindCompatibleInterface(const VORAAcqUnit& unit, Status& status)
{
    const int32_t index = FindCompatibleIndex(unit, status);
    return index < 0 ? nullptr : &GetInterfaceAt(static_cast<uint32_t>(index));
}

InterfaceInfo* ParseContext::FindInterface(const InterfaceType& type)
{
    const int32_t index = FindInterfaceIndex(type);
    return index < 0 ? nullptr : &GetInterfaceAt(static_cast<uint32_t>(index));
}

// Unchecked: the index must be below GetNumInterfaces and the tap within tapSlots.
void ParseContext::SetInterfaceWord(uint32_t index, uint32_t tap, TapPosition position)
{
    sections_[index].tapSlots[tap] = position;
}

void ParseContext::DuplicateInterface(const InterfaceType& from, const InterfaceType& to, Status& status)
{
    if (IsError(status))
        return;
    const InterfaceInfo* source = FindInterface(from);
    // The qualified name is needed because the member SetError, which sets the parse error text,
    // hides the status function.
    if (!source || FindInterface(to))
        return zkvora::SetError(status, KRO_ERR_INTERFACE_NOT_IN_FILE);
    // emplace_back copies the source before it gives up the old storage, so an element of the same
    // vector is a valid argument. The source pointer itself may dangle afterwards.
    CatchOutOfMemory(status, [&] { sections_.emplace_back(*source).interfaceType = to; });
}

int32_t ParseContext::AddInterface(VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return -1;
    const VORABoard& board = unit->GetBoard();
    const InterfaceType type{board.GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status),
                             board.GetAttributeValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE_MASK, status)};
    // Looked up before the new section is appended, since the search would otherwise find the new
    // one when no earlier one exists.
    const int32_t replaced = FindInterfaceIndex(type);
    CatchOutOfMemory(status, [&] {
        InterfaceInfo section(type);
        section.AddAttributesOfAcqUnit(unit, status);
        if (!IsError(status))
            sections_.push_back(std::move(section));
    });
    if (IsError(status))
        return -1;
    // The old section goes only after the new one is in place, so a failure above leaves the
    // document's sections unchanged. Appending does not shift the old index: of three sections
    // with index 1 replaced, there are four, then three again, and the result is 2.
    if (replaced >= 0)
        sections_.erase(sections_.begin() + replaced);
    return static_cast<int32_t>(sections_.size()) - 1;
}

void ParseContext::RemoveInterface(VORAAcqUnit* unit, Status& status)
{
    // A document without a section for the board is left alone, and that is no error.
    const int32_t index = FindCompatibleIndex(*unit, status);
    if (!IsError(status) && index >= 0)
        sections_.erase(sections_.begin() + index);
}

void ParseContext::BuildInterface(const InterfaceType& from, const InterfaceType& to, Status& status)
{
    const InterfaceInfo* source = FindInterface(from);
    if (IsError(status) || !source || FindInterface(to))
        return;
    InterfaceBuilder::Keys keys;
    InterfaceBuilder::GetAttributeKeys(to, keys, status);
    // All three parts must agree before anything is changed, so a refusal leaves the section, the
    // default actions and the camera attributes untouched.
    if (!InterfaceBuilder::CanBeBuilt(from, to, *source, keys) ||
        !defaultActions_->CanInterfaceSupportBeBuilt(from, to, keys) ||
        !cameraAttributes_->CanInterfaceSupportBeBuilt(from, to, keys))
        return;

    InterfaceInfo built = InterfaceBuilder::Build(from, to, *source, keys, status);
    if (IsError(status))
        return;
    // May move the sections, so source must not be used from here on.
    sections_.push_back(std::move(built));
    defaultActions_->BuildInterface(from, to, keys, status);
    cameraAttributes_->BuildInterface(from, to, keys, status);
}

// Adds no section, unlike BuildInterface, because both exist already. Only the actions are
// converted, with the attribute keys of the target type.
void ParseContext::MergeInterfaceSections(Status& status)
{
    constexpr InterfaceType kFrom = ExactInterfaceType(kModel9557);
    constexpr InterfaceType kTo = ExactInterfaceType(kModel9587);
    if (IsError(status) || !FindInterface(kFrom) || !FindInterface(kTo))
        return;
    InterfaceBuilder::Keys keys;
    InterfaceBuilder::GetAttributeKeys(kTo, keys, status);
    defaultActions_->BuildInterface(kFrom, kTo, keys, status);
    cameraAttributes_->BuildInterface(kFrom, kTo, keys, status);
}

bool ParseContext::IsInterfaceSupported(const VORAAcqUnit* unit) const
{
    // The status stays local, so the caller learns only yes or no.
    Status status = 0;
    return FindCompatibleIndex(*unit, status) >= 0;
}

void ParseContext::StoreConfiguration(VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return;
    CatchOutOfMemory(status, [&] {
        manufacturer_ = unit->GetAttributeValue<String>(KRO_ATTR_CAMERA_MANUFACTURER, status);
        model_ = unit->GetAttributeValue<String>(KRO_ATTR_CAMERA_MODEL, status);
        creationDate_ = unit->GetAttributeValue<String>(KRO_ATTR_CAMERA_FILE_CREATION_DATE, status);
    });

    // An existing section is updated in place and keeps its index; a new one is appended only when
    // none serves the board.
    int32_t index = FindCompatibleIndex(*unit, status);
    if (index < 0)
        index = AddInterface(unit, status);
    // Also keeps a -1 from a failed AddInterface out of the cast below.
    if (IsError(status))
        return;
    GetInterfaceAt(static_cast<uint32_t>(index)).UpdateFromAcqUnit(unit, status);

    cameraAttributes_->CopyFrom(unit->GetCameraAttributes(), status);
    // Without a clone the document keeps its present default actions.
    if (auto actions = unit->GetDefaultActions().Clone(unit, status))
        defaultActions_ = std::move(actions);
}

void ParseContext::LoadConfiguration(VORAAcqUnit* unit, Status& status)
{
    // The attributes and default actions follow only when a section was found and applied.
    LoadSettings(unit, status);
    if (IsError(status))
        return;
    unit->GetCameraAttributes().CopyFrom(*cameraAttributes_, status);
    unit->SetDefaultActions(*defaultActions_, status);
}

void ParseContext::LoadSettings(VORAAcqUnit* unit, Status& status)
{
    SetUnitText(*unit, KRO_ATTR_CAMERA_MANUFACTURER, manufacturer_, status);
    SetUnitText(*unit, KRO_ATTR_CAMERA_MODEL, model_, status);
    SetUnitText(*unit, KRO_ATTR_CAMERA_FILE_CREATION_DATE, creationDate_, status);

    const int32_t index = FindCompatibleIndex(*unit, status);
    // A missing section becomes an error here, so the check below also stops a negative index.
    if (index < 0)
        zkvora::SetError(status, KRO_ERR_INVALID_FILE);
    if (IsError(status))
        return;
    // Must precede the section's settings, or triggers set on the unit earlier would remain beside
    // them.
    unit->RemoveAllTriggers(status);
    GetInterfaceAt(static_cast<uint32_t>(index)).ApplyToAcqUnit(unit, status);
}

} // namespace zkvora
