#pragma once

#include "Shared/Sync.h"
#include "User/TriggerDrive/AcquisitionTrigger.h"

#include <vector>

namespace zkvora {

struct AcquisitionData;

/// The acquisition triggers of one unit, in order of addition. The unit owns it from Preinitialize to
/// Unpreinitialize and changes it only while at most Initialized. Its own lock, taken after the board, guards
/// it.
class AcquisitionTriggerList {
public:
    /// New triggers are clones of the prototype; a null one counts as a failed allocation.
    AcquisitionTriggerList(VORAAcqUnit& unit, std::unique_ptr<const AcquisitionTrigger> prototype,
                           Status& status);
    /// Reads and writes the unit's attributes, which must therefore still exist.
    ~AcquisitionTriggerList();

    /// Appends a trigger, in place of the first one, and only that, which has its action or its line.
    void Set(const TriggerSettings& settings, Status& status);
    /// Refuses an action that Set refuses in every list.
    static void CheckAction(TriggerAction action, Status& status);
    void Remove(TriggerPinType type, uint32_t number);
    void RemoveAll();

    /// The way up stops at the first failure and undoes the triggers before it; the way down runs backwards.
    void Validate(Status& status);
    void Unvalidate(Status& status);
    void ConfigureBoard(VORADeviceHandle device, Status& status);
    void UnconfigureBoard(VORADeviceHandle device, Status& status);

    /// Fills the record's trigger block, which the caller allocated for GetNumTriggers() entries.
    void GetAcquisitionData(AcquisitionData& data, Status& status) const;

    uint32_t GetNumTriggers() const;
    std::vector<TriggerSettings> GetAll() const;
    bool HasPinType(TriggerPinType type) const;

    /// Of the first trigger with that action.
    std::optional<TriggerSettings> Get(TriggerAction action) const;
    bool HasAction(TriggerAction action) const { return Get(action).has_value(); }

private:
    bool CaptureFollowsPatternGenerator(Status& status) const;
    void CouplePatternGenerator(const TriggerSettings& settings, Status& status);
    void UncouplePatternGenerator();

    VORAAcqUnit& unit_;
    const std::unique_ptr<const AcquisitionTrigger> prototype_;
    mutable ReentrantMutex lock_;
    std::vector<std::unique_ptr<AcquisitionTrigger>> triggers_;
};

} // namespace zkvora
