#pragma once

#include "User/Board/VORABoard.h"
#include "User/CameraFile/OldStyleCameraFileKeys.h"
#include "support/StoredAttribute.h"

namespace zkvora::test {

/// Makes the unit's board one of that model, which reads old-style camera files, with a stored attribute for
/// each key but those of the window.
inline void PassForOldStyleBoard(VORAAcqUnit& unit, uint32_t model)
{
    auto& onBoard = unit.GetBoard().GetAttributeMap();
    onBoard.Insert(KRO_ATTR_OLDSTYLE_INTERFACE_FILE, MakeStoredAttribute<Bool32>(unit, true));
    onBoard.Insert(KRO_ATTR_INTERFACE_TYPE, MakeStoredAttribute(unit, model));
    for (const AttributeBinderBase* binder : GetOldStylePrototypes(model)) {
        const uint32_t id = binder->GetKey();
        if (id == AttributeBinderBase::kNoKey || id == KRO_ATTR_ACQWINDOW_LEFT_USER_ONLY ||
            id == KRO_ATTR_ACQWINDOW_TOP_USER_ONLY || id == KRO_ATTR_ACQWINDOW_WIDTH ||
            id == KRO_ATTR_ACQWINDOW_HEIGHT)
            continue;
        if (binder->GetAttributeType() == AttributeType::U32)
            OverrideAttribute(unit, id, 0);
        else if (binder->GetAttributeType() == AttributeType::Bool32)
            OverrideAttribute<Bool32>(unit, id, false);
        else
            OverrideAttribute<double>(unit, id, 0.0);
    }
    Status status = KRO_SUCCESS;
    OverrideAttribute<Rect>(unit, KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO,
                            unit.GetAttributeValue<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO, status));
}

} // namespace zkvora::test
