#pragma once

#include "Kernel/Chips/Chip.h"

namespace zkvora {

// Reads a register, clears `mask`, sets `bits` and writes it back. The device's entry lock makes that safe.
inline void UpdateRegister(const Chip& chip, RegisterOffset offset, uint32_t mask, uint32_t bits,
                           Status& status)
{
    chip.Write(offset, (chip.Read(offset, status) & ~mask) | bits, status);
}

inline void UpdateRegisterQuietly(const Chip& chip, RegisterOffset offset, uint32_t mask, uint32_t bits)
{
    Status ignored = 0;
    UpdateRegister(chip, offset, mask, bits, ignored);
}

inline void SetBitsQuietly(const Chip& chip, RegisterOffset offset, uint32_t bits)
{
    UpdateRegisterQuietly(chip, offset, bits, bits);
}

} // namespace zkvora
