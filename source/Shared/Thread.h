#pragma once

#include "Platform/Thread.h"
#include "Shared/Status.h"

#include <memory>

namespace zkvora {

struct ThreadJoiner {
    void operator()(iThreadController* controller) const
    {
        tThreadControllerFactory::destroy(controller, nullptr);
    }
};

/// Owns a running thread. Resetting or destroying it waits for the thread to end.
using ThreadHandle = std::unique_ptr<iThreadController, ThreadJoiner>;

/// Null when the status holds an error, before or afterwards.
inline ThreadHandle
StartThread(iThread& body, Status& status,
            tThreadControllerFactory::tPriority priority = tThreadControllerFactory::tPriority::Normal)
{
    return ThreadHandle(tThreadControllerFactory::create({&body, priority}, &status));
}

} // namespace zkvora
