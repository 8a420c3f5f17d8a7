/*
 * Owns an ordered set of actions, runs the steps of the unit's life over them, and converts,
 * expands and merges the interface actions among them. New actions and clones enter through
 * Append, which sets the owner that bound actions depend on; MoveAction alone swaps a clone in by
 * itself. Methods that hold `lock_` call others that take it, so it has to be a lock that the same
 * thread can take again.
 */
#include "User/CameraAttributes/CameraActionList.h"

#include "User/Attribute/AttributeMap.h"
#include "User/CameraAttributes/CameraActionClock.h"
#include "User/CameraAttributes/CameraActionInterface.h"
#include "User/CameraAttributes/CameraActionPG.h"
#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "User/CameraFile/Description/InterfaceBuilder.h"

namespace zkvora {
namespace {

std::unique_ptr<CameraAction> MakeAction(CameraActionType type, VORAAcqUnit* unit, Status& status)
{
    switch (type) {
    case CameraActionType::Clock:
        return Tickets::Make<CameraActionClock>(status, unit);
    case CameraActionType::Interface:
        return Tickets::Make<CameraActionInterface>(status, unit);
    case CameraActionType::PG:
        return Tickets::Make<CameraActionPG>(status, unit, status);
    case CameraActionType::Serial:
        return Tickets::Make<CameraActionSerial>(status, unit);
    }
    SetError(status, KRO_ERR_INTERNAL);
    return nullptr;
}

CameraActionInterface* AsInterfaceAction(CameraAction& action)
{
    return dynamic_cast<CameraActionInterface*>(&action);
}

// The taps of these two boards cannot be converted without the depth, which the action may leave to its
// section.
void InheritBitsPerPixel(InterfaceInfo& settings, CameraActionList::Sections sections, Status& status)
{
    const uint32_t board = settings.interfaceType.type;
    if ((board != kModel9587 && board != kModel9557) || settings.GetNumTaps() == 0)
        return;
    const auto section = std::find_if(sections.begin(), sections.end(), [board](const InterfaceInfo* info) {
        return info->IsCompatibleInterface(board);
    });
    // A depth of the action's own wins over the section's, and only the first compatible section
    // is consulted.
    if (section == sections.end() || settings.HasAttribute(KRO_ATTR_BITSPERPIXEL))
        return;
    if (const auto depth = (*section)->FindAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL))
        settings.SetAttributeValue(KRO_ATTR_BITSPERPIXEL, *depth, status);
}

} // namespace

CameraActionList::CameraActionList(VORAAcqUnit* unit, std::string_view name, Status& status)
    : CameraAttributeTicket(unit), lock_(status)
{
    SetName(name, status);
}

CameraActionList::CameraActionList(VORAAcqUnit* unit, const CameraActionList& other, Status& status)
    : CameraActionList(unit, other.name_, status)
{
    for (const auto& action : other.actions_)
        Append(action->Clone(unit, status), status);
}

CameraActionList::~CameraActionList() = default;

std::unique_ptr<CameraActionList> CameraActionList::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraActionList>(status, unit, *this, status);
}

void CameraActionList::SetName(std::string_view name, Status& status)
{
    CatchOutOfMemory(status, [&] { name_ = name; });
}

uint32_t CameraActionList::GetNumActions() const
{
    const SyncLock guard(lock_);
    return static_cast<uint32_t>(actions_.size());
}

// The list keeps ownership, and the pointer outlives the guard: DeleteAction, MoveAction and
// CleanupInterfaceActions can each destroy the action behind it.
CameraAction* CameraActionList::GetAction(uint32_t index) const
{
    const SyncLock guard(lock_);
    return Tickets::At(actions_, index);
}

void CameraActionList::GetActionIds(uint32_t* ids) const
{
    const SyncLock guard(lock_);
    Tickets::CopyIds(actions_, ids);
}

int32_t CameraActionList::GetActionIndex(uint32_t id) const
{
    const SyncLock guard(lock_);
    const auto found = Tickets::Locate(actions_, id);
    return found == actions_.end() ? -1 : static_cast<int32_t>(found - actions_.begin());
}

