#pragma once

#include "Shared/Status.h"

#include <cstdint>
#include <set>
#include <span>

namespace zkvora {

class Attribute;

/// A row of a default table: an id and, for each board class, the prototype that its boards or units copy.
/// A null prototype means that the class does not have the attribute.
struct AttributeRow {
    uint32_t id;
    const Attribute* morvale;
};

/// Selects one board class's prototype in a row; what VORABoard::GetDefaultAttributeEntry returns.
using AttributeColumn = const Attribute* AttributeRow::*;
inline constexpr AttributeColumn kMorvaleColumn = &AttributeRow::morvale;

using AttributeTable = std::span<const AttributeRow>;

/// The two default tables. They are built while the module loads and only read afterwards.
extern const AttributeTable defaultBoardAttributeTable;
extern const AttributeTable defaultAcqUnitAttributeTable;

/// Adds the id of each row that has, in one of `columns`, a prototype of an access class in `accessMask`.
void CollectTableKeys(AttributeTable table, std::span<const AttributeColumn> columns, std::set<uint32_t>& ids,
                      uint32_t accessMask, Status& status);

/// CollectTableKeys over both default tables.
void GetFilteredKeys(std::span<const AttributeColumn> columns, std::set<uint32_t>& ids, uint32_t accessMask,
                     Status& status);

/// GetFilteredKeys for every access class.
void GetAllTableKeys(std::span<const AttributeColumn> columns, std::set<uint32_t>& ids, Status& status);

/// The smart camera's ids for property lists: all but those that only make sense on a frame grabber.
void GetFilteredKeysMorvale(std::set<uint32_t>& ids, Status& status);

} // namespace zkvora
