// Direct access to a board's registers, for diagnostic tools. No board is opened or held.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/MemBlock.h"
#include "User/Buffer/BufferManager.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <cstring>

using namespace zkvora;

namespace {

/// Where an access goes, with one operation for each kind of kernel entry.
struct Location {
    VORADeviceHandle device;
    ChipCode chip;
    uint32_t offset;

    template <class Entry>
    void Read(Entry read, void* output, Status& status) const
    {
        const auto value = read(device, chip, offset, status);
        if (!IsError(status))
            std::memcpy(output, &value, sizeof value);
    }

    template <class T, class Entry>
    void Write(Entry write, const void* input, Status& status) const
    {
        T value;
        std::memcpy(&value, input, sizeof value);
        write(device, chip, offset, value, status);
    }

    template <class T, class Entry>
    void Transfer(Entry transfer, const void* buffer, uint32_t count, Status& status) const
    {
        if (count > UINT32_MAX / sizeof(T))
            return SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
        // A buffer of the driver's is held for the transfer, and used only as far as it goes.
        const BufferManager::Hold held = HoldDestination(buffer, uint64_t{count} * sizeof(T), status);
        if (IsError(status))
            return;
        const auto block = MemBlock<T>::Wrap(static_cast<T*>(const_cast<void*>(buffer)), count, status);
        transfer(device, chip, offset, block.Reference(), count, status);
    }
};

uint64_t Read64(VORADeviceHandle device, ChipCode chip, uint32_t offset, Status& status)
{
    uint64_t value = 0;
    Kernel::Read64(device, chip, offset, value, status);
    return value;
}

using Operation = FunctionRef<void(const Location&, Status&)>;

/// The configuration ROM is open for the length of a write, and closed again whatever became of that.
int32_t WithLocation(uint32_t serialNumber, uint32_t chip, uint32_t offset, const void* data, Access access,
                     Operation operation)
{
    if (NamesNoMemory(data))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(serialNumber, [&](VORADeviceHandle device, Status& status) {
        const bool writesROM = access == Access::Write && ChipCode{chip} == ChipCode::ConfigROM;
        if (writesROM)
            Kernel::EnableConfigROMWrites(device, status);
        operation({device, ChipCode{chip}, offset}, status);
        if (writesROM)
            RunRegardless(status, [&](Status& own) { Kernel::DisableConfigROMWrites(device, own); });
    });
}

} // namespace

int32_t kroRead(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width, void* value)
{
    return WithLocation(serialNumber, chip, offset, value, Access::Read,
                        [&](const Location& at, Status& status) {
                            switch (width) {
                            case 1:
                                return at.Read(Kernel::Read8, value, status);
                            case 2:
                                return at.Read(Kernel::Read16, value, status);
                            case 4:
                                return at.Read(Kernel::Read32, value, status);
                            case 8:
                                return at.Read(Read64, value, status);
                            default:
                                return SetError(status, KRO_ERR_NOT_SUPPORTED);
                            }
                        });
}

int32_t kroWrite(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width, const void* value)
{
    return WithLocation(serialNumber, chip, offset, value, Access::Write,
                        [&](const Location& at, Status& status) {
                            switch (width) {
                            case 1:
                                return at.Write<uint8_t>(Kernel::Write8, value, status);
                            case 2:
                                return at.Write<uint16_t>(Kernel::Write16, value, status);
                            case 4:
                                return at.Write<uint32_t>(Kernel::Write32, value, status);
                            case 8:
                                return at.Write<uint64_t>(Kernel::Write64, value, status);
                            default:
                                return SetError(status, KRO_ERR_NOT_SUPPORTED);
                            }
                        });
}

int32_t zkvorauReadBlock(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width,
                         uint32_t count, void* buffer)
{
    return WithLocation(serialNumber, chip, offset, buffer, Access::Read,
                        [&](const Location& at, Status& status) {
                            switch (width) {
                            case 1:
                                return at.Transfer<uint8_t>(Kernel::ReadBlock8, buffer, count, status);
                            case 2:
                                return at.Transfer<uint16_t>(Kernel::ReadBlock16, buffer, count, status);
                            case 4:
                                return at.Transfer<uint32_t>(Kernel::ReadBlock32, buffer, count, status);
                            default:
                                return SetError(status, KRO_ERR_INVALID_OPERATION);
                            }
                        });
}

int32_t zkvorauWriteBlock(uint32_t serialNumber, uint32_t chip, uint32_t offset, uint32_t width,
                          uint32_t count, const void* buffer)
{
    return WithLocation(serialNumber, chip, offset, buffer, Access::Write,
                        [&](const Location& at, Status& status) {
                            switch (width) {
                            case 1:
                                return at.Transfer<uint8_t>(Kernel::WriteBlock8, buffer, count, status);
                            case 2:
                                return at.Transfer<uint16_t>(Kernel::WriteBlock16, buffer, count, status);
                            case 4:
                                return at.Transfer<uint32_t>(Kernel::WriteBlock32, buffer, count, status);
                            default:
                                return SetError(status, KRO_ERR_INVALID_OPERATION);
                            }
                        });
}

int32_t zkvorauIsChipPresent(uint32_t serialNumber, uint32_t chip, uint32_t* present)
{
    if (!present)
        return KRO_ERR_INVALID_ARGUMENT;
    *present = 0;
    return WithDevice(serialNumber, [&](VORADeviceHandle device, Status& status) {
        *present = Kernel::IsChipPresent(device, ChipCode{chip}, status);
    });
}
