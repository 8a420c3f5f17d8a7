/*
 * Answers questions about boards by serial number through kernel calls, without a board object.
 * The lookups build on each other: a serial number leads to a device handle, the handle to a
 * configuration record, and the record to a PCI id that can be sought among the legacy boards.
 * Interface file names are kept in the registry under the serial number, as wide strings that are
 * converted on the way in and out.
 */
#include "User/Board/BoardDirectory.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/BoardSupport.h"
#include "Shared/Globals.h"
#include "Shared/Text.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr uint32_t kFileNameSize = 256;

constexpr uint32_t PciId(uint32_t device, uint32_t vendor = kMakerPciVendorId)
{
    return device << 16 | vendor;
}

constexpr LegacyBoard legacyBoardPciIds[] = {
    {PciId(0x9533), kInterfaceTypeEx9533},
    {PciId(0x9534), kInterfaceTypeEx9533},
    {PciId(0x9501), 0},
    {PciId(0x9502), 0},
};

// Always eight digits, so 0x1A2B3C becomes 001A2B3C. Reading and writing must use the same form to
// meet at the same registry value.
std::u16string StringizeSerialNum(uint32_t serialNumber)
{
    return Widen(Format("%08X", serialNumber));
}

} // namespace

std::vector<uint32_t> GetBoardSerialNumbers(Status& status)
{
    std::vector<uint32_t> serialNumbers(Kernel::GetDeviceCount(status));
    if (!serialNumbers.empty())
        Kernel::GetSerialNumbers(serialNumbers.data(), static_cast<uint32_t>(serialNumbers.size()), status);
    // The vector was already sized by the count, so it is emptied lest a caller take zeros for
    // serial numbers.
    if (IsError(status))
        serialNumbers.clear();
    return serialNumbers;
}

VORADeviceHandle LookUpDevice(uint32_t serialNumber, Status& status)
{
    VORADeviceHandle device;
    bool firstOpen = false;
    Kernel::GetDevice(serialNumber, GetDeviceMode::LookUp, &device, firstOpen, status);
    if (!device)
        SetError(status, KRO_ERR_INVALID_INTERFACE);
    return device;
}

ConfigurationInfo GetDeviceConfiguration(VORADeviceHandle device, Status& status)
{
    ConfigurationInfo info;
    Kernel::GetConfigurationInfo(device, info, status);
    return info;
}

ConfigurationInfo GetBoardConfiguration(uint32_t serialNumber, Status& status)
{
    return GetDeviceConfiguration(LookUpDevice(serialNumber, status), status);
}

uint32_t GetPciId(const ConfigurationInfo& info)
{
    return PciId(info.pciDeviceId, info.pciVendorId);
}

uint32_t GetBoardPciId(uint32_t serialNumber, Status& status)
{
    return GetPciId(GetBoardConfiguration(serialNumber, status));
}

const LegacyBoard* FindLegacyBoard(uint32_t pciId)
{
    const LegacyBoard* found = std::ranges::find(legacyBoardPciIds, pciId, &LegacyBoard::pciId);
    return found == std::end(legacyBoardPciIds) ? nullptr : found;
}

std::string GetActiveInterfaceFile(uint32_t serialNumber, Status& status)
{
    // A board that is absent is no error here. Its failure stays in this status, and the name is
    // still read from the registry.
    Status absentBoard = 0;
    const LegacyBoard* legacy = FindLegacyBoard(GetBoardPciId(serialNumber, absentBoard));
    if (legacy && legacy->interfaceTypeEx == kInterfaceTypeEx9533)
        return {};
    // The extra zeroed element keeps the name terminated even if the read fills the whole size.
    char16_t name[kFileNameSize + 1] = {};
    Kernel::ReadRegistryStringExW(Globals::InterfacesRegKey, StringizeSerialNum(serialNumber).c_str(), name,
                                  kFileNameSize, status);
    return IsError(status) ? std::string() : Narrow(name);
}

void SetActiveInterfaceFile(uint32_t serialNumber, std::string_view name, Status& status)
{
    // Longer names are cut to 255 characters, which leaves room for the terminator within
    // kFileNameSize.
    Kernel::WriteRegistryStringExW(Globals::InterfacesRegKey, StringizeSerialNum(serialNumber).c_str(),
                                   Widen(name.substr(0, kFileNameSize - 1)).c_str(), status);
}

} // namespace zkvora
