#pragma once

#include "Shared/Records/ThirdGenPulseConfig.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"
#include "User/TriggerDrive/PulseConfig.h"

namespace zkvora {

class VORAAcqUnit;
class VORABoardThirdGen;

/// A pulse running on one acquisition unit: it starts when it is made and stops when it is destroyed. The
/// board makes it and the Pulse owns it. It is made, used and destroyed with the unit's board held.
class PulseImp {
public:
    explicit PulseImp(VORAAcqUnit& unit) : unit_(unit) {}
    virtual ~PulseImp() = default;

    VORAAcqUnit& GetAcqUnit() const { return unit_; }

    virtual void NotifyAcqUnitIsRunning(Status&) {}
    virtual void NotifyAcqUnitIsStopped(Status&) {}
    virtual void SetDutyCycle(uint32_t delay, uint32_t width, Status& status);

protected:
    VORAAcqUnit& unit_;
};

/// A pulse on one of the third generation's user counters, which it gives back to the board at its end.
class ThirdGenPulseImp : public PulseImp {
public:
    ThirdGenPulseImp(VORABoardThirdGen& board, VORAAcqUnit& unit, const PulseConfig& request,
                     uint32_t counter, Status& status);
    ~ThirdGenPulseImp() override;

    void SetDutyCycle(uint32_t delay, uint32_t width, Status& status) override;

private:
    void Control(bool start, Status& status);

    VORABoardThirdGen& board_;
    const uint32_t counter_;
    ThirdGenPulseConfig config_;
    bool started_ = false;
};

/// Whether the request names a kind of signal that can gate a pulse.
bool HasValidGate(const PulseConfig& request);

/// Refuses what a ThirdGenPulseImp refuses of the request, and starts nothing.
void CheckThirdGenPulse(const VORABoardThirdGen& board, uint32_t unitNumber, const PulseConfig& request,
                        Status& status);

} // namespace zkvora
