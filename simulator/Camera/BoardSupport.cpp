/*
 * Implements the board-support calls on the simulated board that the machine currently selects,
 * looking it up afresh for each access. Calls that return a status give 0 for done and -1 for
 * refused.
 */
#include "Platform/BoardSupport.h"

#include "Camera/Machine.h"

#include <cstdio>

namespace {

using zkvora::sim::BoardMemory;

constexpr int32_t kDone = 0;
constexpr int32_t kRefused = -1;

BoardMemory& Board()
{
    return zkvora::sim::Machine::Get().CurrentBoard();
}

int32_t ReadChip(BoardMemory::Chip chip, void* buffer, uint32_t length, uint32_t offset)
{
    Board().Read(chip, offset, {static_cast<uint8_t*>(buffer), length});
    return kDone;
}

} // namespace

int32_t sysEEPROMRead(void* buffer, uint32_t length, uint32_t offset) noexcept
{
    // True just when the refused byte lies in the range. With byte 50, a read of 4 from 48 gives 2
    // < 4, while from 52 the subtraction wraps to a huge number and the read passes.
    if (Board().refusedEepromByte - offset < length)
        return kRefused;
    return ReadChip(BoardMemory::Chip::Eeprom, buffer, length, offset);
}

int32_t sysBootROMRead(void* buffer, uint32_t length, uint32_t offset) noexcept
{
    return ReadChip(BoardMemory::Chip::BootRom, buffer, length, offset);
}

int32_t sysGetProductName(char* buffer, uint32_t* length) noexcept
{
    // Without a buffer the call only asks for the size: snprintf writes nothing but still returns
    // the full length.
    const uint32_t room = buffer ? *length : 0;
    *length =
        static_cast<uint32_t>(std::snprintf(buffer, room, "ZKVORA Smart Camera %X", sysGetProductNumber())) +
        1;
    // The length now holds the size needed with its terminator, 25 for product 0x9642, even when
    // the name was cut short.
    return !buffer || *length <= room ? kDone : kRefused;
}

uint32_t sysGetProductNumber() noexcept
{
    return Board().productNumber;
}

int32_t sysLEDSetState(uint32_t led, uint32_t state) noexcept
{
    if (led >= Board().leds.size())
        return kRefused;
    Board().leds[led] = state;
    return kDone;
}

int32_t sysLEDGetState(uint32_t led, uint32_t* state) noexcept
{
    if (led >= Board().leds.size())
        return kRefused;
    *state = Board().leds[led];
    return kDone;
}

void sysLEDBlinkTrigger() noexcept
{
    ++Board().imageLedBlinks;
}

double sysTempRead() noexcept
{
    constexpr double kWarmHousing = 41.5;
    return kWarmHousing;
}
