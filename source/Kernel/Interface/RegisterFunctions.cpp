// The kernel functions that read and write the registers of a chip named by its code.

#include "Kernel/Interface/KernelFunctions.h"

namespace zkvora::Kernel {
namespace {

// The result of an access that does not return a value. Only the status tells whether it succeeded.
constexpr uint32_t kOneAccess = 1;

} // namespace

uint32_t Imp::IsChipPresent(VORADeviceHandle handle, ChipCode chip, Status& status)
{
    return DeviceOf(handle).GetChip(chip, status) != nullptr;
}

uint8_t Imp::Read8(VORADeviceHandle handle, ChipCode chip, uint32_t offset, Status& status)
{
    ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status);
    return registers ? registers->Read8(offset, status) : 0;
}

uint16_t Imp::Read16(VORADeviceHandle handle, ChipCode chip, uint32_t offset, Status& status)
{
    ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status);
    return registers ? registers->Read16(offset, status) : 0;
}

uint32_t Imp::Read32(VORADeviceHandle handle, ChipCode chip, uint32_t offset, Status& status)
{
    ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status);
    return registers ? registers->Read32(offset, status) : 0;
}

uint32_t Imp::Read64(VORADeviceHandle handle, ChipCode chip, uint32_t offset, uint64_t& value, Status& status)
{
    ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status);
    value = registers ? registers->Read64(offset, status) : 0;
    return kOneAccess;
}

uint32_t Imp::Write8(VORADeviceHandle handle, ChipCode chip, uint32_t offset, uint8_t value, Status& status)
{
    if (ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status))
        registers->Write8(offset, value, status);
    return kOneAccess;
}

uint32_t Imp::Write16(VORADeviceHandle handle, ChipCode chip, uint32_t offset, uint16_t value, Status& status)
{
    if (ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status))
        registers->Write16(offset, value, status);
    return kOneAccess;
}

uint32_t Imp::Write32(VORADeviceHandle handle, ChipCode chip, uint32_t offset, uint32_t value, Status& status)
{
    if (ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status))
        registers->Write32(offset, value, status);
    return kOneAccess;
}

uint32_t Imp::Write64(VORADeviceHandle handle, ChipCode chip, uint32_t offset, uint64_t value, Status& status)
{
    if (ChipReaderWriter* registers = DeviceOf(handle).GetRegisters(chip, status))
        registers->Write64(offset, value, status);
    return kOneAccess;
}

uint32_t Imp::ReadBlock8(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                         tMemBlockReferenceTemplate<uint8_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().ReadBlock8(offset, block, count, status);
    return 0;
}

uint32_t Imp::ReadBlock16(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                          tMemBlockReferenceTemplate<uint16_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().ReadBlock16(offset, block, count, status);
    return 0;
}

uint32_t Imp::ReadBlock32(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                          tMemBlockReferenceTemplate<uint32_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().ReadBlock32(offset, block, count, status);
    return 0;
}

uint32_t Imp::WriteBlock8(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                          tMemBlockReferenceTemplate<uint8_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().WriteBlock8(offset, block, count, status);
    return 0;
}

uint32_t Imp::WriteBlock16(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                           tMemBlockReferenceTemplate<uint16_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().WriteBlock16(offset, block, count, status);
    return 0;
}

uint32_t Imp::WriteBlock32(VORADeviceHandle handle, ChipCode chip, uint32_t offset,
                           tMemBlockReferenceTemplate<uint32_t> block, uint32_t count, Status& status)
{
    if (Chip* found = DeviceOf(handle).GetChip(chip, status))
        found->GetReaderWriter().WriteBlock32(offset, block, count, status);
    return 0;
}

} // namespace zkvora::Kernel
