// How the host platform and the simulator use a caller's status pointer, which may be null.
#pragma once

#include "Platform/Status.h"

namespace zkvora::host {

inline bool Failed(const int32_t* status)
{
    return status && *status < 0;
}

inline void Fail(int32_t* status, int32_t error)
{
    if (status && *status >= 0)
        *status = error;
}

} // namespace zkvora::host
