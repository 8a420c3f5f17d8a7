#pragma once

#include "Shared/Status.h"
#include "User/ThreadPool/ThreadPoolRequest.h"

#include <zkvora/signals.h>

#include <variant>

namespace zkvora {

/// Waits for a signal of a session again and again, and calls the application after each wait, until that
/// says stop or a wait fails. It is made with `new` and, once queued, deletes itself. It holds no lock during
/// the call, and makes none once the module unloads. It belongs to the open of the session that made it: once
/// that has closed, its next wait fails, and the callback's own calls with the session reach no later open. A
/// callback that its wait's success would call after the close is called with the close's failure instead,
/// and the close waits for one that began before it (CallsInFlight).
class AsyncSignalRequest final : public ThreadPoolRequest {
public:
    /// The older kind of callback also chooses the older kind of wait, which names a signal by one number.
    using Callback = std::variant<KroSignalCallback2, KroSignalCallback>;

    AsyncSignalRequest(uint32_t session, uint64_t open, KRO_SIGNAL_TYPE type, uint32_t identifier,
                       KRO_SIGNAL_STATE state, Callback callback, void* userData);

    void Perform() override;

private:
    Status WaitForSignal() const;
    bool CallBack(Status& status) const;

    const uint32_t session_;
    const uint64_t open_;
    const KRO_SIGNAL_TYPE type_;
    const uint32_t identifier_;
    const uint32_t legacySignal_;
    const KRO_SIGNAL_STATE state_;
    const Callback callback_;
    void* const userData_;
};

} // namespace zkvora
