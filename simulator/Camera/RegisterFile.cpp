/*
 * Applies forced bits to register values and reads back the write log, of which the newest 4096
 * entries survive.
 */
#include "Camera/RegisterFile.h"

#include <algorithm>

namespace zkvora::sim {

void RegisterFile::HoldBits(uint32_t offset, uint32_t mask, uint32_t value)
{
    At(offset).heldMask = mask;
    At(offset).heldValue = value & mask;
}

uint32_t RegisterFile::WithHeldBits(uint32_t offset, uint32_t value) const
{
    return (value & ~At(offset).heldMask) | At(offset).heldValue;
}

std::vector<RegisterWrite> RegisterFile::Writes() const
{
    std::vector<RegisterWrite> writes;
    // After 5000 writes this runs from 904 to 4999, oldest first; with fewer than 4096 it starts
    // at 0.
    for (uint64_t i = logged_ - std::min<uint64_t>(logged_, log_.size()); i < logged_; ++i)
        writes.push_back(log_[i % log_.size()]);
    return writes;
}

void RegisterFile::ClearLog()
{
    logged_ = 0;
    for (Register& entry : registers_)
        entry.reads = 0;
}

} // namespace zkvora::sim
