#include "Shared/LoadStatus.h"

namespace zkvora {

Status& LoadStatus()
{
    constinit static Status status = 0;
    return status;
}

} // namespace zkvora
