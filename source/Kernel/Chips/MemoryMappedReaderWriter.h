#pragma once

#include "Kernel/Chips/ChipReaderWriter.h"
#include "Platform/Bus.h"

namespace zkvora {

/// Reaches registers through a window that it opens on the device's bus object, which must outlive it, and
/// closes when it goes: the device's chips go before its bus object, at its removal, when the kernel starts
/// again and at the module's stop.
/// An access beyond the window is refused, and the bus has no 64-bit accesses.
class MemoryMappedReaderWriter final : public ChipReaderWriter {
public:
    struct Window {
        tBusWindowType type = tBusWindowType::Memory;
        uint32_t number = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
        uint32_t postWriteDelayMs = 0;
    };

    MemoryMappedReaderWriter(iBus* bus, const Window& window, Status& status);
    ~MemoryMappedReaderWriter() override;

    uint8_t Read8(RegisterOffset offset, Status& status) override;
    uint16_t Read16(RegisterOffset offset, Status& status) override;
    uint32_t Read32(RegisterOffset offset, Status& status) override;
    uint64_t Read64(RegisterOffset offset, Status& status) override;
    void Write8(RegisterOffset offset, uint8_t value, Status& status) override;
    void Write16(RegisterOffset offset, uint16_t value, Status& status) override;
    void Write32(RegisterOffset offset, uint32_t value, Status& status) override;
    void Write64(RegisterOffset offset, uint64_t value, Status& status) override;

private:
    bool MayAccess(RegisterOffset offset, uint32_t width, Status& status) const;
    void WaitAfterWrite() const;

    template <typename T>
    T Read(T (iBus::*read)(tBusWindow, uint32_t, uint32_t), RegisterOffset offset, Status& status);
    template <typename T>
    void Write(void (iBus::*write)(tBusWindow, uint32_t, T, uint32_t), RegisterOffset offset, T value,
               Status& status);

    iBus& bus_;
    const uint32_t size_;
    const uint32_t postWriteDelayMs_;
    tBusWindow window_;
};

} // namespace zkvora
