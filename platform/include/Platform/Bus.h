#pragma once

#include <cstdint>

enum class tBusWindowType : uint32_t { Memory = 3 };
enum class tBusLocation : uint32_t { Bus = 0, Device = 1, Function = 2 };
enum class tBusInterruptStatusCode : uint32_t { NotMine = 0, Handled = 1 };

/// Handles that a bus object gives out; `None` is the null handle.
enum class tBusWindow : uint32_t { None = 0 };
enum class tBusInterrupt : uint32_t { None = 0 };

inline constexpr uint32_t kBusReadFlags = 0xC0000000;
inline constexpr uint32_t kBusWriteFlags = 0x40000000;

class iBusInterruptResolver {
public:
    virtual ~iBusInterruptResolver() = default;
    /// No exception may leave it.
    virtual tBusInterruptStatusCode resolveThisInterrupt() = 0;
};

/// The way to one device's registers and interrupt. Register accesses are safe from any thread. Every window
/// that `openWindow` gives holds a mapping until `closeWindow`; deleting the bus object does not close it.
class iBus {
public:
    virtual tBusWindow openWindow(tBusWindowType type, uint32_t number, uint32_t offset, int32_t* status) = 0;
    virtual void closeWindow(tBusWindow& window) = 0;

    virtual uint8_t read8(tBusWindow window, uint32_t offset, uint32_t flags) = 0;
    virtual uint16_t read16(tBusWindow window, uint32_t offset, uint32_t flags) = 0;
    virtual uint32_t read32(tBusWindow window, uint32_t offset, uint32_t flags) = 0;
    virtual void write8(tBusWindow window, uint32_t offset, uint8_t value, uint32_t flags) = 0;
    virtual void write16(tBusWindow window, uint32_t offset, uint16_t value, uint32_t flags) = 0;
    virtual void write32(tBusWindow window, uint32_t offset, uint32_t value, uint32_t flags) = 0;

    virtual uint32_t getLocation(tBusLocation which, int32_t* status) = 0;

    /// From now on one thread answers each interrupt with the first-level resolver and, when that handled
    /// it, with the deferred one. Does nothing when the status holds an error.
    virtual tBusInterrupt attachInterrupt(iBusInterruptResolver* firstLevel, iBusInterruptResolver* deferred,
                                          int32_t* status) = 0;
    /// Waits until neither resolver is running, and clears the handle.
    virtual void detachInterrupt(tBusInterrupt* interrupt) = 0;

    /// Holds the first-level resolver off, waiting for one that is running. Calls nest, also inside that
    /// resolver. The deferred resolver is not affected.
    virtual void maskInterrupt() = 0;
    virtual void unmaskInterrupt() = 0;

protected:
    virtual ~iBus() = default;
};

/// `address` is the device's tDeviceProperty::BusAddress. Null when nothing answers there.
iBus* busNewBusObject(uint32_t address, int32_t* status) noexcept;
void busDeleteBusObject(iBus*& bus) noexcept;
