#include "User/Board/CallsInFlight.h"

#include "Platform/Thread.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Unloading.h"
#include "User/Board/BoardRef.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

namespace zkvora {
namespace {

ZKVORA_MODULE_STATIC Mutex lock{LoadStatus()};
constinit CallsInFlight::Call* firstCall = nullptr; ///< guarded by the lock

constinit thread_local CallsInFlight::Frame* outermostFrame = nullptr;
/// How many calls of a caller's code the thread is in.
constinit thread_local uint32_t callDepth = 0;

} // namespace

// The board is held while the open is looked at and the call is listed, so a close either finds the call
// listed or has already ended the open where the lookup looks.
CallsInFlight::Call::Call(uint32_t id, uint64_t open, Status& status) : open_(open)
{
    ++callDepth;
    const BoardRef board = VORABoard::LookupAndAcquire(id);
    if (board && board.GetAcqUnit().GetOpenNumber() == open) {
        const SyncLock guard(lock);
        Link(*this);
        registered_ = true;
    } else if (!IsError(status)) {
        SetError(status, KRO_ERR_INVALID_INTERFACE);
    }
}

// A frame that waits for nobody any more may be gone as soon as its count is down, so its event is read
// before; and a frame that has one waits for the lock before it lets the event go.
CallsInFlight::Call::~Call()
{
    if (registered_) {
        const SyncLock guard(lock);
        Unlink(*this);
        if (Frame* const frame = awaitedBy_) {
            const AutoResetEvent* const wake = frame->wake_;
            if (frame->awaited_.fetch_sub(1) == 1 && wake)
                wake->Set();
        }
    }
    --callDepth;
}

CallsInFlight::Frame::Frame() : outermost_(outermostFrame == nullptr)
{
    if (outermost_)
        outermostFrame = this;
}

CallsInFlight::Frame::~Frame()
{
    if (!outermost_)
        return;
    AwaitCalls();
    outermostFrame = nullptr;
}

void CallsInFlight::Frame::AwaitCalls()
{
    if (awaited_ == 0)
        return;
    // Without an event of its own, the frame looks again now and then.
    Status status = KRO_SUCCESS;
    const AutoResetEvent wake(status);
    const bool canBeWoken = !IsError(status);
    lock.Lock();
    if (canBeWoken)
        wake_ = &wake;
    while (awaited_ != 0) {
        lock.Unlock();
        if (canBeWoken)
            wake.Wait();
        else
            tThreadUtility::sleep(1);
        lock.Lock();
    }
    wake_ = nullptr;
    lock.Unlock();
}

// A thread in a call waits for no other, so that calls that close each other's opens do not wait for each
// other; and an unload ends every request itself.
void CallsInFlight::Ended(uint64_t open)
{
    Frame* const frame = outermostFrame;
    if (!frame || callDepth != 0 || IsUnloading())
        return;
    const SyncLock guard(lock);
    for (Call* call = firstCall; call; call = call->next_) {
        if (call->open_ == open && !call->awaitedBy_) {
            call->awaitedBy_ = frame;
            ++frame->awaited_;
        }
    }
}

uint32_t CallsInFlight::GetNumAwaited()
{
    const SyncLock guard(lock);
    uint32_t awaited = 0;
    for (const Call* call = firstCall; call; call = call->next_)
        awaited += call->awaitedBy_ ? 1 : 0;
    return awaited;
}

void CallsInFlight::Link(Call& call)
{
    call.next_ = firstCall;
    if (firstCall)
        firstCall->previous_ = &call;
    firstCall = &call;
}

void CallsInFlight::Unlink(Call& call)
{
    if (call.previous_)
        call.previous_->next_ = call.next_;
    else
        firstCall = call.next_;
    if (call.next_)
        call.next_->previous_ = call.previous_;
}

} // namespace zkvora
