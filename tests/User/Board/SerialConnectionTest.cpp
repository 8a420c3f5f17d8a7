/*
 * Exercises a serial connection against a device double that gives back what is written to it. A
 * connection moves bytes only after GetSerialToken has set up the port, and the tests cover
 * transfers with and without that step. Reads and writes take the wanted count by reference and
 * leave the moved count in it.
 */
#include "User/Board/SerialConnection.h"

#include "support/DeviceDouble.h"

#include <zkvora/signals.h>

#include <algorithm>

namespace zkvora::test {
namespace {

class SerialLine : public DeviceDouble {
protected:
    SerialConnectionRef Open()
    {
        SerialConnectionRef connection = SerialConnection::Create(device, 0, status);
        connection->GetSerialToken({.baudRate = 9600}, status);
        return connection;
    }

    // Starts count at the length of the text, so that on return it tells how many bytes the
    // connection moved.
    static Status Write(SerialConnection& connection, std::string_view text, uint32_t& count)
    {
        Status outcome = 0;
        count = static_cast<uint32_t>(text.size());
        connection.Write(reinterpret_cast<const uint8_t*>(text.data()), count, KRO_WAIT_FOREVER, outcome);
        return outcome;
    }
};

TEST_F(SerialLine, AReadEndsAtItsTerminatorItsCountOrItsTimeOut)
{
    const struct {
        const char* sent;
        uint32_t wanted;
        const char* terminator;
        uint32_t timeout;
        std::string_view received;
        Status outcome;
    } cases[] = {
        {"OK\r\nmore", 16, "\\r\\x0A", KRO_WAIT_FOREVER, "OK\r\n", KRO_SUCCESS},
        {"OK\r", 3, "\\r", KRO_WAIT_FOREVER, "OK\r", KRO_SUCCESS},
        {"abcdef", 4, nullptr, KRO_WAIT_FOREVER, "abcd", KRO_SUCCESS},
        {"abcdef", 4, "\\r", KRO_WAIT_FOREVER, "abcd", KRO_ERR_SERIAL_READ},
        {"ab", 4, "\\r", 5, "ab", KRO_ERR_SERIAL_READ_TIMEOUT},
        {"ab", 2, nullptr, 0, "ab", KRO_SUCCESS},
        {"ab", 2, "\\q", 0, "", KRO_ERR_SERIAL_READ},
    };
    const SerialConnectionRef connection = Open();

    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        uint32_t count = 0;
        // Drops what the former case left unread, such as "more", which would otherwise head the
        // next answer and spoil the received count.
        connection->Flush(status);
        ASSERT_EQ(Write(*connection, c.sent, count), KRO_SUCCESS);
        EXPECT_EQ(connection->GetNumBytesReceived(status), count);

        std::string buffer(c.wanted, '?');
        Status outcome = 0;
        count = c.wanted;
        connection->Read(reinterpret_cast<uint8_t*>(buffer.data()), count, c.timeout,
                         c.terminator ? c.terminator : "", c.terminator != nullptr, outcome);
        EXPECT_EQ(buffer.substr(0, count), c.received);
        EXPECT_EQ(outcome, c.outcome);
    }
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(SerialLine, AWriteThatTimesOutTellsHowFarItCame)
{
    const uint8_t bytes[5] = {};
    uint32_t count = sizeof bytes;
    // The device takes 3 of the 5 bytes and the rest run into the timeout. The count must report
    // those 3 even though the write fails.
    board.serialRoom = 3;
    Open()->Write(bytes, count, 5, status);
    EXPECT_EQ(status, KRO_ERR_SERIAL_WRITE);
    EXPECT_EQ(count, 3u);
}

TEST_F(SerialLine, ATransferWithoutATokenFailsAndMovesNothing)
{
    const SerialConnectionRef connection = SerialConnection::Create(device, 0, status);
    uint32_t count = 0;
    EXPECT_EQ(Write(*connection, "abc", count), KRO_ERR_SERIAL_WRITE);
    EXPECT_EQ(count, 0u);
    connection->Flush(status);
    EXPECT_EQ(status, KRO_ERR_NO_SERIAL_CONNECTION);
}

TEST_F(SerialLine, ARemovedConnectionClosesThePortWithItsLastHolder)
{
    const auto closes = [&] { return std::ranges::count(board.serialLog, "Uninitialize"); };
    const uint32_t id = Open()->GetConnectionId();
    // Identifiers carry the top bit and end in the bits 01. They advance by 4, which leaves those
    // two low bits alone.
    EXPECT_EQ(id & 0x80000003, 0x80000001);
    EXPECT_EQ(SerialConnection::Create(device, 0, status)->GetConnectionId(), id + 4);

    // The reference from Open() has already gone, yet the connection is still found: until Remove,
    // the registration keeps it alive.
    SerialConnectionRef held = SerialConnection::FindAndAcquire(id);
    held->GetSerialToken({.baudRate = 115200}, status);
    // Remove only ends the lookup. The port stays open for whoever still holds a reference and
    // closes with the last one.
    held->Remove();
    EXPECT_FALSE(SerialConnection::FindAndAcquire(id));
    EXPECT_EQ(closes(), 0);
    held.Reset();
    EXPECT_EQ(closes(), 1);
    EXPECT_EQ(status, KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
