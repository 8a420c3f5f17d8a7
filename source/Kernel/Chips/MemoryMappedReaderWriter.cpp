/*
 * Carries out register accesses on a window of the bus, which is opened in the constructor and
 * closed in the destructor. Each access first passes one check of range and status, then goes to
 * the bus method of its width through a shared template; writes end with an optional delay. The
 * 64-bit accesses share the check but end in the base class's refusal.
 */
#include "Kernel/Chips/MemoryMappedReaderWriter.h"

#include "Kernel/Chips/Polling.h"

namespace zkvora {

MemoryMappedReaderWriter::MemoryMappedReaderWriter(iBus* bus, const Window& window, Status& status)
    : bus_(*bus), size_(window.size), postWriteDelayMs_(window.postWriteDelayMs),
      window_(bus->openWindow(window.type, window.number, window.offset, &status))
{
    if (window_ == tBusWindow::None)
        SetError(status, kStatusOutOfMemory);
}

MemoryMappedReaderWriter::~MemoryMappedReaderWriter()
{
    // After a failed open there is nothing to close.
    if (window_ != tBusWindow::None)
        bus_.closeWindow(window_);
}

bool MemoryMappedReaderWriter::MayAccess(RegisterOffset offset, uint32_t width, Status& status) const
{
    // The bus is not told the window's size, so this is where the limit is applied. The sum is
    // made in 64 bits because in 32 bits offset 0xFFFFFFFC plus 4 would wrap to 0 and pass. In a
    // window of 0x100 bytes, a 32-bit access at 0xFC fits and one at 0xFD does not.
    if (uint64_t{offset.value} + width > size_)
        SetError(status, kStatusBadOffset);
    // Also false for an error that was there on entry, which is what turns the rest of a block
    // transfer into no-ops.
    return !IsError(status);
}

void MemoryMappedReaderWriter::WaitAfterWrite() const
{
    // This runs once per register, so a block write of 100 elements with a delay of 2 ms waits
    // about 200 ms in all.
    if (postWriteDelayMs_ != 0)
        WaitFor<tTimerTimebaseEfficient>(postWriteDelayMs_, tTimerTimeUnit::Milliseconds);
}

template <typename T>
T MemoryMappedReaderWriter::Read(T (iBus::*read)(tBusWindow, uint32_t, uint32_t), RegisterOffset offset,
                                 Status& status)
{
    return MayAccess(offset, sizeof(T), status) ? (bus_.*read)(window_, offset.value, kBusReadFlags) : 0;
}

template <typename T>
void MemoryMappedReaderWriter::Write(void (iBus::*write)(tBusWindow, uint32_t, T, uint32_t),
                                     RegisterOffset offset, T value, Status& status)
{
    if (!MayAccess(offset, sizeof(T), status))
        return;
    (bus_.*write)(window_, offset.value, value, kBusWriteFlags);
    WaitAfterWrite();
}

uint8_t MemoryMappedReaderWriter::Read8(RegisterOffset offset, Status& status)
{
    return Read(&iBus::read8, offset, status);
}

void MemoryMappedReaderWriter::Write8(RegisterOffset offset, uint8_t value, Status& status)
{
    Write(&iBus::write8, offset, value, status);
}

uint16_t MemoryMappedReaderWriter::Read16(RegisterOffset offset, Status& status)
{
    return Read(&iBus::read16, offset, status);
}

void MemoryMappedReaderWriter::Write16(RegisterOffset offset, uint16_t value, Status& status)
{
    Write(&iBus::write16, offset, value, status);
}

uint32_t MemoryMappedReaderWriter::Read32(RegisterOffset offset, Status& status)
{
    return Read(&iBus::read32, offset, status);
}

void MemoryMappedReaderWriter::Write32(RegisterOffset offset, uint32_t value, Status& status)
{
    Write(&iBus::write32, offset, value, status);
}

uint64_t MemoryMappedReaderWriter::Read64(RegisterOffset offset, Status& status)
{
    // The range check comes first, so an offset beyond the window is reported as such and not as
    // an unsupported width.
    return MayAccess(offset, sizeof(uint64_t), status) ? ChipReaderWriter::Read64(offset, status) : 0;
}

void MemoryMappedReaderWriter::Write64(RegisterOffset offset, uint64_t value, Status& status)
{
    if (!MayAccess(offset, sizeof(uint64_t), status))
        return;
    ChipReaderWriter::Write64(offset, value, status);
    WaitAfterWrite();
}

} // namespace zkvora
