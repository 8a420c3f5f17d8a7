#include "User/CameraAttributes/CameraAttributeList.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/CameraAttributes/CameraAttributeForest.h"
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/TicketContainers.h"

#include <bit>

namespace zkvora {
namespace {

using Forest = CameraAttributeForest;
using Vertex = Forest::Vertex;

// Identifiers rise with the vertices until their counter wraps, so a bisection nearly always finds it.
std::optional<Vertex> FindVertex(const Forest& forest, uint32_t id, Status& status)
{
    Vertex guess = 0;
    for (Vertex step = std::bit_floor(forest.GetSize()); step != 0; step /= 2) {
        if (guess + step < forest.GetSize() && forest[guess + step].GetId() <= id)
            guess += step;
    }
    for (Vertex passed = 0; passed < forest.GetSize() && !IsError(status); ++passed) {
        const Vertex vertex = (guess + passed) % forest.GetSize();
        if (forest[vertex].GetId() == id)
            return vertex;
    }
    SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    return std::nullopt;
}

bool IsFirstValueOfItsName(const CameraAttributeString& attribute, uint32_t index)
{
    for (uint32_t earlier = 0; earlier < index; ++earlier) {
        if (EqualsIgnoringCase(attribute.GetValue(earlier)->GetName(), attribute.GetValue(index)->GetName()))
            return false;
    }
    return true;
}

void PrintAttribute(CameraFileWriter& out, const Forest& forest, Vertex vertex)
{
    forest[vertex].PrintHeader(out);
    const auto* list = dynamic_cast<const CameraAttributeString*>(&forest[vertex]);
    for (uint32_t index = 0; list && index < list->GetNumValues(); ++index) {
        const CameraActionList& value = *list->GetValue(index);
        value.PrintHeader(out);
        // Values of one name share their children, which would double with every store and load.
        if (IsFirstValueOfItsName(*list, index))
            forest.ForEachChild(vertex, value.GetName(),
                                [&](Vertex child) { PrintAttribute(out, forest, child); });
        value.PrintFooter(out);
    }
    forest[vertex].PrintFooter(out);
}

} // namespace

CameraAttributeList::CameraAttributeList(VORAAcqUnit* unit, Status& status)
    : unit_(unit), lock_(status), forest_(std::make_unique<Forest>())
{}

CameraAttributeList::~CameraAttributeList() = default;

void CameraAttributeList::Clear()
{
    const SyncLock guard(lock_);
    forest_->Clear();
}

void CameraAttributeList::CopyFrom(const CameraAttributeList& other, Status& status)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    CatchOutOfMemory(status, [&] {
        auto copy = std::make_unique<Forest>();
        for (Vertex root : other.forest_->GetRoots())
            copy->AddCopy(*other.forest_, root, unit_, status);
        if (!IsError(status))
            forest_ = std::move(copy);
    });
}

void CameraAttributeList::SwapAttributes(CameraAttributeList& other)
{
    const SyncLock guard(lock_);
    const SyncLock otherGuard(other.lock_);
    forest_.swap(other.forest_);
}

template <typename Kind>
uint32_t CameraAttributeList::CreateAttribute(std::string_view name, Status& status)
{
    std::unique_ptr<Kind> attribute = Tickets::Make<Kind>(status, unit_, name, status);
    if (!attribute)
        return 0;
    const uint32_t id = attribute->GetId();
    const SyncLock guard(lock_);
    CatchOutOfMemory(status, [&] { forest_->AddRoot(std::move(attribute)); });
    return IsError(status) ? 0 : id;
}

uint32_t CameraAttributeList::CreateNumericAttribute(std::string_view name, Status& status)
{
    return CreateAttribute<CameraAttributeNumeric>(name, status);
}

uint32_t CameraAttributeList::CreateStringAttribute(std::string_view name, Status& status)
{
    return CreateAttribute<CameraAttributeString>(name, status);
}

uint32_t CameraAttributeList::CopyAttribute(uint32_t id, Status& status)
{
    const SyncLock guard(lock_);
    const auto original = FindVertex(*forest_, id, status);
    const auto copy = original ? forest_->AddCopy(*forest_, *original, unit_, status) : std::nullopt;
    return copy ? (*forest_)[*copy].GetId() : 0;
}

