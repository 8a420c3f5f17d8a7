#pragma once

#include "Simulator/Control.h"

#include <array>
#include <atomic>
#include <mutex>
#include <span>

namespace zkvora::sim {

/// What the board-support package reaches without the bus: the EEPROM, the boot ROM, the product number and
/// the LEDs. It has a lock of its own.
class BoardMemory {
public:
    enum class Chip { Eeprom, BootRom };

    static constexpr uint32_t kHorizontalOffset = 52;
    static constexpr uint32_t kVerticalOffset = 54;
    static constexpr uint32_t kSerialNumber = 0x20000;

    explicit BoardMemory(Sensor sensor = Sensor::Vga, uint32_t serialNumber = 0);

    /// Bytes that were never programmed read as 0xFF.
    void Read(Chip chip, uint32_t offset, std::span<uint8_t> bytes) const;
    uint32_t ReadWord(Chip chip, uint32_t offset, uint32_t width) const;
    void WriteWord(Chip chip, uint32_t offset, uint32_t width, uint32_t value);

    std::atomic<uint32_t> productNumber;
    std::array<std::atomic<uint32_t>, 4> leds{};
    std::atomic<uint64_t> imageLedBlinks{0};
    static constexpr uint32_t kNoByte = 0xFFFFFFFF;
    /// The EEPROM refuses reads that cover it.
    std::atomic<uint32_t> refusedEepromByte{kNoByte};

private:
    /// The part of a chip that the factory programs.
    struct Page {
        uint32_t start = 0;
        std::array<uint8_t, 256> bytes{};
    };

    mutable std::mutex mutex_;
    std::array<Page, 2> pages_{{{.start = 0}, {.start = kSerialNumber}}};
};

} // namespace zkvora::sim
