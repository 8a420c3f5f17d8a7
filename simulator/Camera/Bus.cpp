/*
 * Gives the driver its bus interface to one simulated camera. Reads and writes of 8, 16 and 32
 * bits become masked accesses to whole 32-bit registers, made inside the camera's WithFpga.
 * Interrupt resolvers are passed on to the camera's engine, which calls them from its own thread.
 * The camera also counts its bus objects and open windows, so each creation and opening needs its
 * matching release.
 */
#include "Platform/Bus.h"

#include "Camera/Machine.h"
#include "PlatformHost/Report.h"

#include <utility>

namespace zkvora::sim {
namespace {

constexpr uint32_t kWordSize = sizeof(uint32_t);
constexpr uint32_t kRegisterWindow = 1;
constexpr uint32_t kNobodyAnswers = 0xFFFFFFFF;

/// Calls `visit(wordOffset, mask, shift)` for each register that an access touches. The registers are
/// big-endian; shifting the value left by `shift` (or right, when it is negative) lines it up with `mask`.
template <class Visit>
void ForEachWord(uint32_t address, uint32_t width, Visit visit)
{
    const uint32_t first = address - address % kWordSize;
    // Places the access in a 64-bit pair of registers, the first one in the upper half. Four bytes
    // at address 6 give first 4 and shift 16, so the masks are 0x0000FFFF with shift -16 and
    // 0xFFFF0000 with shift 16. Two bytes at 6 give shift 32 and leave no spill.
    const int shift = 8 * static_cast<int>(2 * kWordSize - address % kWordSize - width);
    const uint64_t lanes = ((uint64_t{1} << 8 * width) - 1) << shift;
    visit(first, static_cast<uint32_t>(lanes >> 32), shift - 32);
    if (const auto spill = static_cast<uint32_t>(lanes); spill != 0)
        visit(first + kWordSize, spill, shift);
}

// Shifting by a negative count is undefined in C++, hence the two directions. ForEachWord's shifts
// stay within 24 either way.
constexpr uint32_t Shifted(uint32_t value, int left)
{
    return left >= 0 ? value << left : value >> -left;
}

/// A camera's end of the bus. A window's handle is its offset in the one register file, plus one.
class Bus final : public iBus {
public:
    explicit Bus(SmartCamera& camera) : camera_(camera) { ++camera_.BusObjectCount(); }

    // Detaching here joins the engine's thread, so no resolver is called once the bus object is
    // gone.
    ~Bus() override
    {
        if (attached_)
            camera_.GetEngine().Detach();
        --camera_.BusObjectCount();
    }

    tBusWindow openWindow(tBusWindowType type, uint32_t number, uint32_t offset, int32_t* status) override
    {
        if (type == tBusWindowType::Memory && number == kRegisterWindow && offset < reg::WindowSize) {
            ++camera_.OpenBusWindowCount();
            // Adding one keeps offset 0 from giving a handle of zero.
            return tBusWindow{offset + 1};
        }
        host::Fail(status, kStatusBadOffset);
        return tBusWindow::None;
    }

    void closeWindow(tBusWindow& window) override
    {
        // Clearing the caller's handle makes a second close harmless to the count.
        if (std::exchange(window, tBusWindow::None) != tBusWindow::None)
            --camera_.OpenBusWindowCount();
    }

    uint8_t read8(tBusWindow window, uint32_t offset, uint32_t) override
    {
        return Read<uint8_t>(window, offset);
    }
    uint16_t read16(tBusWindow window, uint32_t offset, uint32_t) override
    {
        return Read<uint16_t>(window, offset);
    }
    uint32_t read32(tBusWindow window, uint32_t offset, uint32_t) override
    {
        return Read<uint32_t>(window, offset);
    }
    void write8(tBusWindow window, uint32_t offset, uint8_t value, uint32_t) override
    {
        Write(window, offset, value);
    }
    void write16(tBusWindow window, uint32_t offset, uint16_t value, uint32_t) override
    {
        Write(window, offset, value);
    }
    void write32(tBusWindow window, uint32_t offset, uint32_t value, uint32_t) override
    {
        Write(window, offset, value);
    }

