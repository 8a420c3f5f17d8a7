// What a test or benchmark can do to the simulated cameras from outside. The driver never sees this.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace zkvora::sim {

enum class Sensor : uint16_t { Vga = 0, Sxga = 2 }; ///< 640x480 and 1280x1024.
enum class Scene { Chart, Ramp };

enum class Pacing {
    Timed,   ///< Frames come at the programmed rate.
    Off,     ///< A frame starts as soon as the driver is ready for it, so none is lost.
    Stepped, ///< A free-running frame comes only with `CameraControl::Step`; a triggered one with its edge.
};

struct Options {
    uint32_t cameras = 1;
    Sensor sensor = Sensor::Vga;
    Scene scene = Scene::Chart;
    Pacing pacing = Pacing::Timed;
};

/// The ramp scene's pixel at (x, y) of the active area, in the buffer with number `n`.
constexpr uint8_t RampPixel(uint32_t x, uint32_t y, uint32_t n)
{
    return static_cast<uint8_t>(x + 2 * y + n);
}

struct RegisterWrite {
    uint32_t offset = 0; ///< In the camera's one window, where the trigger map starts at 0x500.
    uint32_t value = 0;

    bool operator==(const RegisterWrite&) const = default;
};

struct LightingState {
    bool armed = false;
    bool continuous = false;
    uint8_t level = 0;
};

/// The faults that the acquisition engine can report with an interrupt.
enum class Fault { FifoOverflow, ClockLost, LightingShortCircuit, LightingFailure };

/// One camera. Every operation is safe from any thread.
class CameraControl {
public:
    virtual void SetPacing(Pacing pacing) = 0;
    /// With stepped pacing: lets this many frame times pass, and returns when each frame has been delivered
    /// or lost and its interrupts have been served. Does nothing unless the camera is running free.
    virtual void Step(uint32_t frames = 1) = 0;
    /// Returns when every frame that is due has been dealt with and no interrupt is waiting. Not for a free
    /// run with pacing off, which is never idle.
    virtual void WaitUntilIdle() = 0;

    virtual void SetIsolatedInput(uint32_t line, bool high) = 0;
    virtual bool IsolatedOutput(uint32_t line) = 0;
    /// Negative steps turn it backwards.
    virtual void TurnEncoder(int32_t steps) = 0;

    /// The most recent writes (some thousands are kept), oldest first.
    virtual std::vector<RegisterWrite> Writes() = 0;
    /// The values among `Writes` that went to one register.
    virtual std::vector<uint32_t> WritesTo(uint32_t offset) = 0;
    /// How often the register was read; a polling loop shows here.
    virtual uint64_t ReadCount(uint32_t offset) = 0;
    virtual void ClearLog() = 0;
    /// What a read would give, without a read's side effects.
    virtual uint32_t Peek(uint32_t offset) = 0;

    virtual LightingState Lighting() = 0;
    virtual uint32_t Led(uint32_t led) = 0;
    virtual uint64_t ImageLedBlinks() = 0;
    /// Frames written since the acquisition was armed, and when the last pixel of the latest was.
    virtual uint64_t FramesWritten() = 0;
    virtual std::chrono::steady_clock::time_point LastFrameTime() = 0;
    virtual uint32_t SerialNumber() = 0;

    /// From now on the register's `mask` bits read as in `value`. An empty mask lets go.
    virtual void HoldBits(uint32_t offset, uint32_t mask, uint32_t value) = 0;
    /// Latched only while the driver has the fault's interrupt enabled.
    virtual void Raise(Fault fault) = 0;
    /// The next frame's DMA writes nothing and reports a bus error.
    virtual void FailNextTransfer() = 0;
    /// While held, the DMA engine stands still in each burst that it begins, before it writes a byte, as a
    /// slow bus would make it: a stop that comes meanwhile takes effect only once the burst is written.
    virtual void HoldBursts(bool hold) = 0;
    /// Returns once the engine stands in a held burst.
    virtual void AwaitHeldBurst() = 0;

    // The driver reads most of what follows when it finds the camera: set it before the module starts.
    virtual void SetEeprom16(uint32_t offset, uint16_t value) = 0;
    virtual void SetEeprom32(uint32_t offset, uint32_t value) = 0;
    virtual void SetBootRom32(uint32_t offset, uint32_t value) = 0;
    virtual void SetProductNumber(uint32_t number) = 0;
    /// An EEPROM read that covers the byte at `offset` is refused and leaves the caller's buffer as it was.
    /// One byte can fail at a time; `fail` false lets go.
    virtual void FailEepromReadsAt(uint32_t offset, bool fail) = 0;
    virtual void FailAliveTest(bool fail) = 0;

    /// Takes the device out of the tree, or puts it back, and returns when the observers have been told.
    virtual void Remove() = 0;
    virtual void Insert() = 0;

    /// The bus objects that the driver holds for this camera, and the register windows opened on them and not
    /// closed. A window still open when its bus object goes is a mapping lost, and stays counted.
    virtual uint32_t BusObjects() = 0;
    virtual uint32_t OpenBusWindows() = 0;

protected:
    ~CameraControl() = default;
};

/// Replaces the cameras that the ZKSIM_ variables gave with factory-new ones. The module must not be running.
void Configure(const Options& options);
CameraControl& Camera(uint32_t index = 0);

} // namespace zkvora::sim