void CameraAttributeList::ConnectAttributes(uint32_t parentId, uint32_t childId, uint32_t valueId,
                                            Status& status)
{
    const SyncLock guard(lock_);
    const auto parent = FindVertex(*forest_, parentId, status);
    const auto child = FindVertex(*forest_, childId, status);
    if (!parent || !child)
        return;
    CatchOutOfMemory(status, [&] {
        const CameraActionList* value = (*forest_)[*parent].FindActionListFromId(valueId);
        const bool closesCycle = std::ranges::count(forest_->GetSubtree(*child), *parent) != 0;
        if (!value || !forest_->IsRoot(*child) || closesCycle)
            return SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
        forest_->Connect(*parent, *child, value->GetName());
    });
}

void CameraAttributeList::DeleteAttribute(uint32_t id, Status& status)
{
    const SyncLock guard(lock_);
    if (const auto vertex = FindVertex(*forest_, id, status))
        CatchOutOfMemory(status, [&] { forest_->DeleteSubtree(*vertex); });
}

void CameraAttributeList::SetValueName(uint32_t attributeId, uint32_t valueId, std::string_view name,
                                       Status& status)
{
    RefuseWhileAcquiring(status);
    const SyncLock guard(lock_);
    const auto vertex = FindVertex(*forest_, attributeId, status);
    // Renaming another attribute's value would leave that value's children behind.
    const CameraActionList* value = vertex ? (*forest_)[*vertex].FindActionListFromId(valueId) : nullptr;
    if (!value)
        return SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    CatchOutOfMemory(status, [&] { forest_->Relabel(*vertex, value->GetName(), name); });
}

uint32_t CameraAttributeList::GetNumRoots(Status& status) const
{
    const SyncLock guard(lock_);
    return IsError(status) ? 0 : static_cast<uint32_t>(forest_->GetRoots().size());
}

void CameraAttributeList::GetRootIds(uint32_t* ids, Status& status) const
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    for (Vertex root : forest_->GetRoots())
        *ids++ = (*forest_)[root].GetId();
}

int32_t CameraAttributeList::GetNumChildren(uint32_t id, std::string_view valueName, Status& status) const
{
    const SyncLock guard(lock_);
    const auto vertex = FindVertex(*forest_, id, status);
    if (!vertex)
        return -1;
    int32_t count = 0;
    forest_->ForEachChild(*vertex, valueName, [&](Vertex) { ++count; });
    return count;
}

void CameraAttributeList::GetChildrenIds(uint32_t id, std::string_view valueName, uint32_t* ids,
                                         Status& status) const
{
    const SyncLock guard(lock_);
    if (const auto vertex = FindVertex(*forest_, id, status))
        forest_->ForEachChild(*vertex, valueName, [&](Vertex child) { *ids++ = (*forest_)[child].GetId(); });
}

CameraActionList* CameraAttributeList::FindActionListFromId(uint32_t id) const
{
    const SyncLock guard(lock_);
    // From the back: the parser asks for the attribute that it has just made.
    for (Vertex vertex = forest_->GetSize(); vertex-- != 0;) {
        CameraActionList& attribute = (*forest_)[vertex];
        if (attribute.GetId() == id)
            return &attribute;
        if (CameraActionList* value = attribute.FindActionListFromId(id))
            return value;
    }
    return nullptr;
}

CameraActionList* CameraAttributeList::FindAttributeByName(std::string_view name, Status& status) const
{
    if (IsError(status))
        return nullptr;
    const SyncLock guard(lock_);
    CameraActionList* found = nullptr;
    const auto keepFirstMatch = [&](CameraActionList& attribute) {
        if (!found && EqualsIgnoringCase(attribute.GetName(), name))
            found = &attribute;
    };
    forest_->ForEachActive(keepFirstMatch);
    for (Vertex vertex = 0; !found && vertex < forest_->GetSize(); ++vertex)
        keepFirstMatch((*forest_)[vertex]);
    if (!found)
        SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    return found;
}

template <typename Kind>
Kind* CameraAttributeList::FindByName(std::string_view name, Status& status) const
{
    auto* attribute = dynamic_cast<Kind*>(FindAttributeByName(name, status));
    if (!attribute)
        SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    return attribute;
}

