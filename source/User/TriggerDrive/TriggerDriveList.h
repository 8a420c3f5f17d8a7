#pragma once

#include "Shared/Sync.h"
#include "User/TriggerDrive/TriggerDrive.h"

#include <vector>

namespace zkvora {

/// The lines that a board drives, at most one drive for each. The board owns it; its own lock, taken after
/// the board, guards it.
class TriggerDriveList {
public:
    /// New drives are clones of the prototype; a null one counts as a failed allocation.
    TriggerDriveList(std::unique_ptr<const TriggerDrive> prototype, Status& status);

    /// Starts to drive the line, or changes the drive that it has.
    void Drive(const DriveSettings& settings, Status& status);
    /// Refuses what Drive would refuse of the line and the source, and drives nothing.
    void Check(const DriveSettings& settings, Status& status) const { prototype_->Check(settings, status); }
    void Undrive(TriggerPinType destinationType, uint32_t destinationNumber);

    /// With `keep`, the lines keep their state if the board is set to preserve it.
    void RemoveAcqUnitDrives(uint32_t unit, bool keep);

    void AcquisitionStarted();
    void AcquisitionStopped();

private:
    using Drives = std::vector<std::unique_ptr<TriggerDrive>>;

    Drives::iterator Find(TriggerPinType destinationType, uint32_t destinationNumber);

    const std::unique_ptr<const TriggerDrive> prototype_;
    Mutex lock_;
    Drives drives_;
};

} // namespace zkvora