CameraAction* CameraActionList::FindActionFromId(uint32_t id) const
{
    const SyncLock guard(lock_);
    return Tickets::Find(actions_, id);
}

CameraActionList* CameraActionList::FindActionListFromId(uint32_t) const
{
    return nullptr;
}

uint32_t CameraActionList::CreateAction(CameraActionType type, Status& status)
{
    return Append(MakeAction(type, GetUnit(), status), status);
}

uint32_t CameraActionList::Append(std::unique_ptr<CameraAction> action, Status& status)
{
    // A null action means that making or cloning it has failed, so callers can pass such results
    // in unchecked; 0 tells them that nothing was added.
    if (!action)
        return 0;
    action->owner_ = this;
    const SyncLock guard(lock_);
    return Tickets::Append(actions_, std::move(action), status);
}

void CameraActionList::DeleteAction(uint32_t id)
{
    const SyncLock guard(lock_);
    Tickets::Delete(actions_, id);
}

void CameraActionList::MoveAction(uint32_t id, uint32_t index, Status& status)
{
    const SyncLock guard(lock_);
    const int32_t position = GetActionIndex(id);
    if (position < 0 || index > actions_.size())
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);

    const auto moved = actions_.begin() + position;
    // The clone is made first, so a failure leaves the list untouched. It carries a new
    // identifier, so `id` no longer finds the action after the move, and pointers to the old
    // object become invalid.
    std::unique_ptr<CameraAction> copy = (*moved)->Clone(GetUnit(), status);
    if (!copy)
        return;
    copy->owner_ = this;
    *moved = std::move(copy);

    // `index` counts positions before the move, and the action lands in front of what stood there.
    // In A B C D, moving A to 2 gives B A C D, moving D to 1 gives A D B C, and 4 means the end.
    const auto target = actions_.begin() + static_cast<ptrdiff_t>(index);
    if (moved < target)
        std::rotate(moved, moved + 1, target);
    else
        std::rotate(target, moved, moved + 1);
}

void CameraActionList::PrintHeader(CameraFileWriter& out) const
{
    // The block opened here stays open until PrintFooter, so the two calls must come as a pair.
    out.Open("Name (" + CameraFileWriter::EscapeText(name_) + ")");
    PrintActions(out);
}

void CameraActionList::PrintFooter(CameraFileWriter& out) const
{
    out.Close();
}

void CameraActionList::PrintActions(CameraFileWriter& out) const
{
    for (const auto& action : actions_)
        action->Print(out);
}

// The result is a snapshot of pointers to separately allocated actions, so callers may append to
// `actions_` while walking it without disturbing the walk.
std::vector<CameraActionInterface*> CameraActionList::GetInterfaceActions() const
{
    std::vector<CameraActionInterface*> found;
    for (const auto& action : actions_) {
        if (CameraActionInterface* interfaceAction = AsInterfaceAction(*action))
            found.push_back(interfaceAction);
    }
    return found;
}

bool CameraActionList::HasInterfaceActionFor(const InterfaceType& type) const
{
    return std::ranges::any_of(GetInterfaceActions(), [&](const CameraActionInterface* action) {
        return action->GetInterfaceType().Matches(type);
    });
}

CameraActionInterface* CameraActionList::AppendCopy(const CameraActionInterface& action,
                                                    const InterfaceType& type, Status& status)
{
    if (Append(action.Clone(action.GetUnit(), status), status) == 0)
        return nullptr;
    // Relies on Append having put the copy last, so the caller must hold `lock_` across the whole
    // call.
    CameraActionInterface* copy = AsInterfaceAction(*actions_.back());
    copy->SetInterfaceType(type);
    return copy;
}

bool CameraActionList::CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                                  const std::vector<AttributeKey>& keys)
{
    const SyncLock guard(lock_);
    if (HasInterfaceActionFor(to))
        return true;
    // Without an action for `from` the answer stays true; with several, the last one decides, so
    // false followed by true gives true.
    bool lastAnswer = true;
    for (const CameraActionInterface* action : GetInterfaceActions()) {
        if (action->GetInterfaceType().Matches(from))
            lastAnswer = InterfaceBuilder::CanBeBuilt(from, to, action->GetSettings(), keys);
    }
    return lastAnswer;
}

