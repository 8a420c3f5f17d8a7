#include "User/ThreadPool/AsyncSignalRequest.h"

#include "Shared/Unloading.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/CallsInFlight.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <zkvora/zkvora.h>

#include <memory>

namespace zkvora {

AsyncSignalRequest::AsyncSignalRequest(uint32_t session, uint64_t open, KRO_SIGNAL_TYPE type,
                                       uint32_t identifier, KRO_SIGNAL_STATE state, Callback callback,
                                       void* userData)
    : session_(session), open_(open), type_(type), identifier_(identifier),
      legacySignal_(ToLegacySignal(type, identifier).value_or(0)), state_(state), callback_(callback),
      userData_(userData)
{}

void AsyncSignalRequest::Perform()
{
    const std::unique_ptr<AsyncSignalRequest> self(this);
    const BoundOpen bound(session_, open_, BoundOpen::Kind::Request);
    for (bool again = true; again;) {
        Status status = WaitForSignal();
        again = !IsUnloading() && CallBack(status) && !IsError(status);
    }
}

Status AsyncSignalRequest::WaitForSignal() const
{
    if (std::holds_alternative<KroSignalCallback>(callback_))
        return kroSessionWaitSignal(session_, legacySignal_, state_, KRO_WAIT_FOREVER);
    return kroSessionWaitSignal2(session_, type_, identifier_, state_, KRO_WAIT_FOREVER);
}

// A wait may succeed just before its open is closed, and the callback then hears of the close instead, as the
// next wait would have; the close waits for a callback that began before it.
bool AsyncSignalRequest::CallBack(Status& status) const
{
    const CallsInFlight::Call call(session_, open_, status);
    const BoundOpen bound(session_, open_, BoundOpen::Kind::Call);
    if (const auto* legacy = std::get_if<KroSignalCallback>(&callback_))
        return (*legacy)(session_, status, legacySignal_, userData_) != 0;
    return std::get<KroSignalCallback2>(callback_)(session_, status, type_, identifier_, userData_) != 0;
}

} // namespace zkvora
