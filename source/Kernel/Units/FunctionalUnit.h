#pragma once

#include "Shared/Status.h"

#include <cstdint>

namespace zkvora {

// A piece of a device that does one job. The device owns its units and finds them by the `unitCode` that
// each unit class declares; the device's entry lock guards them unless a class says otherwise.
class FunctionalUnit {
public:
    FunctionalUnit() = default;
    FunctionalUnit(const FunctionalUnit&) = delete;
    FunctionalUnit& operator=(const FunctionalUnit&) = delete;
    virtual ~FunctionalUnit() = default;

    virtual uint32_t GetUnitCode() const = 0;

    // Gives back whatever the calling process still holds.
    virtual void NotifyOfDyingProcess(Status&) {}
};

// A unit of which the device has one. Code 0 is the interrupt unit.
class GlobalFunctionalUnit : public FunctionalUnit {};

// A unit of which each acquisition unit has one. Code 0 is the serial unit, 1 the acquisition/transfer unit.
class AcqUnitFunctionalUnit : public FunctionalUnit {
public:
    explicit AcqUnitFunctionalUnit(uint32_t acqUnitNumber) : acqUnitNumber_(acqUnitNumber) {}

    uint32_t GetAcqUnitNumber() const { return acqUnitNumber_; }

private:
    const uint32_t acqUnitNumber_;
};

} // namespace zkvora
