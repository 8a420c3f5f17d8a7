/*
 * Ties the board, the FPGA and the engine of one camera together and defines how other code
 * reaches them. WithFpga and Access take the bus lock and, on leaving, let the engine check for
 * new work. The driver interface and the counts of bus objects and windows are atomic, as they are
 * used without that lock.
 */
#pragma once

#include "Camera/Engine.h"
#include "Platform/DeviceTree.h"

namespace zkvora::sim {

/// One simulated camera, as the device tree and the control interface see it. The `Machine` owns it. Its bus
/// lock guards the FPGA and is re-entrant, because the first-level pass reads registers while it is held.
class SmartCamera final : public iDevice, public CameraControl {
public:
    SmartCamera(uint32_t index, const Options& options);
    ~SmartCamera() override = default;

    /// Runs `action(fpga)` under the bus lock, and wakes the engine if that gave it something to do.
    template <class Action>
    auto WithFpga(Action action)
    {
        const Access access(*this);
        // The plain auto return type drops references, so a result is handed out as a copy and not
        // as a reference into the guarded FPGA.
        return action(fpga_);
    }

    uint32_t Index() const { return index_; }
    BoardMemory& Board() { return board_; }
    Engine& GetEngine() { return engine_; }
    host::PassMutex& BusMutex() { return busMutex_; }
    std::atomic<uint32_t>& BusObjectCount() { return busObjects_; }
    std::atomic<uint32_t>& OpenBusWindowCount() { return openBusWindows_; }

    uint32_t getProperty(tDeviceProperty property, int32_t* status) override;
    void setProperty(tDeviceProperty property, const uint32_t* value, int32_t* status) override;

    void SetPacing(Pacing pacing) override;
    void Step(uint32_t frames) override;
    void WaitUntilIdle() override;
    void SetIsolatedInput(uint32_t line, bool high) override;
    bool IsolatedOutput(uint32_t line) override;
    void TurnEncoder(int32_t steps) override;
    std::vector<RegisterWrite> Writes() override;
    std::vector<uint32_t> WritesTo(uint32_t offset) override;
    uint64_t ReadCount(uint32_t offset) override;
    void ClearLog() override;
    uint32_t Peek(uint32_t offset) override;
    LightingState Lighting() override;
    uint32_t Led(uint32_t led) override;
    uint64_t ImageLedBlinks() override;
    uint64_t FramesWritten() override;
    std::chrono::steady_clock::time_point LastFrameTime() override;
    uint32_t SerialNumber() override;
    void HoldBits(uint32_t offset, uint32_t mask, uint32_t value) override;
    void Raise(Fault fault) override;
    void FailNextTransfer() override;
    void HoldBursts(bool hold) override { engine_.HoldBursts(hold); }
    void AwaitHeldBurst() override { engine_.AwaitHeldBurst(); }
    void SetEeprom16(uint32_t offset, uint16_t value) override;
    void SetEeprom32(uint32_t offset, uint32_t value) override;
    void SetBootRom32(uint32_t offset, uint32_t value) override;
    void SetProductNumber(uint32_t number) override;
    void FailEepromReadsAt(uint32_t offset, bool fail) override;
    void FailAliveTest(bool fail) override;
    void Remove() override;
    void Insert() override;
    uint32_t BusObjects() override { return busObjects_; }
    uint32_t OpenBusWindows() override { return openBusWindows_; }

private:
    // Holds the bus lock for a scope. Step and WaitUntilIdle use it directly because they must
    // pass the lock object itself to the engine's wait.
    struct Access {
        explicit Access(SmartCamera& camera) : lock(camera.busMutex_), engine(camera.engine_) {}
        // A destructor's body runs before the members are destroyed, so the engine is woken while
        // the lock is still held.
        ~Access() { engine.WakeIfNeeded(); }

        Engine::BusLock lock;
        Engine& engine;
    };

    const uint32_t index_;
    // Reads as kNoPropertyValue until the property is first set.
    std::atomic<uint32_t> driverInterface_{kNoPropertyValue};
    // The order of these four members matters: the FPGA is built on the board, and the engine on
    // the FPGA and the mutex. Destruction runs the other way, so the engine goes before what it
    // was given.
    BoardMemory board_;
    host::PassMutex busMutex_;
    Fpga fpga_;
    Engine engine_;
    std::atomic<uint32_t> busObjects_{0};
    std::atomic<uint32_t> openBusWindows_{0};
};

} // namespace zkvora::sim
