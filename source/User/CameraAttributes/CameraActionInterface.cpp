/*
 * Collects attribute settings for one interface type and applies them to the unit at
 * initialization if the board's type is compatible. The AddSetting methods all pass through
 * AddTypedSetting, which compares the value's type with the attribute's before it stores anything
 * in `settings_`. Storing, printing and applying are left to that InterfaceInfo, while the code
 * here adds the type check and the test of the board.
 */
#include "User/CameraAttributes/CameraActionInterface.h"

#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {
namespace {

// A key that neither the board nor the unit knows may be meant for another kind of board, so it passes.
bool FitsAttribute(VORAAcqUnit& unit, AttributeId key, AttributeType type)
{
    // The board's attribute takes precedence; the unit's map is asked only when the board has none
    // under the key.
    const Attribute* attribute = BoardAttributesOf(unit).Find(key);
    if (!attribute)
        attribute = AttributesOf(unit).Find(key);
    return !attribute || attribute->GetAttributeType() == type;
}

} // namespace

CameraActionInterface::CameraActionInterface(VORAAcqUnit* unit) : CameraAction(unit) {}

CameraActionInterface::CameraActionInterface(VORAAcqUnit* unit, const CameraActionInterface& other)
    : CameraAction(unit), settings_(other.settings_)
{}

std::unique_ptr<CameraAction> CameraActionInterface::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraActionInterface>(status, unit, *this);
}

InterfaceType CameraActionInterface::GetInterfaceType() const
{
    return settings_.interfaceType;
}

void CameraActionInterface::SetInterfaceType(const InterfaceType& type)
{
    settings_.interfaceType = type;
}

bool CameraActionInterface::IsUntyped() const
{
    return settings_.interfaceType == InterfaceType{};
}

template <typename T>
void CameraActionInterface::AddTypedSetting(uint32_t key, const T& value, Status& status)
{
    // The type deduced for T picks the expected attribute type, so AddSettingRect passes only for
    // a key whose attribute is a rectangle or is unknown. Without a unit there are no maps to ask,
    // and the check is skipped.
    if (GetUnit() && !FitsAttribute(*GetUnit(), key, AttributeTraits<T>::kType))
        return SetError(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    settings_.SetAttributeValue(key, value, status);
}

void CameraActionInterface::AddSetting(uint32_t key, uint32_t value, Status& status)
{
    AddTypedSetting(key, value, status);
}

void CameraActionInterface::AddSettingBool32(uint32_t key, const Bool32& value, Status& status)
{
    AddTypedSetting(key, value, status);
}

void CameraActionInterface::AddSettingRect(uint32_t key, const Rect& value, Status& status)
{
    AddTypedSetting(key, value, status);
}

void CameraActionInterface::AddSettingString(uint32_t key, const std::string& value, Status& status)
{
    AddTypedSetting(key, value, status);
}

void CameraActionInterface::DeleteSetting(uint32_t key)
{
    settings_.RemoveAttribute(key);
}

uint32_t CameraActionInterface::GetNumKeys() const
{
    return settings_.GetNumAttributes();
}

uint32_t CameraActionInterface::GetKey(uint32_t index, Status& status) const
{
    return settings_.GetAttributeKeyAt(index, status);
}

void CameraActionInterface::GetSetting(uint32_t index, void* storage, Status& status) const
{
    settings_.GetAttributeValueAt(index, storage, status);
}

void CameraActionInterface::AddOldStyleTapPosition(uint32_t index, uint32_t position, Status& status)
{
    if (index >= kMaxTaps)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    settings_.tapSlots[index] = TapPosition{position};
}

void CameraActionInterface::AddOldStyleTapIsStacked(bool stacked)
{
    settings_.simultaneousInterlacing = stacked;
}

void CameraActionInterface::Print(CameraFileWriter& out) const
{
    const std::string type = IsUntyped() ? "Digital" : FormatInterfaceType(settings_.interfaceType);
    // A type whose text cannot be parsed back marks the output as unreadable. The untyped action
    // is exempt, because it is printed as "Digital".
    if (!IsUntyped() && !ParseInterfaceType(type))
        out.MarkUnreadable();
    out.Open("Action (Interface, " + type + ")");
    settings_.Print(out, false);
    out.Close();
}

void CameraActionInterface::Initialize(Status& status)
{
    if (IsError(status))
        return;
    const auto board = BoardAttributesOf(*GetUnit()).GetValue<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status);
    // On a board of an incompatible type the action applies nothing and adds no error.
    if (settings_.IsCompatibleInterface(board))
        settings_.ApplyToAcqUnit(GetUnit(), status);
}

} // namespace zkvora
