/*
 * Maps the stored layout number to a new geometry object bound to the given unit, which the caller
 * then owns. A status that already holds an error stops it before anything is allocated.
 */
#include "User/TapDemystify/TapDemystifyFactory.h"

#include "Shared/Allocation.h"
#include "User/TapDemystify/InterleavedLayouts.h"
#include "User/TapDemystify/TapDemystifyNormal.h"
#include "User/TapDemystify/TiledLayouts.h"

namespace zkvora {

std::unique_ptr<TapDemystify> TapDemystifyFactory::Create(VORAAcqUnit* unit, uint32_t type, Status& status)
{
    if (IsError(status))
        return nullptr;
    // The enum has a fixed underlying type, so casting any number is well defined: 7 matches no
    // case and falls through to the error below.
    switch (static_cast<TapLayout>(type)) {
    case TapLayout::Normal:
        return MakeUnique<TapDemystifyNormal>(status, unit);
    case TapLayout::LeftRight:
        return MakeUnique<TapDemystifyLeftRight>(status, unit);
    case TapLayout::TopBottom:
        return MakeUnique<TapDemystifyTopBottom>(status, unit);
    case TapLayout::Adjacent:
        return MakeUnique<TapDemystifyAdjacent>(status, unit);
    case TapLayout::SplitAdjacent:
        return MakeUnique<TapDemystifySplitAdjacent>(status, unit);
    case TapLayout::Stacked:
        return MakeUnique<TapDemystifyStacked>(status, unit);
    case TapLayout::FourQuadrant:
        return MakeUnique<TapDemystifyFourQuadrant>(status, unit);
    }
    SetError(status, KRO_ERR_INVALID_TAP_LAYOUT);
    return nullptr;
}

} // namespace zkvora
