/*
 * Finds an action's numeric owner by a run-time cast, null for any other owner or none.
 */
#include "User/CameraAttributes/CameraAction.h"

#include "User/CameraAttributes/CameraAttributeNumeric.h"

namespace zkvora {

const CameraAttributeNumeric* CameraAction::GetNumericOwner() const
{
    return dynamic_cast<const CameraAttributeNumeric*>(owner_);
}

} // namespace zkvora
