/*
 * Gives each opener of a camera's serial port a connection with an id, and carries out its reads
 * and writes through the kernel half. Connections live in a map under a mutex, and a
 * SerialConnectionRef keeps one alive and holds its access. GetSerialToken must succeed before a
 * transfer, because the port lock needs the token and the events made with it. A transfer then
 * locks the port, sleeps until the kernel signals, moves what it can and repeats until it is done,
 * fails or runs out of time.
 */
#include "User/Board/SerialConnection.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Timer.h"
#include "User/Buffer/BufferManager.h"
#include "User/CameraAttributes/SerialText.h"

#include <zkvora/signals.h>

#include <algorithm>
#include <map>

namespace zkvora {
namespace {

using ConnectionMap = std::map<uint32_t, Ref<SerialConnection>>;

constexpr uint32_t kConnectionIdFlags = 0x80000001;
constexpr uint32_t kConnectionIdShift = 2;

ZKVORA_MODULE_STATIC Mutex serialConnectionsMutex{LoadStatus()};
ZKVORA_MODULE_STATIC ConnectionMap serialConnections;
std::atomic<uint32_t> serialCount{0};

/// The time that a transfer has left.
class Deadline {
public:
    explicit Deadline(uint32_t timeoutMs) : endless_(timeoutMs == KRO_WAIT_FOREVER)
    {
        timeout_.Start(timeoutMs, tTimerTimeUnit::Milliseconds);
    }

    uint32_t RemainingMs() const
    {
        const uint64_t remaining = timeout_.GetRemaining(tTimerTimeUnit::Milliseconds);
        // A finite time is capped one below KRO_WAIT_FOREVER, so that a long one is not taken for
        // an endless wait.
        return endless_ ? KRO_WAIT_FOREVER
                        : static_cast<uint32_t>(std::min<uint64_t>(remaining, KRO_WAIT_FOREVER - 1));
    }

    bool HasExpired() const { return !endless_ && timeout_.IsExpired(); }

private:
    const bool endless_;
    TimerTimeout<tTimerTimebaseEfficient> timeout_;
};

/// Calls `transfer` each time the port signals, until it answers that it is done. The expiry is noted before
/// the call, so that what arrived in time is still collected.
template <typename Transfer>
void TransferUntilDone(AutoResetEvent& portSignal, const Deadline& deadline, Status& status,
                       Transfer transfer)
{
    // The transfer runs at least once unless the status is already an error, so even a timeout of
    // 0 collects what is there. A wait that times out is no error here; the caller judges by its
    // count.
    for (bool over = false; !over && !IsError(status);) {
        portSignal.Wait(deadline.RemainingMs());
        const bool expired = deadline.HasExpired();
        over = transfer() || expired;
    }
}

} // namespace

/// The events by which the kernel half wakes a transfer.
struct SerialConnection::Signals {
    explicit Signals(Status& status) : receive(status), transmitDone(status), transmitReady(status) {}

    AutoResetEvent receive;
    AutoResetEvent transmitDone;
    AutoResetEvent transmitReady;
};

/// The kernel's lock of the port for the length of one transfer. The status tells whether it was had.
class SerialConnection::SerialPortLock {
public:
    // Without a token there are no signals, and the lock fails before it reaches the kernel.
    // `held_` then stays false and the destructor leaves the port alone.
    SerialPortLock(SerialConnection& connection, Status& status) : connection_(connection)
    {
        if (!connection.signals_) {
            SetError(status, KRO_ERR_NO_SERIAL_CONNECTION);
            return;
        }
        Signals& signals = *connection.signals_;
        Kernel::LockSerialPort(connection.device_, connection.port_, connection.serialToken_,
                               connection.settings_, signals.receive.GetKernelToken(status),
                               signals.transmitDone.GetKernelToken(status),
                               signals.transmitReady.GetKernelToken(status), status);
        held_ = !IsError(status);
    }

