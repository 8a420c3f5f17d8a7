/*
 * Keeps one armed flag and reports it as a status word or, joined with fields read from the
 * lighting control register at that moment, as a state.
 */
#pragma once

#include "Camera/RegisterFile.h"

namespace zkvora::sim {

/// The current source of the light head. It arms and disarms at once.
class LightingController {
public:
    static constexpr uint32_t kArm = 0x1;
    static constexpr uint32_t kDisarm = 0x2;
    static constexpr uint32_t kCommands = kArm | kDisarm;

    explicit LightingController(const RegisterFile& registers) : registers_(registers) {}

    // Disarm wins when both bits are set, and a value with neither keeps the flag: 0x3 disarms, 0
    // changes nothing.
    void WriteArming(uint32_t value) { armed_ = (armed_ || (value & kArm) != 0) && (value & kDisarm) == 0; }
    uint32_t Status() const { return armed_ ? kIsArmed : kIsDisarmed; }

    LightingState State() const
    {
        const uint32_t control = registers_[reg::LightingControl];
        // For example, 0x00800100 gives continuous light at level 128.
        return {.armed = armed_,
                .continuous = reg::Field(control, 8, 1) != 0,
                .level = static_cast<uint8_t>(reg::Field(control, 16, 8))};
    }

private:
    static constexpr uint32_t kIsArmed = 0x1;
    static constexpr uint32_t kIsDisarmed = 0x8;

    const RegisterFile& registers_;
    bool armed_ = false;
};

} // namespace zkvora::sim
