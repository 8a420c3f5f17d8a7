// Which boards there are and what they are, without opening any.

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/MemBlock.h"
#include "Shared/Records/FailedDeviceInfo.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <cstring>

using namespace zkvora;

namespace {

static_assert(sizeof(KroConfigurationInfo) == sizeof(ConfigurationInfo));
static_assert(offsetof(KroConfigurationInfo, boardName) == offsetof(ConfigurationInfo, boardName));
static_assert(offsetof(KroConfigurationInfo, isolatedInputs) == offsetof(ConfigurationInfo, isolatedInputs));
static_assert(offsetof(KroConfigurationInfo, acqUnitCount) == offsetof(ConfigurationInfo, acqUnitCount));

/// Stores one word of a board's record, or 0 when the record cannot be read.
template <class Word>
int32_t GetBoardWord(uint32_t serialNumber, Word word, uint32_t* output, const FrameOptions& options)
{
    if (!output)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(
        serialNumber,
        [&](VORADeviceHandle device, Status& status) {
            const ConfigurationInfo info = GetDeviceConfiguration(device, status);
            *output = IsError(status) ? 0 : std::invoke(word, info);
        },
        options);
}

void ListFailedDevices(uint32_t count, uint32_t* serialNumbers, int32_t* statuses, Status& status)
{
    const auto block = MemBlock<FailedDeviceInfo>::Allocate(count, status);
    std::ranges::fill(block.Elements(), FailedDeviceInfo{});
    Kernel::GetFailedDeviceInfo(block.Reference(), status);
    if (IsError(status))
        return;
    std::ranges::transform(block.Elements(), serialNumbers, &FailedDeviceInfo::serialNumber);
    std::ranges::transform(block.Elements(), statuses, &FailedDeviceInfo::creationStatus);
}

} // namespace

int32_t kroGetNumBoards(uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) { *count = Kernel::GetDeviceCount(status); }, kUntranslated);
}

int32_t kroGetSerialNumber(uint32_t index, uint32_t* serialNumber)
{
    if (!serialNumber)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport(
        [&](Status& status) {
            const std::vector<uint32_t> all = GetBoardSerialNumbers(status);
            if (index >= all.size())
                return SetError(status, KRO_ERR_INVALID_INTERFACE);
            *serialNumber = all[index];
        },
        kUntranslated);
}

int32_t zkvorauGetSerialNumber(uint32_t* serialNumbers, uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) {
        *count = serialNumbers ? Kernel::GetSerialNumbers(serialNumbers, *count, status)
                               : Kernel::GetDeviceCount(status);
    });
}

int32_t kroGetBoardPCIID(uint32_t serialNumber, uint32_t* pciId)
{
    return GetBoardWord(serialNumber, GetPciId, pciId, kUntranslated);
}

int32_t kroGetBoardRevision(uint32_t serialNumber, uint32_t* revision)
{
    return GetBoardWord(serialNumber, &ConfigurationInfo::boardRevision, revision, kUntranslated);
}

int32_t kroGetBoardID(uint32_t serialNumber, uint32_t* boardId)
{
    return GetBoardWord(serialNumber, &ConfigurationInfo::boardId, boardId, {});
}

int32_t zkvorauGetBoardSpecificInfo(uint32_t serialNumber, uint32_t* info)
{
    return GetBoardWord(serialNumber, &ConfigurationInfo::boardSpecificInfo, info,
                        {.unknownId = KRO_ERR_NOT_SUPPORTED});
}

int32_t zkvorauGetBoardReleaseState(uint32_t serialNumber, uint32_t* releaseState)
{
    return GetBoardWord(serialNumber, &ConfigurationInfo::releaseState, releaseState,
                        {.unknownId = KRO_ERR_NOT_SUPPORTED, .translate = false});
}

int32_t zkvorauGetNumAcqUnits(uint32_t serialNumber, uint32_t* count)
{
    StoreIfWanted(count, 1u);
    return GetBoardWord(serialNumber, &ConfigurationInfo::acqUnitCount, count,
                        {.unknownId = KRO_ERR_DEVICE_NOT_FOUND});
}

int32_t kroGetBoardData(uint32_t serialNumber, void* /*data*/)
{
    return WithDevice(serialNumber,
                      [](VORADeviceHandle, Status& status) { SetError(status, KRO_ERR_NOT_SUPPORTED); });
}

int32_t zkvorauGetConfigurationInfo(uint32_t serialNumber, KroConfigurationInfo* info)
{
    if (!info)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(serialNumber,
                      [&](VORADeviceHandle device, Status& status) {
                          ConfigurationInfo record{.size = info->size};
                          Kernel::GetConfigurationInfo(device, record, status);
                          if (!IsError(status))
                              std::memcpy(info, &record, sizeof record);
                      },
                      {.unknownId = KRO_ERR_DEVICE_NOT_FOUND});
}

int32_t zkvorauGetBoardName(uint32_t serialNumber, char* name)
{
    if (!name)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(serialNumber,
                      [&](VORADeviceHandle device, Status& status) {
                          const ConfigurationInfo info = GetDeviceConfiguration(device, status);
                          if (!IsError(status))
                              CopyTruncated(info.boardName, name, KRO_BOARD_NAME_SIZE);
                      },
                      {.unknownId = KRO_ERR_INVALID_OPERATION});
}

int32_t zkvorauGetFailedDeviceInfo(uint32_t* count, uint32_t* serialNumbers, int32_t* statuses)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) {
        *count = Kernel::GetFailedDeviceCount(status);
        if (serialNumbers && statuses && *count != 0)
            ListFailedDevices(*count, serialNumbers, statuses, status);
    });
}

int32_t zkvorauGetSupportedInterfaceTypes(uint32_t* types, uint32_t* count)
{
    return RunExport([&](Status& status) { VORABoard::GetSupportedInterfaceTypes(types, count, status); });
}

int32_t kroIsNewStyleInterface(KroInterfaceId id, uint32_t* isNewStyle)
{
    if (!isNewStyle)
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status&) { *isNewStyle = VORABoard::LookupAndAcquire(id) ? 1 : 0; });
}

int32_t zkvorauIsFPGAClassNumberSupported(KroInterfaceId id, uint32_t classNumber, uint32_t* supported)
{
    if (!supported)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithBoard(
        id, Access::Write,
        [&](BoardRef& board, Status&) { *supported = board->SupportsFPGAClassNumber(classNumber); },
        {.unknownId = KRO_ERR_NOT_SUPPORTED, .acceptCreated = true});
}
