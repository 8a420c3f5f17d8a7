#pragma once

#include "Platform/Bus.h"

namespace zkvora {

/// Holds the first-level interrupt pass off until the end of its scope. Keep that short and never wait in it.
class InterruptMask {
public:
    explicit InterruptMask(iBus* bus) : bus_(*bus) { bus_.maskInterrupt(); }
    InterruptMask(const InterruptMask&) = delete;
    InterruptMask& operator=(const InterruptMask&) = delete;
    ~InterruptMask() { bus_.unmaskInterrupt(); }

private:
    iBus& bus_;
};

} // namespace zkvora
