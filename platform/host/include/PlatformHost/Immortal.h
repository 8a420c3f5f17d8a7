#pragma once

#include <cstddef>
#include <new>

namespace zkvora::host {

/// The one `T` of the process: built at first use, off the heap, and never destroyed. The module calls the
/// platform and the simulator from its own static constructors and destructors, so their state must exist
/// before and after those, in whatever order the libraries were linked or are unloaded.
template <class T>
T& Immortal()
{
    alignas(T) static std::byte storage[sizeof(T)];
    static T* const object = new (storage) T();
    return *object;
}

} // namespace zkvora::host
