/*
 * Keeps enabled interrupt causes and counted line edges until they are acknowledged or presented.
 */
#include "Camera/Interrupts.h"

#include <bit>

namespace zkvora::sim {

void InterruptLatch::Strobe(uint32_t value)
{
    constexpr uint32_t kCauses = 0x55555555;
    // Switching off wins when both bits are set, so 0x3 leaves cause 0x1 disabled.
    enabled_ = (enabled_ | (value & kCauses)) & ~(value >> 1 & kCauses);
    pending_ &= enabled_;
}

void LineEvents::Strobe(uint32_t value)
{
    constexpr uint32_t kLines = 0x00070007;
    enabled_ = (enabled_ | (value & kLines)) & ~(value >> kFalling & kLines);
    backlogged_ &= enabled_ | enabled_ << kFalling;
}

void LineEvents::Record(unsigned line, bool rising)
{
    if ((enabled_ >> line & 1) == 0)
        return;
    const unsigned bit = rising ? line : line + kFalling;
    // Strobe drops only the backlog bit, so an old count may remain and a new edge must restart at
    // 1.
    backlog_[bit] = (backlogged_ >> bit & 1) != 0 ? backlog_[bit] + 1 : 1;
    backlogged_ |= 1U << bit;
}

void LineEvents::Present()
{
    status_ = backlogged_;
    // Clearing the lowest set bit each time visits only the kinds that have edges waiting.
    for (uint32_t bits = status_; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        if (--backlog_[bit] == 0)
            backlogged_ &= ~(1U << bit);
    }
}

} // namespace zkvora::sim
