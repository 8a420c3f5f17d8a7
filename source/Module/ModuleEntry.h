#pragma once

#include "Shared/Status.h"

namespace zkvora {

// In the order in which they come. The numbers are also the event codes of the platform's package log.
enum class ModuleReason : int32_t {
    Start = 0,
    Started = 2,
    Unloading = 3,
    Stop = 1,
};

// The module entry, called on one thread at a time. Only a start can fail, and it does not wait for the
// search for devices: kernel calls do. Any other reason than these is ignored.
Status yqMain(ModuleReason reason) noexcept;

} // namespace zkvora
