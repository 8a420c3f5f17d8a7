#pragma once

#include <cstdint>

namespace zkvora {

/// The identity of an open board, from which the 32-bit ids that applications hold are made:
///
///     bit 31 flag31 | bits 30-8 serial | bits 7-2 unit number | bit 1 session | bit 0 flag0
///
/// Only the serial finds a board. Ids that travel, whether of an interface or a session, are plain uint32_t.
class PublicId {
public:
    static constexpr uint32_t kMaxSerial = 0x7FFFFF;

    /// A new identity with the next serial, which wraps from kMaxSerial to 0. Any thread.
    PublicId();

    static constexpr PublicId Decode(uint32_t id) { return PublicId(id); }
    static constexpr uint32_t UnitNumberOf(uint32_t id) { return (id >> kUnitShift) & kUnitMask; }
    static constexpr bool IsSessionId(uint32_t id) { return (id & kSessionBit) != 0; }

    /// The interface of a session or interface id, whether or not it is still open.
    static constexpr uint32_t InterfaceIdOf(uint32_t id) { return id & ~kSessionBit; }

    constexpr uint32_t GetSerial() const { return serial_; }

    constexpr uint32_t InterfaceId(uint32_t unitNumber) const
    {
        return flag31_ << 31 | serial_ << kSerialShift | (unitNumber & kUnitMask) << kUnitShift | flag0_;
    }

    constexpr uint32_t SessionId(uint32_t unitNumber) const { return InterfaceId(unitNumber) | kSessionBit; }

private:
    static constexpr uint32_t kSessionBit = 0x2;
    static constexpr uint32_t kUnitShift = 2;
    static constexpr uint32_t kUnitMask = 0x3F;
    static constexpr uint32_t kSerialShift = 8;

    constexpr explicit PublicId(uint32_t id)
        : flag0_(id & 1), serial_((id >> kSerialShift) & kMaxSerial), flag31_(id >> 31)
    {}

    uint32_t flag0_;
    uint32_t serial_;
    uint32_t flag31_;
};

} // namespace zkvora
