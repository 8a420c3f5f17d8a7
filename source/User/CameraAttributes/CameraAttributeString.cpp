#include "User/CameraAttributes/CameraAttributeString.h"

#include "Shared/Text.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {

CameraAttributeString::CameraAttributeString(VORAAcqUnit* unit, std::string_view name, Status& status)
    : CameraActionList(unit, name, status), valuesLock_(status)
{}

CameraAttributeString::CameraAttributeString(VORAAcqUnit* unit, const CameraAttributeString& other,
                                             Status& status)
    : CameraActionList(unit, other, status), valuesLock_(status), current_(other.current_),
      default_(other.default_), values_(Tickets::CloneAll(other.values_, unit, status))
{}

std::unique_ptr<CameraActionList> CameraAttributeString::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraAttributeString>(status, unit, *this, status);
}

uint32_t CameraAttributeString::GetNumValues() const
{
    const SyncLock guard(valuesLock_);
    return static_cast<uint32_t>(values_.size());
}

CameraActionList* CameraAttributeString::GetValue(uint32_t index) const
{
    const SyncLock guard(valuesLock_);
    return Tickets::At(values_, index);
}

void CameraAttributeString::GetValueIds(uint32_t* ids) const
{
    const SyncLock guard(valuesLock_);
    Tickets::CopyIds(values_, ids);
}

CameraActionList* CameraAttributeString::FindActionListFromId(uint32_t id) const
{
    const SyncLock guard(valuesLock_);
    return Tickets::Find(values_, id);
}

uint32_t CameraAttributeString::CreateValue(std::string_view name, Status& status)
{
    const SyncLock guard(valuesLock_);
    return Tickets::Append(values_, Tickets::Make<CameraActionList>(status, GetUnit(), name, status), status);
}

void CameraAttributeString::AddValue(std::unique_ptr<CameraActionList>&& value, Status& status)
{
    const SyncLock guard(valuesLock_);
    Tickets::Append(values_, std::move(value), status);
}

void CameraAttributeString::DeleteValue(uint32_t id)
{
    const SyncLock guard(valuesLock_);
    Tickets::Delete(values_, id);
}

void CameraAttributeString::SetCurrent(std::string_view name, Status& status)
{
    CatchOutOfMemory(status, [&] { current_ = name; });
}

void CameraAttributeString::SetDefault(std::string_view name, Status& status)
{
    CatchOutOfMemory(status, [&] { default_ = name; });
}

void CameraAttributeString::GetCurrentString(char* buffer, uint32_t size) const
{
    std::fill_n(buffer, size, '\0');
    if (size > 0)
        current_.copy(buffer, size - 1);
}

void CameraAttributeString::PrintHeader(CameraFileWriter& out) const
{
    out.Open("Attribute " + out.Name(GetName()));
    out.Open("Value (List)");
}

void CameraAttributeString::PrintFooter(CameraFileWriter& out) const
{
    PrintActions(out);
    out.TextStatement("Default", default_);
    out.TextStatement("Current", current_);
    out.Close();
    out.Close();
}

bool CameraAttributeString::CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                                       const std::vector<AttributeKey>& keys)
{
    const auto canBeBuilt = [&](const auto& value) {
        return value->CanInterfaceSupportBeBuilt(from, to, keys);
    };
    return CameraActionList::CanInterfaceSupportBeBuilt(from, to, keys) &&
           std::ranges::all_of(values_, canBeBuilt);
}

void CameraAttributeString::BuildInterface(const InterfaceType& from, const InterfaceType& to,
                                           const std::vector<AttributeKey>& keys, Status& status)
{
    CameraActionList::BuildInterface(from, to, keys, status);
    for (const auto& value : values_)
        value->BuildInterface(from, to, keys, status);
}

void CameraAttributeString::CleanupInterfaceActions(Sections sections, Status& status)
{
    CameraActionList::CleanupInterfaceActions(sections, status);
    for (const auto& value : values_)
        value->CleanupInterfaceActions(sections, status);
}

void CameraAttributeString::Initialize(Status& status)
{
    CameraActionList::Initialize(status);
    StepCurrentValues(&CameraActionList::Initialize, status);
}

void CameraAttributeString::ConfigureBoard(Status& status)
{
    CameraActionList::ConfigureBoard(status);
    StepCurrentValues(&CameraActionList::ConfigureBoard, status);
}

void CameraAttributeString::StepCurrentValues(Step step, Status& status)
{
    const SyncLock guard(valuesLock_);
    for (const auto& value : values_) {
        if (EqualsIgnoringCase(value->GetName(), current_))
            (*value.*step)(status);
    }
}

} // namespace zkvora
