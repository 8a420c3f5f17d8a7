#include "Kernel/Interface/KernelStub.h"

namespace zkvora::Kernel {

void SendFrame(void* frame, uint32_t frameSize, StubKind kind, Status& status)
{
    // The dispatcher overwrites the caller's status, so what it held has to be kept here.
    const Status earlier = status;
    Status transport = kind == StubKind::Release ? 0 : earlier;
    SingleModeDispatch(frame, frameSize, &transport);

    if (IsError(earlier))
        status = earlier;
    else if (status == 0)
        status = transport;
}

} // namespace zkvora::Kernel
