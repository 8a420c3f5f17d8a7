/*
 * Plays the camera's hardware on a thread of its own, which Attach starts and Detach ends. The
 * thread holds the bus lock while it chooses its work: pending interrupts first, then lock
 * requests, then a frame that is due, and otherwise sleep until the next work. It gives the lock
 * up while it sleeps, runs the deferred resolver or writes a burst to memory, so state can change
 * across those steps and has to be checked again. Bursts can also be held, under a separate mutex,
 * to stop a transfer midway.
 */
#include "Camera/Engine.h"

#include "PlatformHost/BusMemory.h"
#include "PlatformHost/InterruptContext.h"
#include "PlatformHost/Probe.h"

#include <algorithm>

namespace zkvora::sim {

bool Engine::Attach(iBusInterruptResolver& firstLevel, iBusInterruptResolver& deferred)
try {
    const BusLock lock(busMutex_);
    if (thread_.joinable())
        return false;
    // The new thread blocks on the bus lock until the resolvers are set; otherwise Run would see
    // no first-level resolver and end at once. If the thread cannot start, the resolvers stay
    // untouched.
    thread_ = std::thread([this] { Run(); });
    firstLevel_ = &firstLevel;
    deferred_ = &deferred;
    return true;
} catch (const std::exception&) {
    return false;
}

void Engine::Detach()
{
    // Frees a thread parked in PassBurstHold, which the join below would otherwise wait for
    // without end.
    HoldBursts(false);
    BusLock lock(busMutex_);
    std::thread ending = std::move(thread_);
    // This tells Run to stop. The lock must be released before the join, because the thread needs
    // it to reach the end of its loop. The engine's own thread must not call Detach, since it
    // cannot join itself.
    firstLevel_ = nullptr;
    wake_.notify_one();
    idle_.notify_all();
    lock.unlock();
    if (ending.joinable())
        ending.join();
}

void Engine::WakeIfNeeded()
{
    // Needs the bus lock. Clearing the flag here, not just in the woken thread, keeps
    // WaitUntilIdle from taking the engine for idle before it has looked at the new work.
    if (sleeping_ && NextWork() != wakeTime_) {
        sleeping_ = false;
        wake_.notify_one();
    }
}

void Engine::WaitUntilIdle(BusLock& lock)
{
    // A detached engine counts as idle, so that no waiter is left behind.
    idle_.wait(lock, [this] { return !firstLevel_ || sleeping_; });
}

void Engine::Run()
{
    BusLock lock(busMutex_);
    while (firstLevel_) {
        fpga_.routing.Settle();
        // Each turn does one piece of work and then looks again, so an interrupt raised by a lock
        // request is served before a frame that is also due.
        if (fpga_.IsInterrupting()) {
            ServeInterrupts(lock);
        } else if (fpga_.sequencer.HasLockRequest()) {
            fpga_.sequencer.ApplyLockRequest();
            fpga_.interrupts.Raise(cause::LockTookEffect);
        } else if (fpga_.NextFrame() <= Now()) {
            TakeFrame(lock);
        } else {
            Sleep(lock, NextWork());
        }
    }
}

Instant Engine::NextWork() const
{
    if (fpga_.IsInterrupting() || fpga_.sequencer.HasLockRequest())
        return {};
    return std::min(fpga_.NextFrame(), fpga_.routing.NextChange());
}

void Engine::Sleep(BusLock& lock, Instant until)
{
    sleeping_ = true;
    wakeTime_ = until;
    idle_.notify_all();
    // The latest Instant could overflow when converted to the clock's finer units, so waiting
    // without a deadline is a case of its own.
    if (until == kNever)
        wake_.wait(lock);
    else
        wake_.wait_until(lock, until);
    sleeping_ = false;
}

void Engine::ServeInterrupts(BusLock& lock)
{
    if (!firstLevel_ || !fpga_.IsInterrupting())
        return;

    tBusInterruptStatusCode result{};
    {
        const host::InterruptContext context;
        result = firstLevel_->resolveThisInterrupt();
    }
    host::probe::Note(host::probe::Point::FirstLevelDone);
    // Copied while the lock is held. The first-level resolver runs under the lock, the deferred
    // one without it, and only if the first reports the interrupt as handled.
    iBusInterruptResolver* const deferred = deferred_;
    lock.unlock();
    if (result == tBusInterruptStatusCode::Handled) {
        const host::DeferredInterruptPass pass;
        deferred->resolveThisInterrupt();
    }
    lock.lock();
}

void Engine::TakeFrame(BusLock& lock)
{
    fpga_.frameTimer.TakeFrame(Now());
    fpga_.SetFrameInFlight(true);
    // A held slot costs the frame: it is counted as lost and nothing is captured or written.
    if (fpga_.sequencer.IsNextSlotHeld()) {
        fpga_.sequencer.LoseFrame();
        fpga_.interrupts.Raise(cause::FrameLost);
    } else {
        DeliverFrame(lock);
    }
    // Served before the in-flight mark is cleared, so the frame's last interrupts still see it
    // set.
    ServeInterrupts(lock);
    fpga_.SetFrameInFlight(false);

    // Real hardware takes no processor time. Unpaced, this thread never sleeps, and would starve the threads
    // that it has just woken when they share its processor.
    if (fpga_.frameTimer.GetPacing() == Pacing::Off) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
}

void Engine::DeliverFrame(BusLock& lock)
{
    Sequencer& sequencer = fpga_.sequencer;
    // Address, size and generation are fixed before the lock is first released, so register writes
    // during the transfer do not redirect this frame.
    const Transfer transfer{.frame = fpga_.sensor.Capture(sequencer.Acquired(), fpga_.frameTimer.Exposure(),
                                                          fpga_.lighting.State()),
                            .address = fpga_.registers[reg::DMAAddressLSB],
                            .size = fpga_.registers[reg::DMASize],
                            .generation = fpga_.dma.Generation()};

    sequencer.BeginFrame();
    fpga_.routing.SetFrameValid(true);
    fpga_.interrupts.Raise(cause::FrameStart);
    // An injected fault skips the writing altogether and is used up by this one frame.
    const Outcome outcome = fpga_.dma.TakeInjectedFault() ? Outcome::BusError : WriteFrame(lock, transfer);
    fpga_.routing.SetFrameValid(false);

    if (outcome == Outcome::Written) {
        sequencer.CompleteFrame();
        fpga_.dma.Complete(sequencer.Acquired());
        return;
    }
    // A cancelled transfer is abandoned without a report, so it raises no DmaDone.
    sequencer.AbandonFrame();
    if (outcome == Outcome::BusError)
        fpga_.dma.Fail(sequencer.Acquired());
}

Engine::Outcome Engine::WriteFrame(BusLock& lock, const Transfer& transfer)
{
    const auto cancelled = [&] { return fpga_.dma.Generation() != transfer.generation; };
    uint32_t done = 0;
    do {
        // Serves the frame start on the first pass and the previous burst's byte interrupt on
        // later ones. The resolvers may stop the transfer, hence the check that follows.
        ServeInterrupts(lock);
        if (cancelled())
            return Outcome::Cancelled;

        // With a threshold of 1000, a transfer of 2500 bytes goes out as 1000, 1000 and 500.
        const uint32_t burst = std::min(BurstSize(), transfer.size - done);
        fpga_.dma.BeginBurst();
        lock.unlock();
        PassBurstHold();
        const bool written = WriteBurst(transfer, done, done + burst);
        // Taken before the lock is reacquired, so waiting for it does not make the frame look
        // later.
        const auto writtenAt = std::chrono::steady_clock::now();
        host::probe::Note(host::probe::Point::LastPixel);
        // The end of a burst interrupts. The wake-up calls of its arrival are made here, without the bus lock
        // that every register access waits for.
        host::AnnounceInterrupt();
        lock.lock();
        fpga_.dma.EndBurst();
        // Cancelling takes precedence over a bus error, and the burst just written is not counted.
        if (cancelled())
            return Outcome::Cancelled;
        if (!written)
            return Outcome::BusError;

        lastFrameTime_ = writtenAt;
        done += burst;
        fpga_.dma.CountBytes(burst);
        fpga_.dma.interrupts.Raise(cause::DmaBytes);
    } while (done < transfer.size);
    return Outcome::Written;
}

void Engine::HoldBursts(bool hold)
{
    const std::lock_guard guard(holdMutex_);
    holdBursts_ = hold;
    burstHeld_.notify_all();
}

void Engine::AwaitHeldBurst()
{
    std::unique_lock guard(holdMutex_);
    // Returns once the engine is parked before a burst, so it needs a hold and a transfer to come.
    burstHeld_.wait(guard, [this] { return inHeldBurst_; });
}

void Engine::PassBurstHold()
{
    if (!holdBursts_)
        return;
    std::unique_lock guard(holdMutex_);
    // Runs without the bus lock, so registers stay accessible while the burst is parked.
    inHeldBurst_ = true;
    burstHeld_.notify_all();
    burstHeld_.wait(guard, [this] { return !holdBursts_; });
    inHeldBurst_ = false;
}

/// How far the engine writes before the driver hears of it.
uint32_t Engine::BurstSize() const
{
    const uint32_t threshold = fpga_.registers[reg::NByteInterruptThreshold];
    // A threshold of zero would never advance the transfer. UINT32_MAX lets the caller's minimum
    // take all that remains.
    return fpga_.dma.interrupts.IsEnabled(cause::DmaBytes) && threshold != 0 ? threshold : UINT32_MAX;
}

/// Writes the lines that begin in this range of the transfer's bytes.
bool Engine::WriteBurst(const Transfer& transfer, uint32_t from, uint32_t to)
{
    const Window& window = transfer.frame.window;
    const auto linesBefore = [&](uint32_t byte) {
        return static_cast<uint32_t>(
            std::min<uint64_t>((byte + window.stride - 1) / window.stride, window.lines));
    };

    const host::BusTransfer memory(transfer.address, window.SpanInMemory());
    if (memory.IsMapped())
        transfer.frame.WriteLines(memory.Bytes(), linesBefore(from), linesBefore(to));
    return memory.IsMapped();
}

} // namespace zkvora::sim
