#pragma once

#include "User/Attribute/AttributeManager.h"

/// A unit's view of its board's quadrature encoder. The board's EncoderManager keeps the settings and decides
/// when they reach the hardware.
namespace zkvora::AttributeManagers {

class EncoderEnable : public UnitManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;
};

/// 0 is active high, and every other value active low.
class EncoderPolarity : public UnitManager<uint32_t> {
public:
    enum class Phase { A, B };

    explicit EncoderPolarity(Phase phase) : phase_(phase) {}

    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;

private:
    Phase phase_;
};

class EncoderFilter : public UnitManager<Bool32> {
public:
    void Set(Bool32 value, bool apply, Status& status);
    Bool32 Get(bool live, Status& status) const;
};

class EncoderDivideFactor : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
};

class EncoderCountingMode : public UnitManager<uint32_t> {
public:
    void Set(uint32_t value, bool apply, Status& status);
    uint32_t Get(bool live, Status& status) const;
};

/// Reading the position enables the encoder for the unit.
class EncoderPosition : public UnitManager<uint64_t> {
public:
    uint64_t Get(bool live, Status& status) const;
};

} // namespace zkvora::AttributeManagers
