#pragma once

#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Rect.h"
#include "Shared/Status.h"

namespace zkvora {

class VORAAcqUnit;
struct AcquisitionData;

/// Turns the rectangle that a unit acquires into a window of its hardware. The unit owns it from
/// Preinitialize to Unpreinitialize and calls it from the steps of the same names, under the board's access.
class ROI {
public:
    explicit ROI(VORAAcqUnit& unit) : unit_(unit) {}
    virtual ~ROI() = default;

    virtual void Validate(const Rect&, Status&) {}
    virtual void ConfigureBoard(VORADeviceHandle, Status&) {}
    virtual void ConfigureAcquisition(VORADeviceHandle, Status&) {}
    virtual void UnconfigureAcquisition(VORADeviceHandle, Status&) {}
    virtual void UnconfigureBoard(VORADeviceHandle, Status&) {}
    virtual void Unvalidate(Status&) {}

    /// The rectangle that the hardware really transfers when it is asked for this one.
    virtual Rect Evaluate(const Rect& rect) const = 0;

    virtual void GetConfiguration(AcquisitionData&, Status&) const {}

protected:
    VORAAcqUnit& unit_;
};

/// The window of a third-generation FPGA, which counts lines and 8-byte words in 24-bit registers.
class ThirdGenBasedROI : public ROI {
public:
    ThirdGenBasedROI(VORAAcqUnit& unit, Status&) : ROI(unit) {}

    void Validate(const Rect& rect, Status& status) override;
    void ConfigureBoard(VORADeviceHandle device, Status& status) override;
    Rect Evaluate(const Rect& rect) const override;

private:
    Rect window_;
};

/// The smart camera's window, shifted by the offsets that centre this camera's sensor behind its lens.
class MorvaleBasedROI : public ThirdGenBasedROI {
public:
    MorvaleBasedROI(VORAAcqUnit& unit, Status& status);

    void Validate(const Rect& rect, Status& status) override;

private:
    uint16_t horizontalOffset_;
    uint16_t verticalOffset_;
};

} // namespace zkvora
