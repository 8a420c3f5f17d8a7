// Loading the user look-up table of a unit that has one.

#include "User/Board/AcqUnit/UserLUT.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/zkvora.h>

#include <algorithm>
#include <bit>

using namespace zkvora;

namespace {

uint32_t SelectPlane(const VORAAcqUnit& unit, uint32_t selector, Status& status)
{
    switch (selector) {
    case KRO_LUT_PLANE_RED:
        return unit.GetAttributeValue<uint32_t>(KRO_ATTR_LUT_COMPONENT_NUM_RED, status);
    case KRO_LUT_PLANE_GREEN:
        return unit.GetAttributeValue<uint32_t>(KRO_ATTR_LUT_COMPONENT_NUM_GREEN, status);
    case KRO_LUT_PLANE_BLUE:
        return unit.GetAttributeValue<uint32_t>(KRO_ATTR_LUT_COMPONENT_NUM_BLUE, status);
    case KRO_LUT_PLANE_0:
    case KRO_LUT_PLANE_1:
    case KRO_LUT_PLANE_2:
    case KRO_LUT_PLANE_3:
        return static_cast<uint32_t>(std::countr_zero(selector / KRO_LUT_PLANE_0));
    default:
        SetError(status, KRO_ERR_INVALID_LUT);
        return 0;
    }
}

template <class T>
void LoadPlane(const UserLUT& lut, uint32_t plane, const T* table, Status& status)
{
    if (plane >= lut.GetNumPlanes())
        SetError(status, KRO_ERR_INVALID_LUT);
    if (!IsError(status))
        std::copy_n(table, lut.GetPlane(plane).size(), lut.GetPlane(plane).begin());
}

template <class T>
int32_t SetUserLUTImpl(KroSessionId session, uint32_t selector, const T* table)
{
    if (!table)
        return KRO_ERR_INVALID_ARGUMENT;
    // Whether the unit offers a table at all is told whatever its state.
    const auto load = [&](VORAAcqUnit& unit, Status& status) {
        const UserLUT* const lut = unit.GetUserLUT(status);
        if (IsError(status))
            return;
        if (selector == KRO_LUT_PLANE_ALL) {
            for (uint32_t plane = 0; plane < lut->GetNumPlanes(); ++plane)
                LoadPlane(*lut, plane, table, status);
        } else {
            LoadPlane(*lut, SelectPlane(unit, selector, status), table, status);
        }
        if (!IsError(status))
            unit.SetAttributeValue(KRO_ATTR_LUT, KRO_LUT_USER, status);
    };
    return WithAcqUnit(session, Access::Write, load, kInAnyState);
}

} // namespace

int32_t kroSessionSetUserLUT8bit(KroSessionId session, uint32_t planes, const uint8_t* table)
{
    return SetUserLUTImpl(session, planes, table);
}

int32_t kroSessionSetUserLUT16bit(KroSessionId session, uint32_t planes, const uint16_t* table)
{
    return SetUserLUTImpl(session, planes, table);
}
