#pragma once

#include "User/CameraAttributes/CameraAction.h"

namespace zkvora {

/// Sets the board's master clock when the unit initializes, to a fixed frequency or to the value of the
/// numeric camera attribute that owns the action. It has no lock of its own.
class CameraActionClock : public CameraAction {
public:
    explicit CameraActionClock(VORAAcqUnit* unit);
    CameraActionClock(VORAAcqUnit* unit, const CameraActionClock& other);

    CameraActionType GetType() const override { return CameraActionType::Clock; }
    std::unique_ptr<CameraAction> Clone(VORAAcqUnit* unit, Status& status) const override;
    void Print(CameraFileWriter& out) const override;
    void Initialize(Status& status) override;

    /// Turning it on fails unless the owner is a numeric camera attribute.
    void UseBoundAttribute(bool use, Status& status);

    double fixedFrequency = 0.0;
    /// Takes the bound attribute's displayed value in place of its raw one.
    bool useFormattedValue = false;

private:
    double GetFrequency() const;

    bool useBoundAttribute_ = false;
};

} // namespace zkvora
