#pragma once

namespace zkvora::host {

/// Marks the calling thread as being in interrupt context, where it may not sleep.
class InterruptContext {
public:
    InterruptContext();
    InterruptContext(const InterruptContext&) = delete;
    InterruptContext& operator=(const InterruptContext&) = delete;
    ~InterruptContext();
};

} // namespace zkvora::host
