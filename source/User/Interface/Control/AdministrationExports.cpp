// What configuration and diagnostic tools do to the kernel half, to a board's memory and to older hardware.

#include "Kernel/Interface/KernelCalls.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

// Shared by the calls here that report the kernel's status with translation turned off. The
// serializer and bridge calls spell out their own options instead, because they answer an unknown
// serial number with other errors and leave translation at its default.
constexpr FrameOptions kKernelStatus{.unknownId = KRO_ERR_DEVICE_NOT_FOUND, .translate = false};

// Zero, then each single bit of a byte in turn.
constexpr uint8_t kSerializerPatterns[] = {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
constexpr uint8_t kSerializerI2CAddresses[] = {0x40, 0x42};
constexpr uint8_t kSerializerI2CIndices[] = {0, 1};
constexpr uint8_t kSerializerI2CValue = 5;

// The refusal is set inside the board callback, so the session still goes through WithBoard first,
// in any state, before the caller is told that the function is not supported.
int32_t RefuseOlderFunction(KroSessionId session)
{
    return WithBoard(
        session, Access::Write, [](BoardRef&, Status& status) { SetError(status, KRO_ERR_NOT_SUPPORTED); },
        kInAnyState);
}

} // namespace

int32_t zkvorauReinitKernel()
{
    return RunExport([](Status& status) { Kernel::ReinitKernel(status); }, kKernelStatus);
}

int32_t zkvorauSetPellixMemorySize(uint32_t serialNumber, uint32_t memorySize, uint32_t* onboardMemorySize)
{
    if (!onboardMemorySize)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(
        serialNumber,
        [&](VORADeviceHandle device, Status& status) {
            // The size is read without detection and before the limit is applied, so the caller's
            // value comes from ahead of the change.
            Kernel::GetRAMSize(device, 0, /*detect=*/false, *onboardMemorySize, status);
            Kernel::LimitPellixMemory(device, memorySize, status);
        },
        kKernelStatus);
}

int32_t kroForceOnboardMemoryDetect(uint32_t serialNumber, uint32_t* size)
{
    if (!size)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(
        serialNumber,
        [&](VORADeviceHandle device, Status& status) {
            // Differs from the read in zkvorauSetPellixMemorySize by asking for detection.
            Kernel::GetRAMSize(device, 0, /*detect=*/true, *size, status);
        },
        kKernelStatus);
}

int32_t zkvorauGetCachedMasterInterrupts(uint32_t serialNumber, uint32_t* value)
{
    if (!value)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithDevice(
        serialNumber,
        [&](VORADeviceHandle device, Status& status) {
            *value = Kernel::GetCachedMasterInterrupts(device, status);
        },
        kKernelStatus);
}

int32_t zkvorauSet32bitPhysMemLimitEnforcement(KroInterfaceId id, uint32_t enable)
{
    return RunExport([&](Status&) {
        // The reference lives as long as the if statement, so the board stays held during the
        // change. An id that finds no board changes nothing and sets no error. Any nonzero
        // `enable` turns enforcement on.
        if (const BoardRef board = VORABoard::LookupAndAcquire(id))
            board->Set32BitPhysMemLimitEnforcement(enable != 0);
    });
}

int32_t zkvorauDisable32bitPhysMemLimitEnforcement(KroInterfaceId id)
{
    return zkvorauSet32bitPhysMemLimitEnforcement(id, false);
}

int32_t zkvorauDo9523SerializerMicroDiagnostics(uint32_t serialNumber)
{
    return WithDevice(serialNumber,
                      [](VORADeviceHandle device, Status& status) {
                          // One status runs through the whole sequence: nine pattern calls, then
                          // two indices times two addresses, which makes four I2C calls.
                          for (const uint8_t pattern : kSerializerPatterns)
                              Kernel::DoSerializerMicroDiagnosticGeneral(device, pattern, status);
                          for (const uint8_t index : kSerializerI2CIndices) {
                              for (const uint8_t address : kSerializerI2CAddresses)
                                  Kernel::DoSerializerMicroDiagnosticI2C(device, address, index,
                                                                         kSerializerI2CValue, status);
                          }
                      },
                      {.unknownId = KRO_ERR_INVALID_OPERATION});
}

int32_t zkvorauReadPCIBridge(uint32_t serialNumber, uint32_t selector0, uint32_t selector1,
                             uint32_t selector2, uint32_t selector3, uint32_t* value)
{
    if (!value)
        return KRO_ERR_INVALID_ARGUMENT;
    // The first two selectors are narrowed to 16 bits, so 0x12345 goes down as 0x2345, while the
    // last two pass whole. The value is assigned whatever the status says, so callers must check
    // the result before they use it.
    return WithDevice(serialNumber,
                      [&](VORADeviceHandle device, Status& status) {
                          *value = Kernel::ReadPCIBridge(device, static_cast<uint16_t>(selector0),
                                                         static_cast<uint16_t>(selector1), selector2,
                                                         selector3, status);
                      },
                      {.unknownId = KRO_ERR_NOT_SUPPORTED});
}

int32_t zkvorauDebugDumpAccessManager(KroInterfaceId id)
{
    return RunExport([&](Status& status) {
        // Unlike the enforcement switch above, an id that the dump does not accept is reported as
        // an error.
        if (!VORABoard::DebugDumpAccessManager(id))
            SetError(status, KRO_ERR_INVALID_INTERFACE);
    });
}

// Answers from a constant built into this module, so it needs no session, board or kernel call.
int32_t zkvorauGetDriverVersion(uint32_t* version)
{
    if (!version)
        return KRO_ERR_INVALID_ARGUMENT;
    *version = KRO_DRIVER_VERSION;
    return KRO_SUCCESS;
}

// Does nothing and reports success, so callers of this entry point carry on.
int32_t zkvorauProgramThirdGenFPGA()
{
    return KRO_SUCCESS;
}

// Refuses every id without looking it up.
int32_t zkvorauDumpQUOLL(KroInterfaceId /*id*/)
{
    return KRO_ERR_INVALID_INTERFACE;
}

// The pattern is never read; the outcome depends on the session alone.
int32_t kroSessionPGStart(KroSessionId session, KroPatternConfig /*pattern*/)
{
    return RefuseOlderFunction(session);
}

int32_t kroSessionPGStop(KroSessionId session, uint32_t /*argument*/)
{
    return RefuseOlderFunction(session);
}
