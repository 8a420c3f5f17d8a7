// An acquisition unit's end of its camera's serial line.

#include "Shared/Allocation.h"
#include "User/Board/AcqUnit/ScopedCount.h"
#include "User/Board/SerialConnection.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

#include <zkvora/attributes.h>

#include <optional>

namespace zkvora {

void VORAAcqUnit::ObtainSerialToken(Status& status)
{
    // The port's drivers invert DTR and RTS.
    const SerialConfigStruct settings{.baudRate = GetU32(KRO_ATTR_UART_BAUD, status),
                                      .stopBits = GetU32(KRO_ATTR_UART_STOP_BITS, status),
                                      .dataBits = GetU32(KRO_ATTR_UART_DATA_BITS, status),
                                      .parity = GetU32(KRO_ATTR_UART_PARITY, status),
                                      .testModeEnable = GetFlag(KRO_ATTR_UART_TEST_MODE_ENABLE, status),
                                      .dtrStaticHigh = !GetFlag(KRO_ATTR_UART_DTR_STATIC_HIGH, status),
                                      .rtsStaticHigh = !GetFlag(KRO_ATTR_UART_RTS_STATIC_HIGH, status)};
    // Without a connection of this id no token is requested, and that alone is no error here.
    if (const SerialConnectionRef connection = SerialConnection::FindAndAcquire(serialConnectionId_))
        connection->GetSerialToken(settings, status);
}

// An error that came in is kept and also gives false, so callers need only this one test before
// they use the port.
bool VORAAcqUnit::RequireSerialPort(Status& status) const
{
    if (!IsError(status) && !GetFlag(KRO_ATTR_HAS_SERIAL_PORT, status))
        status = KRO_ERR_NO_SERIAL_PORT;
    return !IsError(status);
}

template <typename Operation>
void VORAAcqUnit::UseSerialPort(bool suspendAccess, Status& status, Operation operation)
{
    // The connection goes before the board comes back: the board's next holder may be waiting for it.
    const ScopedCount parked(parkedCalls_);
    // Declared before the connection but filled after it. Locals are destroyed in reverse order,
    // so the connection is released first, then the board's access returns, and parkedCalls_ drops
    // last. It stays empty when the access is not to be suspended.
    std::optional<SuspendedAccess> suspended;
    const SerialConnectionRef connection = SerialConnection::FindAndAcquire(serialConnectionId_);
    if (!connection)
        return SetError(status, KRO_ERR_NO_SERIAL_CONNECTION);

    if (suspendAccess)
        suspended.emplace(board_.GetAccessManager());
    operation(*connection);
    // The operations write to the caller's status, which is this same object, so the translation
    // covers what they reported.
    status = TranslateStatus(status);
}

void VORAAcqUnit::SerialFlush(bool suspendAccess, Status& status)
{
    if (RequireSerialPort(status))
        UseSerialPort(suspendAccess, status, [&](SerialConnection& connection) { connection.Flush(status); });
}

void VORAAcqUnit::SerialWrite(const uint8_t* buffer, uint32_t& count, uint32_t timeout, bool suspendAccess,
                              Status& status)
{
    // The count is zero from here on, so a missing port or connection reports that nothing was
    // written, even if 16 bytes were asked for.
    const uint32_t wanted = std::exchange(count, 0);
    if (!RequireSerialPort(status))
        return;
    UseSerialPort(suspendAccess, status, [&](SerialConnection& connection) {
        // The wanted count returns only once a connection is there to act on it.
        count = wanted;
        connection.Write(buffer, count, timeout, status);
    });
}

void VORAAcqUnit::SerialRead(uint8_t* buffer, uint32_t& count, uint32_t timeout, bool useTerminator,
                             bool suspendAccess, Status& status)
{
    // As in SerialWrite, an early return leaves the caller with a count of zero.
    const uint32_t wanted = std::exchange(count, 0);
    if (!RequireSerialPort(status))
        return;
    // The attribute is read before UseSerialPort, which may suspend the board's access. Copying
    // the string may allocate, hence the guard.
    std::string terminator;
    CatchOutOfMemory(
        status, [&] { terminator = GetAttributeValue<std::string>(KRO_ATTR_SERIAL_TERM_STRING, status); });
    UseSerialPort(suspendAccess, status, [&](SerialConnection& connection) {
        count = wanted;
        connection.Read(buffer, count, timeout, terminator, useTerminator, status);
    });
}

void VORAAcqUnit::SetSerialText(const char* text, Status& status)
{
    // The assignment can run out of memory; the guard turns that into a status of its own instead
    // of letting the exception leave.
    RunRegardless(status, [&](Status& own) { CatchOutOfMemory(own, [&] { serialText_ = text; }); });
}

} // namespace zkvora
