#pragma once

#include "Shared/RefCounted.h"
#include "Shared/Sync.h"
#include "User/TriggerDrive/PulseImp.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace zkvora {

/// A pulse or pulse train that an application described, and the units on which it runs. The pulse list and
/// every lookup share it by reference. The lock order is board, pulse list, pulse. What runs the pulse is an
/// open of a unit, not its id: a stop that takes each unit's board in turn looks for the open that it found
/// running the pulse, and waits, sleeping, while that open is closing, whichever later open has its id.
class Pulse : public RefCounted<Pulse> {
public:
    /// Reports the first thing that is wrong with the request.
    Pulse(const PulseConfig& config, Status& status);

    uint32_t GetPublicId() const { return publicId_; }
    uint32_t GetTimebase() const { return config_.timebase; }

    /// The pulse leaves the list when the last unit that runs it is closed.
    void SetDisposeWithUnit() { disposeWithUnit_ = true; }

    /// For these the caller holds the unit's board. Starting a pulse where it already runs changes nothing;
    /// a unit stepped down to Created, once the lines and the pulse have been checked, is refused.
    void Start(VORAAcqUnit& unit, Status& status);
    /// Refuses, and changes nothing for, the times that creation would refuse.
    void SetDutyCycle(VORAAcqUnit& unit, uint32_t delay, uint32_t width, Status& status);
    void NotifyAcqUnitIsRunning(VORAAcqUnit& unit, Status& status);
    void NotifyAcqUnitIsStopped(VORAAcqUnit& unit, Status& status);
    /// True when the pulse ran on the unit and now runs nowhere.
    bool Stop(VORAAcqUnit& unit);

    /// Takes the board of each unit in turn, so the caller holds no lock. True when the pulse ran anywhere.
    bool StopAll();

private:
    friend class PulseList;
    using Imps = std::vector<std::unique_ptr<PulseImp>>;

    /// An id alone may name a later open of the unit than the one that runs the pulse.
    struct UnitOpen {
        uint32_t interfaceId;
        uint64_t open;
    };

    Imps::iterator FindImp(const VORAAcqUnit& unit);
    std::optional<UnitOpen> GetFirstUnit();
    bool StopWithUnit(VORAAcqUnit& unit);
    void Retire();

    const uint32_t publicId_;
    std::atomic<bool> disposeWithUnit_{false};

    ReentrantMutex lock_;
    PulseConfig config_;
    Imps imps_;
    bool retired_ = false; ///< a closing unit cannot find a pulse that left the list, so that must not start
};

using PulseRef = Ref<Pulse>;

/// Picks the finest time base that can count both times, given in seconds. Sets the status only on failure.
void PulseRateToTicks(double delay, double width, uint32_t* delayTicks, uint32_t* widthTicks,
                      uint32_t* timebase, Status& status);

} // namespace zkvora
