#include "Shared/Eeprom.h"

#include "Platform/BoardSupport.h"

#include <array>

namespace zkvora {
namespace {

template <class Word, class Offset>
Word ReadBigEndian(decltype(sysEEPROMRead)& read, Offset offset, Word preset)
{
    std::array<uint8_t, sizeof(Word)> bytes{};
    if (read(bytes.data(), sizeof(Word), static_cast<uint32_t>(offset)) != 0)
        return preset;

    Word word = 0;
    for (const uint8_t byte : bytes)
        word = static_cast<Word>(word << 8 | byte);
    return word;
}

} // namespace

uint16_t ReadEeprom16(EepromOffset offset, uint16_t preset)
{
    return ReadBigEndian(sysEEPROMRead, offset, preset);
}

uint32_t ReadEeprom32(EepromOffset offset)
{
    return ReadBigEndian(sysEEPROMRead, offset, uint32_t{0});
}

uint32_t ReadBootRom32(BootRomOffset offset)
{
    return ReadBigEndian(sysBootROMRead, offset, uint32_t{0});
}

} // namespace zkvora
