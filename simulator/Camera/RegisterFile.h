#pragma once

#include "Camera/RegisterMap.h"
#include "Simulator/Control.h"

namespace zkvora::sim {

/// What was last written to each register, with the log and the held bits of the control interface. Offsets
/// are aligned and inside the window. Like every block of a camera, it is guarded by the camera's bus lock.
class RegisterFile {
public:
    uint32_t operator[](uint32_t offset) const { return At(offset).stored; }
    void Store(uint32_t offset, uint32_t value) { At(offset).stored = value; }

    void HoldBits(uint32_t offset, uint32_t mask, uint32_t value);
    uint32_t WithHeldBits(uint32_t offset, uint32_t value) const;

    void LogRead(uint32_t offset) { ++At(offset).reads; }
    void LogWrite(uint32_t offset, uint32_t value) { log_[logged_++ % log_.size()] = {offset, value}; }
    uint64_t ReadCount(uint32_t offset) const { return At(offset).reads; }
    std::vector<RegisterWrite> Writes() const;
    void ClearLog();

private:
    struct Register {
        uint32_t stored = 0;
        uint32_t heldMask = 0;
        uint32_t heldValue = 0;
        uint64_t reads = 0;
    };

    Register& At(uint32_t offset) { return registers_.at(offset / sizeof(uint32_t)); }
    const Register& At(uint32_t offset) const { return registers_.at(offset / sizeof(uint32_t)); }

    std::array<Register, reg::WindowSize / sizeof(uint32_t)> registers_{};
    std::array<RegisterWrite, 4096> log_{}; ///< A ring, because a frame's path must not allocate.
    uint64_t logged_ = 0;
};

} // namespace zkvora::sim
