#pragma once

#include <cstdint>
#include <memory>

#include "Shared/Status.h"

namespace zkvora {

class TapDemystify;
class VORAAcqUnit;

/// The values of KRO_ATTR_TAP_DEMYSTIFY_TYPE.
enum class TapLayout : uint32_t {
    Normal = 0,
    LeftRight = 1,
    TopBottom = 2,
    Adjacent = 3,
    SplitAdjacent = 4,
    Stacked = 5,
    FourQuadrant = 6,
};

namespace TapDemystifyFactory {

/// The tap geometry for a TapLayout value. Null, with an error in the status, for any other value and when
/// memory runs out; null too when the status already holds an error.
std::unique_ptr<TapDemystify> Create(VORAAcqUnit* unit, uint32_t type, Status& status);

} // namespace TapDemystifyFactory
} // namespace zkvora