    ~SerialPortLock()
    {
        // A status of its own lets the port be unlocked after a transfer that failed, and keeps
        // that transfer's error.
        Status dropped = 0;
        if (held_)
            Kernel::UnlockSerialPort(connection_.device_, connection_.port_, connection_.serialToken_,
                                     dropped);
    }

private:
    SerialConnection& connection_;
    bool held_ = false;
};

// The reference is taken before the wait for access, so the connection cannot end while the thread
// waits, even if it is removed from the map meanwhile.
SerialConnectionRef::SerialConnectionRef(Ref<SerialConnection> connection)
    : connection_(std::move(connection))
{
    if (connection_)
        connection_->access_.Acquire();
}

void SerialConnectionRef::Reset()
{
    // Access is released while the reference still keeps the connection alive, since `access_` is
    // part of it.
    if (connection_)
        connection_->access_.Release();
    connection_ = nullptr;
}

SerialConnection::SerialConnection(VORADeviceHandle device, uint32_t port, Status& status)
    : device_(device), port_(port), connectionId_(kConnectionIdFlags | ++serialCount << kConnectionIdShift),
      access_(status)
{}

SerialConnection::~SerialConnection()
{
    Status dropped = 0;
    RelinquishSerialToken(dropped);
}

SerialConnectionRef SerialConnection::Create(VORADeviceHandle device, uint32_t port, Status& status)
{
    if (IsError(status))
        return {};

    Ref<SerialConnection> connection;
    CatchOutOfMemory(status, [&] {
        connection = Ref(new SerialConnection(device, port, status));
        // A connection whose construction failed is not entered in the map, and goes when
        // `connection` does.
        if (IsError(status))
            return;
        const SyncLock guard(serialConnectionsMutex);
        serialConnections[connection->connectionId_] = connection;
    });
    return SerialConnectionRef(IsError(status) ? nullptr : connection);
}

SerialConnectionRef SerialConnection::FindAndAcquire(uint32_t connectionId)
{
    Ref<SerialConnection> connection;
    {
        // The mutex covers only the search. Waiting for access under it would keep every other
        // thread from the map for as long as a transfer lasts.
        const SyncLock guard(serialConnectionsMutex);
        if (const auto found = serialConnections.find(connectionId); found != serialConnections.end())
            connection = found->second;
    }
    return SerialConnectionRef(std::move(connection));
}

void SerialConnection::RemoveAll()
{
    // Declared before the guard and so destroyed after it: the connections that end here call the
    // kernel with the mutex already free. One that is still held ends with its holder.
    ConnectionMap removed;
    const SyncLock guard(serialConnectionsMutex);
    removed.swap(serialConnections);
}

void SerialConnection::Remove()
{
    const SyncLock guard(serialConnectionsMutex);
    serialConnections.erase(connectionId_);
}

void SerialConnection::GetSerialToken(const SerialConfigStruct& settings, Status& status)
{
    // A second call while the token is held changes nothing, not even the settings.
    if (IsError(status) || signals_)
        return;

    settings_ = settings;
    auto signals = MakeUnique<Signals>(status, status);
    serialToken_ = Kernel::GetSerialToken(device_, port_, settings_, status);
    // Stored last, because `signals_` is what marks the token as held for the port lock and for
    // RelinquishSerialToken.
    if (!IsError(status))
        signals_ = std::move(signals);
}

void SerialConnection::RelinquishSerialToken(Status& status)
{
    if (!signals_)
        return;
    Kernel::RelinquishSerialToken(device_, port_, serialToken_, status);
    // Reset even if the kernel reports an error, so a token is given back once, and the destructor
    // does nothing after an explicit call.
    signals_.reset();
}

uint32_t SerialConnection::GetNumBytesReceived(Status& status)
{
    return Kernel::GetSerialPortNumBytesReceived(device_, port_, status);
}

void SerialConnection::Flush(Status& status)
{
    const SerialPortLock portLock(*this, status);
    Kernel::FlushSerialPortReadBuffer(device_, port_, status);
}

void SerialConnection::Read(uint8_t* buffer, uint32_t& count, uint32_t timeoutMs, std::string_view terminator,
                            bool useTerminator, Status& status)
{
    // The count is cleared first, so that each early return reports no bytes read.
    const uint32_t wanted = std::exchange(count, 0);
    // A buffer of the driver's, which another thread may free while the read waits, or whose camera it may
    // close, is held until the last byte is in.
    const BufferManager::Hold held = HoldDestination(buffer, wanted, status);
    if (IsError(status))
        return;

    std::fill_n(buffer, wanted, 0);
    std::string decoded;
    CatchOutOfMemory(status, [&] { decoded = SerialText::Decode(terminator); });
    // An empty terminator would be found at once in any text, so it is refused before the port is
    // locked.
    if (useTerminator && decoded.empty())
        return SetError(status, KRO_ERR_SERIAL_READ);

    const SerialPortLock portLock(*this, status);
    if (IsError(status))
        return;

    // A view into `decoded`, which must therefore outlive the transfer.
    const std::string_view ending = decoded.c_str();
    char* const text = reinterpret_cast<char*>(buffer);
    bool terminated = false;
    const Deadline deadline(timeoutMs);
    TransferUntilDone(signals_->receive, deadline, status, [&] {
        count += Kernel::ReadSerialPort(device_, port_, text + count, wanted - count, status);
        // The whole text is searched each time, because a terminator may arrive in two pieces. For
        // CR LF, "OK" and CR match nothing; once LF follows, the match is at 2 and the count
        // becomes 2 + 2 = 4.
        const size_t match = useTerminator ? std::string_view(text, count).find(ending) : std::string::npos;
        terminated = match != std::string::npos;
        if (terminated)
            count = static_cast<uint32_t>(match + ending.size());
        return terminated || count == wanted;
    });

    // Too few bytes without the terminator is a timeout. A full buffer that lacks a wanted
    // terminator is a read error, as more time would not have helped.
    if (!terminated && count != wanted)
        SetError(status, KRO_ERR_SERIAL_READ_TIMEOUT);
    else if (!terminated && useTerminator)
        SetError(status, KRO_ERR_SERIAL_READ);
}

void SerialConnection::Write(const uint8_t* buffer, uint32_t& count, uint32_t timeoutMs, Status& status)
{
    if (IsError(status))
        return;

    const uint32_t wanted = std::exchange(count, 0);
    // Read while the write waits, so held as a read's buffer is.
    const BufferManager::Hold held = HoldDestination(buffer, wanted, status);
    if (IsError(status))
        return;
    const SerialPortLock portLock(*this, status);
    if (!IsError(status)) {
        const char* const text = reinterpret_cast<const char*>(buffer);
        const Deadline deadline(timeoutMs);
        TransferUntilDone(signals_->transmitReady, deadline, status, [&] {
            // The kernel may take a part only; the next signal goes on at the first byte not yet
            // taken.
            count += Kernel::WriteSerialPort(device_, port_, text + count, wanted - count, status);
            return count == wanted;
        });
        // Bytes that the kernel has taken may still be on their way out, so the write waits for
        // the end of transmission with the time left, still under the port lock. If 300 of 1000 ms
        // are used, up to 700 remain.
        if (!IsError(status))
            signals_->transmitDone.Wait(deadline.RemainingMs(), status);
    }
    // From the port lock on, each failure, a timeout included, is reported as this one code in
    // place of its own.
    if (count != wanted || IsError(status))
        status = KRO_ERR_SERIAL_WRITE;
}

} // namespace zkvora
