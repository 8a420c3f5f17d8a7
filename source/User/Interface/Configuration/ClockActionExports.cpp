#include "User/CameraAttributes/CameraActionClock.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

int32_t zkvorauCameraActionClockSetFreq(KroSessionId session, uint32_t list, uint32_t action,
                                        double frequency)
{
    return WithAction<CameraActionClock>({session, list}, action, kEdit,
                                         [&](auto& clock) { clock.fixedFrequency = frequency; });
}

int32_t zkvorauCameraActionClockUseBoundAttribute(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t use)
{
    return WithAction<CameraActionClock>({session, list}, action, kEdit, [&](auto& clock, Status& status) {
        clock.UseBoundAttribute(use != 0, status);
    });
}

int32_t zkvorauCameraActionClockUseFormattedValue(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t use)
{
    return WithAction<CameraActionClock>({session, list}, action, kEdit, [&](auto& clock) {
        clock.useFormattedValue = static_cast<uint8_t>(use) != 0;
    });
}
