// Turns a failed allocation into a status, for the places that must report it and carry on.
#pragma once

#include "Shared/Status.h"

#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

namespace zkvora {

/// The module and the platform each have a code for it.
constexpr bool IsOutOfMemory(Status status)
{
    return status == KRO_ERR_OUT_OF_MEMORY || status == kStatusOutOfMemory;
}

/// Runs `action` whatever the status holds. False, with `error` set, when it ran out of memory.
template <class Action>
bool CatchOutOfMemory(Status& status, Action&& action, Status error = KRO_ERR_OUT_OF_MEMORY)
{
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::bad_alloc&) {
        SetError(status, error);
    } catch (const std::length_error&) {
        // A container refuses a size beyond the address space before it asks the heap.
        SetError(status, error);
    }
    return false;
}

/// Null, with KRO_ERR_OUT_OF_MEMORY, when there is no memory. The object is made whatever the status holds.
template <class T, class... Args>
std::unique_ptr<T> MakeUnique(Status& status, Args&&... args)
{
    std::unique_ptr<T> object;
    CatchOutOfMemory(status, [&] { object = std::make_unique<T>(std::forward<Args>(args)...); });
    return object;
}

} // namespace zkvora
