#pragma once

#include "Platform/Bus.h"
#include "Simulator/Control.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace zkvora::test {

/// The bus of a third-generation board that the simulated camera cannot stand in for: plain registers that
/// read back what was written, and do just enough for the FPGA to seem alive and idle. Safe from any thread.
class FakeBus : public iBus {
public:
    /// Where the trigger map's registers appear among the FPGA's.
    static constexpr uint32_t kTriggerMap = 0x500;

    FakeBus();

    /// Neither of these is logged.
    void Poke(uint32_t offset, uint32_t value);
    uint32_t Peek(uint32_t offset);
    /// From now on the register reads as `value`, whatever is written to it.
    void Hold(uint32_t offset, uint32_t value);

    std::vector<sim::RegisterWrite> Writes();
    std::vector<uint32_t> WritesTo(uint32_t offset);
    void ClearLog();

    /// Runs the interrupt passes on the calling thread. `IntStatus` registers clear when they are read.
    tBusInterruptStatusCode RaiseInterrupt();

    /// Called after each write, with no lock of the register file held.
    std::function<void(sim::RegisterWrite)> onWrite;

    tBusWindow openWindow(tBusWindowType, uint32_t, uint32_t offset, int32_t*) override;
    void closeWindow(tBusWindow& window) override { window = tBusWindow::None; }
    uint8_t read8(tBusWindow window, uint32_t offset, uint32_t flags) override;
    uint16_t read16(tBusWindow window, uint32_t offset, uint32_t flags) override;
    uint32_t read32(tBusWindow window, uint32_t offset, uint32_t flags) override;
    void write8(tBusWindow window, uint32_t offset, uint8_t value, uint32_t flags) override;
    void write16(tBusWindow window, uint32_t offset, uint16_t value, uint32_t flags) override;
    void write32(tBusWindow window, uint32_t offset, uint32_t value, uint32_t flags) override;
    uint32_t getLocation(tBusLocation which, int32_t*) override { return 10 + static_cast<uint32_t>(which); }
    tBusInterrupt attachInterrupt(iBusInterruptResolver* firstLevel, iBusInterruptResolver* deferred,
                                  int32_t* status) override;
    void detachInterrupt(tBusInterrupt* interrupt) override;
    void maskInterrupt() override { mask_.lock(); }
    void unmaskInterrupt() override { mask_.unlock(); }

private:
    std::recursive_mutex registersLock_;
    std::map<uint32_t, uint32_t> registers_;
    std::map<uint32_t, uint32_t> held_;
    std::vector<sim::RegisterWrite> writes_;

    std::mutex passes_;
    std::recursive_mutex mask_;
    iBusInterruptResolver* firstLevel_ = nullptr;
    iBusInterruptResolver* deferred_ = nullptr;
};

} // namespace zkvora::test
