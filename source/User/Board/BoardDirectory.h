// What is known of the boards that are present without opening any of them.
#pragma once

#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Records/VORADeviceHandle.h"

#include <string>
#include <vector>

namespace zkvora {

/// In the order of the boards' indices.
std::vector<uint32_t> GetBoardSerialNumbers(Status& status);

/// Takes no ownership, and also finds a device whose start failed.
VORADeviceHandle LookUpDevice(uint32_t serialNumber, Status& status);
ConfigurationInfo GetDeviceConfiguration(VORADeviceHandle device, Status& status);
ConfigurationInfo GetBoardConfiguration(uint32_t serialNumber, Status& status);

/// The device id in the upper half and the vendor id in the lower.
uint32_t GetPciId(const ConfigurationInfo& info);
uint32_t GetBoardPciId(uint32_t serialNumber, Status& status);

/// The interface-type mask of 9533 boards, whose interface files keep a flat layout of their own.
inline constexpr uint32_t kInterfaceTypeEx9533 = 1;

/// A board of a generation for which the module has no board class, but still keeps an interface file.
struct LegacyBoard {
    uint32_t pciId;
    uint32_t interfaceTypeEx;
};

/// Null for any other board.
const LegacyBoard* FindLegacyBoard(uint32_t pciId);

/// The name of the interface file that the registry records for the board. A 9533 has none, and no error.
std::string GetActiveInterfaceFile(uint32_t serialNumber, Status& status);
void SetActiveInterfaceFile(uint32_t serialNumber, std::string_view name, Status& status);

} // namespace zkvora
