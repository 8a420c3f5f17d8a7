/*
 * Gathers attribute ids from the default tables by board class and access. Each listing ends in
 * CollectTableKeys, which adds to the caller's set, so an id found in both tables appears once and
 * earlier contents stay. The smart camera's listing then takes its suppressed ids out again.
 */
#include "User/Attribute/AttributeTable.h"

#include "Shared/Allocation.h"
#include "User/Attribute/Attribute.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr std::array<AttributeColumn, 1> morvaleEntries = {kMorvaleColumn};

// The smart camera answers for these, but they offer its user no choice.
constexpr std::array<AttributeId, 13> suppressedKeys = {
    KRO_ATTR_COLOR_MODE,       KRO_ATTR_ACQUIRE_FIELD,
    KRO_ATTR_CURRENT_PORT_NUM, KRO_ATTR_COLOR_IMAGE_REP,
    KRO_ATTR_HASRAM,           KRO_ATTR_RAMSIZE,
    KRO_ATTR_PCLK_DETECT,      KRO_ATTR_HSCALE,
    KRO_ATTR_VSCALE,           KRO_ATTR_FRAME_FIELD_USER_ONLY,
    KRO_ATTR_CHANNEL,          KRO_ATTR_NUM_CHANNELS,
    KRO_ATTR_NUM_PORTS,
};

bool IsSelected(const AttributeRow& row, std::span<const AttributeColumn> columns, uint32_t accessMask)
{
    // The access test applies to the same prototype that the column supplies, and one matching
    // column is enough. A mask of 0 selects nothing.
    return std::ranges::any_of(columns, [&](AttributeColumn column) {
        const Attribute* const prototype = row.*column;
        return prototype && (prototype->GetAccess() & accessMask) != 0;
    });
}

} // namespace

void CollectTableKeys(AttributeTable table, std::span<const AttributeColumn> columns, std::set<uint32_t>& ids,
                      uint32_t accessMask, Status& status)
{
    if (IsError(status))
        return;
    // If memory runs out, the ids inserted so far remain in the set.
    CatchOutOfMemory(status, [&] {
        for (const AttributeRow& row : table) {
            if (IsSelected(row, columns, accessMask))
                ids.insert(row.id);
        }
    });
}

void GetFilteredKeys(std::span<const AttributeColumn> columns, std::set<uint32_t>& ids, uint32_t accessMask,
                     Status& status)
{
    CollectTableKeys(defaultBoardAttributeTable, columns, ids, accessMask, status);
    CollectTableKeys(defaultAcqUnitAttributeTable, columns, ids, accessMask, status);
}

void GetAllTableKeys(std::span<const AttributeColumn> columns, std::set<uint32_t>& ids, Status& status)
{
    GetFilteredKeys(columns, ids, kAccessAll, status);
}

void GetFilteredKeysMorvale(std::set<uint32_t>& ids, Status& status)
{
    if (IsError(status))
        return;
    // Erasing comes after collecting, because the tables hold these ids too. It also removes any
    // that the caller's set already held.
    GetAllTableKeys(morvaleEntries, ids, status);
    for (const AttributeId id : suppressedKeys)
        ids.erase(id);
}

} // namespace zkvora
