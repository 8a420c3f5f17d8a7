#pragma once

#include "User/Attribute/TypedAttribute.h"

namespace zkvora {

class VORABoard;

/// What callers may do with a board attribute. A board has no states, so this never changes.
struct BoardRights {
    bool settable;
    bool gettable;
};

/// An attribute of a board whose behaviour comes from the manager M (see AttributeManager.h), which is never
/// asked to act live. The board's AttributeMap owns it, and the board's access lock guards it.
template <typename T, typename M>
class BoardAttribute final : public TypedAttribute<T> {
public:
    BoardAttribute(const M& manager, const AttributeDescription& description, BoardRights rights)
        : TypedAttribute<T>(description), manager_(manager), rights_(rights)
    {}

    BoardAttribute(const BoardAttribute& prototype, VORABoard* board)
        : TypedAttribute<T>(prototype), manager_(prototype.manager_), board_(board),
          rights_(prototype.rights_)
    {
        if (board)
            manager_.Bind(*board);
    }

    void Set(const T& value, Status& status) override
    {
        if (!rights_.settable)
            return SetError(status, KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
        if (!IsHoldable(value))
            return SetError(status, manager_.RangeError());
        manager_.Set(value, false, status);
    }

    T Get(Status& status) const override
    {
        if (rights_.gettable)
            return manager_.Get(false, status);
        SetError(status, KRO_ERR_ATTRIBUTE_NOT_READABLE);
        return T{};
    }

    bool IsReadOnly() const override { return !rights_.settable; }

    /// Null in a prototype, which must not be set or read.
    VORABoard* GetBoard() const { return board_; }

private:
    std::unique_ptr<Attribute> CopyFor(void* board) const override
    {
        return std::unique_ptr<Attribute>(new BoardAttribute(*this, static_cast<VORABoard*>(board)));
    }

    M manager_;
    VORABoard* board_ = nullptr;
    BoardRights rights_;
};

/// A prototype for the default table, in the attribute pool.
template <typename M>
const Attribute* CreateBoardAttribute(const M& manager, const AttributeDescription& description,
                                      BoardRights rights)
{
    return new (Attribute::DefaultPoolTag{})
        BoardAttribute<typename M::Value, M>(manager, description, rights);
}

} // namespace zkvora
