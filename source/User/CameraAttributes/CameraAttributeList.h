#pragma once

#include "User/CameraAttributes/CameraActionList.h"

namespace zkvora {

class CameraAttributeForest;

/// All camera attributes of an acquisition unit or of a camera-file document, which owns the list. A root
/// always applies; a child applies while its parent does and has the value that the child hangs under. One
/// re-entrant lock guards the tree; it is taken after the board's access lock and before the locks of the
/// attributes.
class CameraAttributeList {
public:
    CameraAttributeList(VORAAcqUnit* unit, Status& status);
    ~CameraAttributeList();

    void Clear();
    /// Replaces the attributes by copies of the other tree's. A copy that fails changes nothing.
    void CopyFrom(const CameraAttributeList& other, Status& status);
    /// Trades attributes with the other tree of the same unit; each keeps its identifier. The detached copies
    /// stay where they are.
    void SwapAttributes(CameraAttributeList& other);

    /// Each adds a root and returns its identifier, or 0.
    uint32_t CreateNumericAttribute(std::string_view name, Status& status);
    uint32_t CreateStringAttribute(std::string_view name, Status& status);
    uint32_t CopyAttribute(uint32_t id, Status& status);
    /// Hangs a root under one value of a list attribute that is not itself in the root's subtree.
    void ConnectAttributes(uint32_t parentId, uint32_t childId, uint32_t valueId, Status& status);
    /// Deletes the attribute with everything under it.
    void DeleteAttribute(uint32_t id, Status& status);
    /// Moves the children of a value to the name that the caller is about to give that value.
    void SetValueName(uint32_t attributeId, uint32_t valueId, std::string_view name, Status& status);

    /// Copies that a tool has made and not yet added to an attribute. They belong to no tree, and outlast
    /// `Clear`.
    std::vector<std::unique_ptr<CameraActionList>>& GetDetachedCopies() { return detachedCopies_; }

    uint32_t GetNumRoots(Status& status) const;
    void GetRootIds(uint32_t* ids, Status& status) const;
    /// -1 on failure.
    int32_t GetNumChildren(uint32_t id, std::string_view valueName, Status& status) const;
    void GetChildrenIds(uint32_t id, std::string_view valueName, uint32_t* ids, Status& status) const;
    /// The attribute, or the value of a list attribute, with that identifier; null when there is none.
    CameraActionList* FindActionListFromId(uint32_t id) const;
    /// The first active attribute of that name, ignoring case; failing that, the oldest inactive one.
    CameraActionList* FindAttributeByName(std::string_view name, Status& status) const;

    void GetCurrentStringByName(std::string_view name, char* buffer, uint32_t size, Status& status) const;
    int32_t GetNumericValueByName(std::string_view name, Status& status) const;
    double GetFormattedValueByName(std::string_view name, Status& status) const;
    /// Both take the unit down to Preinitialized and up to Initialized, so that the actions see the new
    /// value.
    void SetCurrentStringByName(std::string_view name, std::string_view valueName, Status& status);
    void SetFormattedValueByName(std::string_view name, Status& status, double displayed);

    /// Each runs over the active attributes, parents first, and ends at the first error.
    void Initialize(Status& status);
    void ConfigureBoard(Status& status);
    void UnconfigureBoard(Status& status);

    void Print(CameraFileWriter& out) const;

    /// The operations of `CameraActionList`, over every attribute, active or not.
    bool CanInterfaceSupportBeBuilt(const InterfaceType& from, const InterfaceType& to,
                                    const std::vector<AttributeKey>& keys);
    void BuildInterface(const InterfaceType& from, const InterfaceType& to,
                        const std::vector<AttributeKey>& keys, Status& status);
    void CleanupInterfaceActions(CameraActionList::Sections sections, Status& status);

private:
    template <typename Kind>
    uint32_t CreateAttribute(std::string_view name, Status& status);
    template <typename Kind>
    Kind* FindByName(std::string_view name, Status& status) const;
    void RefuseWhileAcquiring(Status& status) const;
    void Reinitialize(Status& status);
    void ForEachActiveAttribute(CameraActionList::Step step, Status& status);

    VORAAcqUnit* const unit_;
    ReentrantMutex lock_;
    std::unique_ptr<CameraAttributeForest> forest_;
    std::vector<std::unique_ptr<CameraActionList>> detachedCopies_;
};

} // namespace zkvora
