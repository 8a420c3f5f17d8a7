// The serial line to a camera, through a session or through a connection of the caller's own.

#include "Shared/ScopeExit.h"
#include "Shared/Text.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/SerialConnection.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Buffer/BufferManager.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

constexpr bool kSuspendAccess = true;

/// A missing argument is refused alike whatever the unit's state.
int32_t WithSessionTransfer(KroSessionId session, const void* buffer, uint32_t* size,
                            FunctionRef<void(VORAAcqUnit&, Status&)> transfer)
{
    const bool missing = NamesNoMemory(buffer) || !size;
    return WithAcqUnit(session, Access::Write,
                       [&](VORAAcqUnit& unit, Status& status) {
                           if (missing)
                               return SetError(status, KRO_ERR_INVALID_ARGUMENT);
                           transfer(unit, status);
                       },
                       {.acceptCreated = missing});
}

int32_t ReadFromSession(KroSessionId session, void* buffer, uint32_t* size, uint32_t timeout,
                        bool useTerminator)
{
    return WithSessionTransfer(session, buffer, size, [&](VORAAcqUnit& unit, Status& status) {
        unit.SerialRead(static_cast<uint8_t*>(buffer), *size, timeout, useTerminator, kSuspendAccess, status);
    });
}

int32_t WithConnection(KroSerialConnectionId id, FunctionRef<void(SerialConnection&, Status&)> operation)
{
    return RunExport([&](Status& status) {
        const SerialConnectionRef connection = SerialConnection::FindAndAcquire(id);
        if (!connection)
            return SetError(status, KRO_ERR_NO_SERIAL_CONNECTION);
        operation(*connection, status);
    });
}

KroSerialConnectionId Connect(VORADeviceHandle device, uint32_t port, const SerialConfigStruct& settings,
                              Status& status)
{
    const SerialConnectionRef connection = SerialConnection::Create(device, port, status);
    if (!connection)
        return 0;
    ScopeExit remove([&] { connection->Remove(); });
    connection->GetSerialToken(settings, status);
    if (IsError(status))
        return 0;
    remove.Dismiss();
    return connection->GetConnectionId();
}

} // namespace

int32_t kroSessionSerialWrite(KroSessionId session, const void* buffer, uint32_t* size, uint32_t timeout)
{
    return WithSessionTransfer(session, buffer, size, [&](VORAAcqUnit& unit, Status& status) {
        unit.SerialWrite(static_cast<const uint8_t*>(buffer), *size, timeout, kSuspendAccess, status);
    });
}

int32_t kroSessionSerialRead(KroSessionId session, void* buffer, uint32_t* size, uint32_t timeout)
{
    return ReadFromSession(session, buffer, size, timeout, /*useTerminator=*/true);
}

int32_t kroSessionSerialReadBytes(KroSessionId session, void* buffer, uint32_t* size, uint32_t timeout)
{
    return ReadFromSession(session, buffer, size, timeout, /*useTerminator=*/false);
}

int32_t kroSessionSerialFlush(KroSessionId session)
{
    return WithAcqUnit(session, Access::Write,
                       [](VORAAcqUnit& unit, Status& status) { unit.SerialFlush(kSuspendAccess, status); });
}

int32_t zkvorauSerialConnectionOpen(uint32_t serialNumber, uint32_t port, uint32_t baudRate,
                                    uint32_t stopBits, uint32_t dataBits, uint32_t parity,
                                    uint8_t dtrStaticHigh, uint8_t rtsStaticHigh,
                                    KroSerialConnectionId* connection)
{
    if (!connection)
        return KRO_ERR_INVALID_ARGUMENT;
    *connection = 0;
    return WithDevice(serialNumber,
                      [&](VORADeviceHandle device, Status& status) {
                          if (port >= GetDeviceConfiguration(device, status).acqUnitCount)
                              return SetError(status, KRO_ERR_INVALID_ACQ_UNIT);
                          *connection = Connect(device, port,
                                                {.baudRate = baudRate,
                                                 .stopBits = stopBits,
                                                 .dataBits = dataBits,
                                                 .parity = parity,
                                                 .dtrStaticHigh = dtrStaticHigh != 0,
                                                 .rtsStaticHigh = rtsStaticHigh != 0},
                                                status);
                      },
                      {.unknownId = KRO_ERR_NO_SERIAL_CONNECTION});
}

int32_t zkvorauSerialConnectionClose(KroSerialConnectionId connection)
{
    return WithConnection(connection, [](SerialConnection& found, Status& status) {
        found.RelinquishSerialToken(status);
        found.Remove();
    });
}

int32_t zkvorauSerialConnectionGetNumBytesReceived(KroSerialConnectionId connection, uint32_t* count)
{
    if (!count)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithConnection(connection, [&](SerialConnection& found, Status& status) {
        *count = found.GetNumBytesReceived(status);
    });
}

int32_t zkvorauSerialConnectionFlush(KroSerialConnectionId connection)
{
    return WithConnection(connection, [](SerialConnection& found, Status& status) { found.Flush(status); });
}

int32_t zkvorauSerialConnectionWrite(KroSerialConnectionId connection, const void* buffer, uint32_t* size,
                                     uint32_t timeout)
{
    if (NamesNoMemory(buffer) || !size)
        return KRO_ERR_INVALID_ARGUMENT;
    const uint32_t wanted = std::exchange(*size, 0);
    return WithConnection(connection, [&](SerialConnection& found, Status& status) {
        *size = wanted;
        found.Write(static_cast<const uint8_t*>(buffer), *size, timeout, status);
    });
}

int32_t zkvorauSerialConnectionRead(KroSerialConnectionId connection, void* buffer, uint32_t* size,
                                    uint32_t timeout)
{
    if (NamesNoMemory(buffer) || !size)
        return KRO_ERR_INVALID_ARGUMENT;
    const uint32_t wanted = std::exchange(*size, 0);
    return WithConnection(connection, [&](SerialConnection& found, Status& status) {
        *size = wanted;
        found.Read(static_cast<uint8_t*>(buffer), *size, timeout, {}, /*useTerminator=*/false, status);
    });
}

// The unit keeps its report whatever its state.
int32_t zkvorauShowSerialError(KroSessionId session, char* text, uint32_t* size)
{
    if (!size)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAcqUnit(session, Access::Write,
                       [&](VORAAcqUnit& unit, Status&) {
                           const std::string& report = unit.GetSerialText();
                           const auto needed = static_cast<uint32_t>(report.size() + 1);
                           *size = text ? std::min(*size, needed) : needed;
                           if (text)
                               CopyTruncated(report, text, *size);
                       },
                       {.unknownId = KRO_ERR_INVALID_HANDLE, .acceptCreated = true});
}
