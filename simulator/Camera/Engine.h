#pragma once

#include "Camera/Fpga.h"
#include "Platform/Bus.h"
#include "PlatformHost/InterruptContext.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zkvora::sim {

/// The thread that makes time pass for a camera: it writes the frames and runs both interrupt passes, one
/// thing after the other. It runs while the driver is attached to the interrupt, and sleeps when nothing is
/// due.
///
/// It holds the bus lock except while it sleeps, writes pixels or runs the deferred pass. So an event and
/// its first-level pass are one step to every register access, and the driver cannot be made to re-arm the
/// DMA engine after it has stopped it.
class Engine {
public:
    using BusLock = std::unique_lock<host::PassMutex>;

    Engine(Fpga& fpga, host::PassMutex& busMutex) : fpga_(fpga), busMutex_(busMutex) {}
    ~Engine() { Detach(); }

    /// False when it is attached already, or no thread can be had. Call these two without the bus lock.
    bool Attach(iBusInterruptResolver& firstLevel, iBusInterruptResolver& deferred);
    void Detach();

    /// For a test: these two take no bus lock, which a held burst does not hold.
    void HoldBursts(bool hold);
    void AwaitHeldBurst();

    // These need the bus lock.
    void WakeIfNeeded();
    void WaitUntilIdle(BusLock& lock);
    std::chrono::steady_clock::time_point LastFrameTime() const { return lastFrameTime_; }

private:
    void Run();
    Instant NextWork() const;
    void Sleep(BusLock& lock, Instant until);
    void ServeInterrupts(BusLock& lock);
    void TakeFrame(BusLock& lock);
    void DeliverFrame(BusLock& lock);

    enum class Outcome { Written, BusError, Cancelled };
    struct Transfer {
        Frame frame;
        uint32_t address = 0;
        uint32_t size = 0;
        uint32_t generation = 0;
    };

    Outcome WriteFrame(BusLock& lock, const Transfer& transfer);
    uint32_t BurstSize() const;
    static bool WriteBurst(const Transfer& transfer, uint32_t from, uint32_t to);
    void PassBurstHold();

    Fpga& fpga_;
    host::PassMutex& busMutex_;
    std::condition_variable_any wake_;
    std::condition_variable_any idle_;
    std::thread thread_;

    iBusInterruptResolver* firstLevel_ = nullptr; ///< Null asks the thread to end.
    iBusInterruptResolver* deferred_ = nullptr;
    bool sleeping_ = false;
    Instant wakeTime_;
    std::chrono::steady_clock::time_point lastFrameTime_;

    /// A burst looks at the flag alone unless it is set, so that an unheld burst costs no lock.
    std::atomic<bool> holdBursts_ = false;
    std::mutex holdMutex_;
    std::condition_variable burstHeld_;
    bool inHeldBurst_ = false; ///< guarded by holdMutex_
};

} // namespace zkvora::sim
