#pragma once

#include "Shared/Records/SerialConfigStruct.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/RefCounted.h"
#include "Shared/Status.h"
#include "User/Board/AccessManager.h"

#include <memory>
#include <string_view>

namespace zkvora {

class SerialConnectionRef;

/// One opener's end of a camera's serial port. The map of connections and its holders own it together. Its
/// own AccessManager keeps threads apart, the kernel's port lock keeps openers apart. A thread may hold a
/// board when it takes a connection, never the other way round.
class SerialConnection : public RefCounted<SerialConnection> {
public:
    /// A new connection, entered in the map and held by the caller. Empty exactly when the status is an
    /// error.
    static SerialConnectionRef Create(VORADeviceHandle device, uint32_t port, Status& status);

    /// Waits until the caller holds the connection. Empty when the id is not in the map.
    static SerialConnectionRef FindAndAcquire(uint32_t connectionId);

    /// Closes what applications left open, while the kernel half still exists. For the module entry.
    static void RemoveAll();

    ~SerialConnection();

    uint32_t GetConnectionId() const { return connectionId_; }

    /// Takes the connection out of the map; it ends with its last holder.
    void Remove();

    void GetSerialToken(const SerialConfigStruct& settings, Status& status);
    void RelinquishSerialToken(Status& status);

    uint32_t GetNumBytesReceived(Status& status);
    void Flush(Status& status);

    /// Reads until `count` bytes or, if wanted, the terminator have arrived; `count` returns the bytes read,
    /// terminator included. The terminator is given as text with escapes, see SerialText. Errors as for a
    /// copy's destination where the buffer is the driver's.
    void Read(uint8_t* buffer, uint32_t& count, uint32_t timeoutMs, std::string_view terminator,
              bool useTerminator, Status& status);

    /// `count` returns the bytes written. Errors as for a read where the buffer is the driver's.
    void Write(const uint8_t* buffer, uint32_t& count, uint32_t timeoutMs, Status& status);

private:
    friend class SerialConnectionRef;
    struct Signals;
    class SerialPortLock;

    SerialConnection(VORADeviceHandle device, uint32_t port, Status& status);

    const VORADeviceHandle device_;
    const uint32_t port_;
    const uint32_t connectionId_;
    AccessManager access_;
    SerialConfigStruct settings_;
    std::unique_ptr<Signals> signals_; ///< exist exactly while the token is held
    uint32_t serialToken_ = 0;
};

/// The calling thread's hold on a serial connection, or none. It must end on the thread that made it.
class SerialConnectionRef {
public:
    SerialConnectionRef() = default;
    explicit SerialConnectionRef(Ref<SerialConnection> connection);
    SerialConnectionRef(SerialConnectionRef&&) = default;
    ~SerialConnectionRef() { Reset(); }

    void Reset();

    explicit operator bool() const { return static_cast<bool>(connection_); }
    SerialConnection* operator->() const { return connection_.get(); }
    SerialConnection& operator*() const { return *connection_; }

private:
    Ref<SerialConnection> connection_;
};

} // namespace zkvora
