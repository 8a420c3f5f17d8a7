#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <atomic>
#include <cstdint>

namespace zkvora {

/// The calls of a caller's code that the requests of an open make: a callback, or the setting of an
/// occurrence. A request registers such a call as in flight only while it holds the board and finds its open
/// still open; the close ends the open under that same board, and then, in the outermost export of the
/// thread that closed it and once that has let go of every board, waits until no call of the open is in
/// flight. So once a close has returned, no call of its open is under way, and each later one is told of the
/// end instead of the success that its request saw. A close made on a thread that is itself in such a call
/// does not wait, so that two callbacks that close each other's opens cannot wait for each other.
///
/// One small lock, below the boards in the lock order, guards the list of calls in flight. Each call and each
/// export that waits lives on the stack of its own thread, so nothing here allocates.
class CallsInFlight {
public:
    class Frame;

    /// One call, for the length of a scope. The thread counts as inside a call either way; the call is
    /// registered only where the id still finds the open, and otherwise the status takes the failure that
    /// ends the request, KRO_ERR_INVALID_INTERFACE, unless it holds an error already. The thread must hold no
    /// board.
    class Call {
    public:
        Call(uint32_t id, uint64_t open, Status& status);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        friend class CallsInFlight;

        const uint64_t open_;
        bool registered_ = false;
        Frame* awaitedBy_ = nullptr;
        Call* previous_ = nullptr;
        Call* next_ = nullptr;
    };

    /// The frame of an export. The outermost one on a thread waits at its end for the calls in flight of
    /// the opens that its thread ended meanwhile, so it must be left holding no board.
    class Frame {
    public:
        Frame();
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;

    private:
        friend class CallsInFlight;

        void AwaitCalls();

        const bool outermost_;
        /// Raised only by its own thread, lowered by the calls' threads under the lock.
        std::atomic<uint32_t> awaited_{0};
        const AutoResetEvent* wake_ = nullptr; ///< set under the lock while the frame waits
    };

    /// The calling thread has ended the open, holding its board: the calls of it that are in flight now
    /// are awaited at the end of the thread's outermost export.
    static void Ended(uint64_t open);

    /// The calls in flight that a close waits for now.
    static uint32_t GetNumAwaited();

private:
    static void Link(Call& call);
    static void Unlink(Call& call);
};

} // namespace zkvora
