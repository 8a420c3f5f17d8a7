/*
 * Models a camera's two memory chips as one 256-byte page each. The constructor erases both pages,
 * programs the factory words over them, and adds the sensor type and serial number last. Words are
 * stored big-endian, and reads and writes take the same mutex once per call.
 */
#include "Camera/BoardMemory.h"

namespace zkvora::sim {
namespace {

using enum BoardMemory::Chip;

constexpr uint8_t kErased = 0xFF;
constexpr uint32_t kSensorType = 48;
constexpr uint32_t kOptionFitted = 0xA100B100;

constexpr struct {
    BoardMemory::Chip chip;
    uint32_t offset, width, value;
} kFactoryWords[] = {
    {Eeprom, 4, 2, 400},  // Largest continuous current, mA
    {Eeprom, 6, 2, 800},  // Largest strobed current, mA
    {Eeprom, 8, 2, 40},   // Duty cycle at that current, percent
    {Eeprom, 10, 2, 512}, // Gain offset
    {Eeprom, 12, 2, 8},   // Data width, bits
    {Eeprom, 14, 2, 50},  // Smallest current, mA
    {Eeprom, 50, 2, 156}, // Lighting ramp-up, microseconds
    {Eeprom, BoardMemory::kHorizontalOffset, 2, 8},
    {Eeprom, BoardMemory::kVerticalOffset, 2, 12},
    {Eeprom, 0x44, 4, 0},                 // Two inputs, two outputs and a lighting controller
    {BootRom, 0x20030, 4, kOptionFitted}, // Lighting
    {BootRom, 0x20034, 4, kOptionFitted}, // Encoder
    {BootRom, 0x2003C, 4, 0},             // The image LED blinks
};

} // namespace

BoardMemory::BoardMemory(Sensor sensor, uint32_t serialNumber)
    : productNumber(sensor == Sensor::Sxga ? 0x9644 : 0x9642)
{
    // Erasing has to come first, because it would wipe the words programmed below.
    for (Page& page : pages_)
        page.bytes.fill(kErased);
    for (const auto& word : kFactoryWords)
        WriteWord(word.chip, word.offset, word.width, word.value);
    WriteWord(Eeprom, kSensorType, 2, static_cast<uint32_t>(sensor));
    WriteWord(BootRom, kSerialNumber, 4, serialNumber);
}

void BoardMemory::Read(Chip chip, uint32_t offset, std::span<uint8_t> bytes) const
{
    const std::lock_guard guard(mutex_);
    const Page& page = pages_[static_cast<std::size_t>(chip)];
    // An offset below the page wraps to a huge position and so reads as erased: 0x1FFFF in the
    // boot ROM gives 0xFFFFFFFF, and the increment then wraps to 0, the page's first byte.
    uint32_t position = offset - page.start;
    for (uint8_t& byte : bytes) {
        byte = position < page.bytes.size() ? page.bytes[position] : kErased;
        ++position;
    }
}

uint32_t BoardMemory::ReadWord(Chip chip, uint32_t offset, uint32_t width) const
{
    std::array<uint8_t, sizeof(uint32_t)> bytes{};
    // Right-aligned, so that a narrow word keeps leading zeros: the bytes 0x01 0x90 give 400. The
    // width can be at most 4.
    Read(chip, offset, std::span(bytes).last(width));
    uint32_t word = 0;
    for (const uint8_t byte : bytes)
        word = word << 8 | byte;
    return word;
}

void BoardMemory::WriteWord(Chip chip, uint32_t offset, uint32_t width, uint32_t value)
{
    const std::lock_guard guard(mutex_);
    Page& page = pages_[static_cast<std::size_t>(chip)];
    // Fills from the last byte back, lowest bits first. Unlike Read, at() throws outside the page.
    for (uint32_t i = width; i-- > 0; value >>= 8)
        page.bytes.at(offset - page.start + i) = static_cast<uint8_t>(value);
}

} // namespace zkvora::sim
