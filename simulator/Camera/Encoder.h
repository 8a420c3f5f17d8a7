#pragma once

#include "Camera/RegisterFile.h"

#include <algorithm>

namespace zkvora::sim {

/// The quadrature counter and the scaler that divides its forward steps into encoder counts.
class Encoder {
public:
    static constexpr uint32_t kClearPosition = 1U << 1;
    static constexpr uint32_t kClearScaler = 1U << 12;
    static constexpr uint32_t kCommands = kClearPosition | kClearScaler | 1U << 13;

    explicit Encoder(const RegisterFile& registers) : registers_(registers) {}

    void WriteControl(uint32_t value)
    {
        if ((value & kClearPosition) != 0)
            position_ = 0;
        if ((value & kClearScaler) != 0)
            towardsCount_ = 0;
    }

    void Turn(int32_t steps)
    {
        // Inverting one phase, but not both, swaps the directions.
        const uint32_t inversions = reg::Field(registers_[reg::QuadratureControl], 8, 2);
        const int64_t travel = inversions == 1 || inversions == 2 ? -int64_t{steps} : steps;
        position_ += travel;
        towardsCount_ += travel;
    }

    /// Takes one scaled count out of the steps turned so far. Steps backwards must be made up for first.
    bool TakeCount()
    {
        const int64_t divisor = std::max<uint32_t>(registers_[reg::QuadratureScaleValue], 1);
        if (towardsCount_ < divisor)
            return false;
        towardsCount_ -= divisor;
        ++counts_;
        return true;
    }

    uint64_t Position() const { return static_cast<uint64_t>(position_); }
    int64_t Counts() const { return counts_; }

private:
    const RegisterFile& registers_;
    int64_t position_ = 0;
    int64_t towardsCount_ = 0;
    int64_t counts_ = 0;
};

} // namespace zkvora::sim