void CameraAttributeList::GetCurrentStringByName(std::string_view name, char* buffer, uint32_t size,
                                                 Status& status) const
{
    const SyncLock guard(lock_);
    if (const auto* attribute = FindByName<CameraAttributeString>(name, status))
        attribute->GetCurrentString(buffer, size);
}

int32_t CameraAttributeList::GetNumericValueByName(std::string_view name, Status& status) const
{
    const SyncLock guard(lock_);
    const auto* attribute = FindByName<CameraAttributeNumeric>(name, status);
    return attribute ? attribute->GetCurrent() : 0;
}

double CameraAttributeList::GetFormattedValueByName(std::string_view name, Status& status) const
{
    const SyncLock guard(lock_);
    const auto* attribute = FindByName<CameraAttributeNumeric>(name, status);
    return attribute ? attribute->GetFormattedCurrent() : 0.0;
}

void CameraAttributeList::SetCurrentStringByName(std::string_view name, std::string_view valueName,
                                                 Status& status)
{
    RefuseWhileAcquiring(status);
    if (const SyncLock guard(lock_); auto* attribute = FindByName<CameraAttributeString>(name, status))
        attribute->SetCurrent(valueName, status);
    else
        return;
    Reinitialize(status);
}

void CameraAttributeList::SetFormattedValueByName(std::string_view name, Status& status, double displayed)
{
    RefuseWhileAcquiring(status);
    if (const SyncLock guard(lock_); auto* attribute = FindByName<CameraAttributeNumeric>(name, status))
        attribute->SetFormattedValue(status, displayed);
    else
        return;
    Reinitialize(status);
}

void CameraAttributeList::RefuseWhileAcquiring(Status& status) const
{
    if (unit_ && unit_->IsAcquiring())
        SetError(status, KRO_ERR_ACQUIRING);
}

// Never under the tree's lock: the unit's own actions look attributes up while they hold theirs.
void CameraAttributeList::Reinitialize(Status& status)
{
    if (!unit_)
        return;
    unit_->ChangeExecutionState(ExecutionState::Preinitialized, status);
    unit_->ChangeExecutionState(ExecutionState::Initialized, status);
}

void CameraAttributeList::ForEachActiveAttribute(CameraActionList::Step step, Status& status)
{
    const SyncLock guard(lock_);
    forest_->ForEachActive([&](CameraActionList& attribute) {
        if (!IsError(status))
            (attribute.*step)(status);
    });
}

void CameraAttributeList::Initialize(Status& status)
{
    ForEachActiveAttribute(&CameraActionList::Initialize, status);
}

void CameraAttributeList::ConfigureBoard(Status& status)
{
    ForEachActiveAttribute(&CameraActionList::ConfigureBoard, status);
}

void CameraAttributeList::UnconfigureBoard(Status& status)
{
    ForEachActiveAttribute(&CameraActionList::UnconfigureBoard, status);
}

void CameraAttributeList::Print(CameraFileWriter& out) const
{
    const SyncLock guard(lock_);
    for (Vertex root : forest_->GetRoots())
        PrintAttribute(out, *forest_, root);
}

bool CameraAttributeList::CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                                     const std::vector<AttributeKey>& keys)
{
    const SyncLock guard(lock_);
    for (Vertex vertex = 0; vertex < forest_->GetSize(); ++vertex) {
        if (!(*forest_)[vertex].CanInterfaceSupportBeBuilt(from, to, keys))
            return false;
    }
    return true;
}

void CameraAttributeList::BuildInterface(const InterfaceType& from, const InterfaceType& to,
                                         const std::vector<AttributeKey>& keys, Status& status)
{
    const SyncLock guard(lock_);
    for (Vertex vertex = 0; vertex < forest_->GetSize(); ++vertex)
        (*forest_)[vertex].BuildInterface(from, to, keys, status);
}

void CameraAttributeList::CleanupInterfaceActions(CameraActionList::Sections sections, Status& status)
{
    const SyncLock guard(lock_);
    for (Vertex vertex = 0; vertex < forest_->GetSize(); ++vertex)
        (*forest_)[vertex].CleanupInterfaceActions(sections, status);
}

} // namespace zkvora
