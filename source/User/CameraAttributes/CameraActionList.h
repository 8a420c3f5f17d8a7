#pragma once

#include "Shared/Sync.h"
#include "User/Board/InterfaceType.h"
#include "User/CameraAttributes/CameraAction.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zkvora {

class CameraActionInterface;
class InterfaceInfo;
struct AttributeKey;

/// A named, ordered list that owns camera actions and runs the steps of a unit's life over them. It serves as
/// a unit's default actions, as a value of a list attribute and as the base of both kinds of camera
/// attribute. Its own re-entrant lock guards the actions; the name relies on the board's access lock.
class CameraActionList : public CameraAttributeTicket {
public:
    using Step = void (CameraActionList::*)(Status&);
    using Sections = std::span<const InterfaceInfo* const>;

    CameraActionList(VORAAcqUnit* unit, std::string_view name, Status& status);
    CameraActionList(VORAAcqUnit* unit, const CameraActionList& other, Status& status);
    ~CameraActionList() override;

    /// A deep copy for `unit` with new identifiers throughout; null when the status is or becomes an error.
    virtual std::unique_ptr<CameraActionList> Clone(VORAAcqUnit* unit, Status& status) const;

    const std::string& GetName() const { return name_; }
    void SetName(std::string_view name, Status& status);
    void TakeName(std::string&& name) noexcept { name_ = std::move(name); }

    uint32_t GetNumActions() const;
    /// Null for an index past the end.
    CameraAction* GetAction(uint32_t index) const;
    /// `ids` has room for `GetNumActions()` entries.
    void GetActionIds(uint32_t* ids) const;
    /// -1 when no action has the identifier.
    int32_t GetActionIndex(uint32_t id) const;
    CameraAction* FindActionFromId(uint32_t id) const;
    /// The value with that identifier; only a list attribute has any.
    virtual CameraActionList* FindActionListFromId(uint32_t id) const;

    /// Appends a new action and returns its identifier, or 0.
    uint32_t CreateAction(CameraActionType type, Status& status);
    void DeleteAction(uint32_t id);
    /// Puts the action before the one now at `index` (the count puts it last). It gets a new identifier.
    void MoveAction(uint32_t id, uint32_t index, Status& status);

    virtual void PrintHeader(CameraFileWriter& out) const;
    virtual void PrintFooter(CameraFileWriter& out) const;

    /// Whether the interface actions can follow a conversion of their camera file to another board type.
    virtual bool CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                            const std::vector<AttributeKey>& keys);
    /// Appends a converted copy of each interface action for `from`, unless there already is one for `to`.
    virtual void BuildInterface(const InterfaceType& from, const InterfaceType& to,
                                const std::vector<AttributeKey>& keys, Status& status);
    /// After a parse: gives each section a copy of the untyped interface actions and merges those of one
    /// type.
    virtual void CleanupInterfaceActions(Sections sections, Status& status);

    virtual void Preinitialize(Status& status);
    virtual void Initialize(Status& status);
    virtual void ConfigureBoard(Status& status);
    /// The two down steps reach every action, whatever the status.
    virtual void Uninitialize(Status& status);
    virtual void UnconfigureBoard(Status& status);

protected:
    void PrintActions(CameraFileWriter& out) const;

private:
    uint32_t Append(std::unique_ptr<CameraAction> action, Status& status);
    void RunStep(void (CameraAction::*step)(Status&), Status& status);
    std::vector<CameraActionInterface*> GetInterfaceActions() const;
    bool HasInterfaceActionFor(const InterfaceType& type) const;
    CameraActionInterface* AppendCopy(const CameraActionInterface& action, const InterfaceType& type,
                                      Status& status);
    void ExpandUntypedActions(Sections sections, Status& status);
    void MergeLaterActionsInto(CameraActionInterface& first, Status& status);

    ReentrantMutex lock_;
    std::string name_;
    std::vector<std::unique_ptr<CameraAction>> actions_;
};

} // namespace zkvora
