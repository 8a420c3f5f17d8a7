/*
 * Calls the exported serial functions as a host would, once on a camera with no serial port and
 * otherwise on a frame grabber whose port hands back what is written to it. Session calls reach
 * the port through the session id, while connection calls use an id opened from a serial number
 * and a port number. A transfer takes its count through a pointer and leaves the count moved
 * there, so the tests reload that variable between transfers. On the grabber a write comes first,
 * then a read of its echo, then a flush of whatever is left.
 */
#include "User/Buffer/BufferManager.h"
#include "support/OpenCamera.h"
#include "support/OpenedFrameGrabber.h"

namespace zkvora::test {
namespace {

using CameraWithoutSerialPort = OpenCamera;

TEST_F(CameraWithoutSerialPort, RefusesEveryTransferWithACountOfZero)
{
    char buffer[4] = {};
    uint32_t size = sizeof buffer;
    // The three writes cure one fault at a time, which fixes the order of the checks: session
    // first, then buffer, then port.
    EXPECT_EQ(kroSessionSerialWrite(0, nullptr, &size, 0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroSessionSerialWrite(session, nullptr, &size, 0), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroSessionSerialWrite(session, buffer, &size, 0), KRO_ERR_NO_SERIAL_PORT);
    // The refused write must clear the count; putting 4 back keeps the read's 0 from being a
    // leftover.
    EXPECT_EQ(std::exchange(size, 4), 0u);
    EXPECT_EQ(kroSessionSerialRead(session, buffer, &size, 0), KRO_ERR_NO_SERIAL_PORT);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(kroSessionSerialFlush(session), KRO_ERR_NO_SERIAL_PORT);

    // Starts at a value no call returns here, so the 0 at the end shows that a refused open clears
    // the id.
    KroSerialConnectionId id = 9;
    const uint32_t serial = sim::Camera().SerialNumber();
    EXPECT_EQ(zkvorauSerialConnectionOpen(serial + 1, 0, 9600, 1, 8, 0, 0, 0, &id),
              KRO_ERR_NO_SERIAL_CONNECTION);
    EXPECT_EQ(zkvorauSerialConnectionOpen(serial, 1, 9600, 1, 8, 0, 0, 0, &id), KRO_ERR_INVALID_ACQ_UNIT);
    EXPECT_EQ(zkvorauSerialConnectionOpen(serial, 0, 9600, 1, 8, 0, 0, 0, &id), KRO_ERR_NO_SERIAL_PORT);
    EXPECT_EQ(id, 0u);
}

using LoopedBackPort = OpenedFrameGrabber;

TEST_F(LoopedBackPort, ASessionReadsUpToItsTerminatorOrItsCount)
{
    const KroSessionId id = Unit().GetInterfaceId();
    // The terminator is set as escape text: four characters, backslashes included, that stand for
    // the two bytes CR and LF.
    EnableSerialPort("\\r\\n");
    ASSERT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);

    char answer[10];
    const auto exchange = [&](auto read, uint32_t timeout, Status outcome) {
        uint32_t size = 6;
        EXPECT_EQ(kroSessionSerialWrite(id, "OK\r\nXY", &size, KRO_WAIT_FOREVER), KRO_SUCCESS);
        size = sizeof answer;
        EXPECT_EQ(read(id, answer, &size, timeout), outcome);
        // Both reads take all six bytes and add a closing zero. The terminated read reports 4, the
        // count through CR LF; the byte read wants 10, gets 6 and times out.
        EXPECT_STREQ(answer, "OK\r\nXY");
        return size;
    };
    EXPECT_EQ(exchange(kroSessionSerialRead, KRO_WAIT_FOREVER, KRO_SUCCESS), 4u);
    EXPECT_EQ(exchange(kroSessionSerialReadBytes, 5, KRO_ERR_SERIAL_READ_TIMEOUT), 6u);
    EXPECT_EQ(kroSessionSerialFlush(id), KRO_SUCCESS);

    OverrideAttribute<String>(Unit(), KRO_ATTR_SERIAL_TERM_STRING, "\\xA");
    uint32_t size = sizeof answer;
    EXPECT_EQ(kroSessionSerialRead(id, answer, &size, 0), KRO_ERR_SERIAL_READ);
    EXPECT_EQ(size, 0u);
}

TEST_F(LoopedBackPort, AConnectionOfTheCallersOwnLastsUntilItIsClosed)
{
    KroSerialConnectionId id = 0;
    ASSERT_EQ(zkvorauSerialConnectionOpen(fake.serialNumber, 1, 19200, 1, 8, 0, 0, 0, &id), KRO_SUCCESS);
    uint32_t size = 5;
    EXPECT_EQ(zkvorauSerialConnectionWrite(id, "hello", &size, KRO_WAIT_FOREVER), KRO_SUCCESS);
    char answer[3] = {};
    size = 2;
    EXPECT_EQ(zkvorauSerialConnectionRead(id, answer, &size, KRO_WAIT_FOREVER), KRO_SUCCESS);
    // Only two bytes were asked for, so the third keeps its zero and ends the string. Of the five
    // written, three remain to be counted.
    EXPECT_STREQ(answer, "he");
    EXPECT_EQ(zkvorauSerialConnectionGetNumBytesReceived(id, &size), KRO_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(zkvorauSerialConnectionFlush(id), KRO_SUCCESS);
    EXPECT_EQ(zkvorauSerialConnectionGetNumBytesReceived(id, &size), KRO_SUCCESS);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(zkvorauSerialConnectionClose(id), KRO_SUCCESS);
    EXPECT_EQ(zkvorauSerialConnectionClose(id), KRO_ERR_NO_SERIAL_CONNECTION);
}

// A transfer uses only a buffer of the driver's that holds all of it, and holds it while it waits.
TEST_F(LoopedBackPort, ATransferWithABufferOfTheDriversKeepsWithinItAndTakesAFreedOneForNull)
{
    const KroSessionId id = Unit().GetInterfaceId();
    EnableSerialPort("\\r\\n");
    ASSERT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);
    Status status = KRO_SUCCESS;
    const auto buffer =
        reinterpret_cast<void*>(BufferManager::Instance()->Allocate(4, false, &Unit(), status));
    ASSERT_EQ(status, KRO_SUCCESS);

    const auto read = [&](uint32_t wanted) {
        uint32_t size = wanted;
        // With a count of 5 the literal's own closing zero is sent too, so the write stays within
        // the array.
        EXPECT_EQ(kroSessionSerialWrite(id, "OK\r\n", &size, KRO_WAIT_FOREVER), KRO_SUCCESS);
        size = wanted;
        const Status outcome = kroSessionSerialReadBytes(id, buffer, &size, KRO_WAIT_FOREVER);
        // A refused read leaves the echo in the port, where the next read would find it.
        EXPECT_EQ(kroSessionSerialFlush(id), KRO_SUCCESS);
        return std::pair(outcome, size);
    };
    EXPECT_EQ(read(4), std::pair(KRO_SUCCESS, 4u));
    EXPECT_EQ(std::string_view(static_cast<const char*>(buffer), 4), "OK\r\n");
    EXPECT_EQ(read(5), std::pair(KRO_ERR_BUFFER_TOO_SMALL, 0u));
    uint32_t size = 5;
    EXPECT_EQ(kroSessionSerialWrite(id, buffer, &size, KRO_WAIT_FOREVER), KRO_ERR_BUFFER_TOO_SMALL);
    ASSERT_TRUE(FreeBuffer(reinterpret_cast<uintptr_t>(buffer)));
    // The freed address now gives the status that a null buffer gave on the camera.
    EXPECT_EQ(read(4), std::pair(KRO_ERR_INVALID_ARGUMENT, 0u));
    size = 4;
    EXPECT_EQ(kroSessionSerialWrite(id, buffer, &size, KRO_WAIT_FOREVER), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(size, 0u);
}

TEST_F(LoopedBackPort, TheLastErrorIsCutToTheCallersRoom)
{
    Status status = KRO_SUCCESS;
    Unit().SetSerialText("no answer", status);
    char text[8] = "unused";
    const auto show = [&](char* buffer, uint32_t size) {
        EXPECT_EQ(zkvorauShowSerialError(Unit().GetInterfaceId(), buffer, &size), KRO_SUCCESS);
        return size;
    };
    // Nine characters and the closing zero make 10, the room reported when no buffer is given. A
    // real buffer with room 0 stays untouched, and room 5 holds four characters and the zero.
    EXPECT_EQ(show(nullptr, 0), 10u);
    EXPECT_EQ(show(text, 0), 0u);
    EXPECT_STREQ(text, "unused");
    EXPECT_EQ(show(text, 5), 5u);
    EXPECT_STREQ(text, "no a");
}

} // namespace
} // namespace zkvora::test