void CameraActionList::BuildInterface(const InterfaceType& from, const InterfaceType& to,
                                      const std::vector<AttributeKey>& keys, Status& status)
{
    const SyncLock guard(lock_);
    if (IsError(status) || HasInterfaceActionFor(to))
        return;
    for (const CameraActionInterface* action : GetInterfaceActions()) {
        const InterfaceInfo& settings = action->GetSettings();
        if (!settings.interfaceType.Matches(from) || !InterfaceBuilder::CanBeBuilt(from, to, settings, keys))
            continue;
        InterfaceInfo converted = InterfaceBuilder::Build(from, to, settings, keys, status);
        // An error from Build makes the clone in AppendCopy null, so nothing is appended and the
        // loop ends.
        CameraActionInterface* copy = AppendCopy(*action, to, status);
        if (!copy)
            return;
        copy->GetSettings() = std::move(converted);
    }
}

void CameraActionList::CleanupInterfaceActions(Sections sections, Status& status)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    // Expansion comes first so that the copies take part in merging. With actions [untyped, X] and
    // sections X and Y, it leaves [X, X, Y], and merging then leaves [X, Y].
    ExpandUntypedActions(sections, status);
    // By position, because each merge deletes actions further on.
    for (size_t index = 0; index < actions_.size() && !IsError(status); ++index) {
        if (CameraActionInterface* action = AsInterfaceAction(*actions_[index])) {
            MergeLaterActionsInto(*action, status);
            // Done after the merge, so that a depth the merge brought in counts before the
            // section's.
            InheritBitsPerPixel(action->GetSettings(), sections, status);
        }
    }
}

void CameraActionList::ExpandUntypedActions(Sections sections, Status& status)
{
    for (const CameraActionInterface* action : GetInterfaceActions()) {
        if (!action->IsUntyped())
            continue;
        for (const InterfaceInfo* section : sections) {
            if (!AppendCopy(*action, section->interfaceType, status))
                return;
        }
        // Deleted last, because the copies are cloned from it. With no sections it goes without a
        // replacement.
        DeleteAction(action->GetId());
    }
}

void CameraActionList::MergeLaterActionsInto(CameraActionInterface& first, Status& status)
{
    bool isLater = false;
    for (auto& action : actions_) {
        // `isLater` is still false when the loop reaches `first`, so that action is not merged
        // with itself. An error stops further merging.
        const CameraActionInterface* other =
            isLater && !IsError(status) ? AsInterfaceAction(*action) : nullptr;
        isLater = isLater || action.get() == &first;
        if (!other || !other->GetInterfaceType().Matches(first.GetInterfaceType()))
            continue;
        first.GetSettings().Merge(other->GetSettings(), status);
        // Emptied slots keep their place until the loop is over, since erasing here would
        // invalidate its iterators. An action whose merge failed is kept.
        if (!IsError(status))
            action.reset();
    }
    std::erase(actions_, nullptr);
}

void CameraActionList::RunStep(void (CameraAction::*step)(Status&), Status& status)
{
    const SyncLock guard(lock_);
    // Every action is called even after one has set an error, so each step has to look at `status`
    // itself.
    for (const auto& action : actions_)
        (*action.*step)(status);
}

void CameraActionList::Preinitialize(Status& status)
{
    if (!IsError(status))
        RunStep(&CameraAction::Preinitialize, status);
}

void CameraActionList::Initialize(Status& status)
{
    if (!IsError(status))
        RunStep(&CameraAction::Initialize, status);
}

void CameraActionList::ConfigureBoard(Status& status)
{
    if (!IsError(status))
        RunStep(&CameraAction::ConfigureBoard, status);
}

// Unlike the setup steps, the teardown steps run despite an error in `status`, so that actions
// still get the chance to undo their work.
void CameraActionList::Uninitialize(Status& status)
{
    RunStep(&CameraAction::Uninitialize, status);
}

void CameraActionList::UnconfigureBoard(Status& status)
{
    RunStep(&CameraAction::UnconfigureBoard, status);
}

} // namespace zkvora
