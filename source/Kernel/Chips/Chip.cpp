/*
 * Opens a chip's register window on the device's bus and offers register accesses that go ahead
 * despite an earlier error, by handing the reader-writer a fresh status instead of the caller's.
 */
#include "Kernel/Chips/Chip.h"

#include "Kernel/Chips/MemoryMappedReaderWriter.h"
#include "Kernel/Devices/VORADevice.h"

namespace zkvora {

Chip::Chip(VORADevice* device, uint32_t barNumber, uint32_t windowOffset, uint32_t size, Status& status)
    : device_(*device)
{
    // The bus numbers its windows from 1.
    const MemoryMappedReaderWriter::Window window = {
        .number = barNumber + 1, .offset = windowOffset, .size = size};
    // The pointer is set even when the window fails to open; that failure shows only in `status`.
    readerWriter_ = std::make_unique<MemoryMappedReaderWriter>(device->GetBus(), window, status);
}

uint32_t Chip::ReadQuietly(RegisterOffset offset) const
{
    Status ignored = 0;
    return Read(offset, ignored);
}

void Chip::WriteQuietly(RegisterOffset offset, uint32_t value) const
{
    Status ignored = 0;
    Write(offset, value, ignored);
}

void Chip::WriteRegardless(RegisterOffset offset, uint32_t value, Status& status) const
{
    RunRegardless(status, [&](Status& own) { Write(offset, value, own); });
}

} // namespace zkvora