    uint32_t getLocation(tBusLocation which, int32_t* /*status*/) override
    {
        constexpr uint32_t kFirstDevice = 12;
        return which == tBusLocation::Device ? kFirstDevice + camera_.Index() : 0;
    }

    tBusInterrupt attachInterrupt(iBusInterruptResolver* firstLevel, iBusInterruptResolver* deferred,
                                  int32_t* status) override
    {
        if (host::Failed(status))
            return tBusInterrupt::None;
        // The engine refuses when its thread cannot start or when one is already running; both are
        // reported as out of memory.
        if (!camera_.GetEngine().Attach(*firstLevel, *deferred)) {
            host::Fail(status, kStatusOutOfMemory);
            return tBusInterrupt::None;
        }
        attached_ = true;
        return tBusInterrupt{1};
    }

    void detachInterrupt(tBusInterrupt* interrupt) override
    {
        // The handle is cleared in any case, but the engine is detached only if it is still
        // attached. The destructor then finds nothing left to detach.
        if (std::exchange(*interrupt, tBusInterrupt::None) != tBusInterrupt::None &&
            std::exchange(attached_, false))
            camera_.GetEngine().Detach();
    }

    // Returns with the bus mutex still held, so each call must be paired with unmaskInterrupt.
    void maskInterrupt() override { camera_.BusMutex().lock(); }
    void unmaskInterrupt() override { camera_.BusMutex().unlock(); }

private:
    std::optional<uint32_t> Address(tBusWindow window, uint32_t offset, uint32_t width) const
    {
        Machine::NoteCameraInUse(camera_.Index());
        // The sum is made in 64 bits so that a large offset cannot wrap back into the window. A
        // zero handle becomes 0xFFFFFFFF and fails the check too.
        const uint64_t address = uint64_t{static_cast<uint32_t>(window) - 1} + offset;
        return address + width <= reg::WindowSize ? std::optional(static_cast<uint32_t>(address))
                                                  : std::nullopt;
    }

    template <class T>
    T Read(tBusWindow window, uint32_t offset)
    {
        const std::optional<uint32_t> address = Address(window, offset, sizeof(T));
        if (!address)
            return static_cast<T>(kNobodyAnswers);
        return camera_.WithFpga([&](Fpga& fpga) {
            uint32_t value = 0;
            ForEachWord(*address, sizeof(T), [&](uint32_t word, uint32_t mask, int shift) {
                // The opposite shift brings the bytes back down. With 0x11223344 at 4 and
                // 0x55667788 at 8, four bytes at 6 read as 0x33440000 | 0x5566 = 0x33445566.
                value |= Shifted(fpga.Read(word) & mask, -shift);
            });
            return static_cast<T>(value);
        });
    }

    template <class T>
    void Write(tBusWindow window, uint32_t offset, T value)
    {
        const std::optional<uint32_t> address = Address(window, offset, sizeof(T));
        if (!address)
            return;
        camera_.WithFpga([&](Fpga& fpga) {
            ForEachWord(*address, sizeof(T), [&](uint32_t word, uint32_t mask, int shift) {
                // Bytes outside the mask are taken from the register file, not through fpga.Read.
                // Writing the 16-bit value 0xABCD at 6 over 0x11223344 at 4 stores 0x1122ABCD. An
                // access that straddles two registers makes two writes, lower address first.
                fpga.Write(word, (fpga.registers[word] & ~mask) | (Shifted(value, shift) & mask));
            });
        });
    }

    SmartCamera& camera_;
    bool attached_ = false;
};

} // namespace
} // namespace zkvora::sim

using namespace zkvora;

iBus* busNewBusObject(uint32_t address, int32_t* status) noexcept
{
    sim::SmartCamera* const camera = sim::Machine::Get().FindCamera(address);
    // An unknown address gives null without touching the status.
    if (!camera || host::Failed(status))
        return nullptr;

    iBus* const bus = new (std::nothrow) sim::Bus(*camera);
    if (!bus)
        host::Fail(status, kStatusOutOfMemory);
    return bus;
}

void busDeleteBusObject(iBus*& bus) noexcept
{
    // The caller's pointer is nulled before the destructor runs, and a null bus is accepted.
    delete static_cast<sim::Bus*>(std::exchange(bus, nullptr));
}
