#pragma once

#include "Shared/Allocation.h"
#include "Shared/Status.h"

#include <atomic>
#include <memory>

namespace zkvora {

/// Holds the one object of a class that exists between the module's start and its stop. It needs no
/// constructor or destructor of its own, so it is valid at any point of loading and unloading.
template <typename T>
class ModuleInstance {
public:
    /// Replaces the object with a new one, made from the status. After a failure there is none.
    void Create(Status& status)
    {
        if (IsError(status))
            return;
        Destroy();
        std::unique_ptr<T> made;
        CatchOutOfMemory(
            status, [&] { made = std::make_unique<T>(status); }, kStatusOutOfMemory);
        if (!IsError(status))
            object_ = made.release();
    }

    void Destroy() { delete object_.exchange(nullptr); }
    T* Get() const { return object_; }

private:
    std::atomic<T*> object_{nullptr};
};

} // namespace zkvora
