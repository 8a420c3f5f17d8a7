#pragma once

#include "Shared/Records/ConfigurationInfo.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "Shared/Registers/ThirdGenTriggerMap.h"
#include "support/BoardDouble.h"
#include "support/DeviceDouble.h"

namespace zkvora::test {

/// The codes by which the trigger map's registers name their sources.
namespace RouteSource {
inline constexpr uint32_t kUserCounter0 = 0x10;
inline constexpr uint32_t kExternal0 = 0x80;
inline constexpr uint32_t kKOLB0 = 0x90;
inline constexpr uint32_t kIsoIn0 = 0xA0;
inline constexpr uint32_t kEncoder0 = 0xB0;
inline constexpr uint32_t kInverted = Registers::ThirdGenTriggerMap::InvertSource;
} // namespace RouteSource

/// Unit 0 of a BoardDouble on a FakeBoard, Preinitialized: every kind of line, with registers to look at.
class OpenedFrameGrabber : public OpenedDouble {
protected:
    BoardRef Open(Status& status) override
    {
        fake.Insert();
        const VORADeviceHandle device = FindDevice(fake.serialNumber, GetDeviceMode::Take, status);
        ConfigurationInfo info = BoardDouble::FrameGrabberInfo();
        info.externalTriggerLines = fake.traits.externalTriggerLines;
        return BoardDouble::Open(status, info, device);
    }

    /// What feeds a destination of the trigger map, or the `line`th one after it.
    uint32_t RouteOf(uint32_t offset, uint32_t line = 0)
    {
        return bus.Peek(FakeBus::kTriggerMap + offset + line * Registers::ThirdGenTriggerMap::LineStride);
    }

    uint32_t RouteOfExternal(uint32_t line)
    {
        return RouteOf(Registers::ThirdGenTriggerMap::TTLOut0To8Start::Offset, line);
    }

    /// Gives the unit the attributes of a serial port, which it opens when it initializes.
    void EnableSerialPort(const char* terminator)
    {
        OverrideAttribute<Bool32>(Unit(), KRO_ATTR_HAS_SERIAL_PORT, true);
        OverrideAttribute<String>(Unit(), KRO_ATTR_SERIAL_TERM_STRING, terminator);
        for (const uint32_t setting :
             {KRO_ATTR_UART_BAUD, KRO_ATTR_UART_STOP_BITS, KRO_ATTR_UART_DATA_BITS, KRO_ATTR_UART_PARITY,
              KRO_ATTR_UART_TEST_MODE_ENABLE, KRO_ATTR_UART_DTR_STATIC_HIGH, KRO_ATTR_UART_RTS_STATIC_HIGH})
            OverrideAttribute(Unit(), setting, 0);
    }

    FakeBoard fake;
    FakeBus& bus = fake.bus;
};

} // namespace zkvora::test
