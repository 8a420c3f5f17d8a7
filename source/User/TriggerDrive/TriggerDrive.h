#pragma once

#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"
#include "Shared/TriggerTypes.h"

#include <memory>

namespace zkvora {

class VORABoard;

/// Which unit drives which of the board's lines, and from what.
struct DriveSettings {
    uint32_t unit = 0;
    TriggerPinType destinationType = TriggerPinType::External;
    uint32_t destinationNumber = 0;
    uint32_t source = 0; ///< a KRO_DRIVE_ value
    Polarity polarity = Polarity::ActiveHigh;
};

/// Drives one of the board's own trigger lines from another line, a timing signal, the encoder or a constant
/// level, until it is destroyed. The board's TriggerDriveList owns it and its lock guards it.
class TriggerDrive {
public:
    virtual ~TriggerDrive() = default;

    uint32_t GetAcqUnitNumber() const { return settings_.unit; }
    TriggerPinType GetDestinationType() const { return settings_.destinationType; }
    uint32_t GetDestinationNum() const { return settings_.destinationNumber; }

    /// Asks that the line keep its state when the drive ends, if the board is set to allow that.
    void SetKeepState(bool keep) { keepState_ = keep; }

    /// A new drive of the same class and board that drives nothing yet. Null on an error status.
    virtual std::unique_ptr<TriggerDrive> Clone(Status& status) const = 0;
    /// Refuses what Drive refuses of the line and the source, and drives nothing.
    virtual void Check(const DriveSettings& settings, Status& status) const = 0;
    virtual void Drive(const DriveSettings& settings, Status& status) = 0;
    virtual void AcquisitionStarted() = 0;
    virtual void AcquisitionStopped() = 0;

protected:
    explicit TriggerDrive(VORADeviceHandle device) : device_(device) {}

    const VORADeviceHandle device_;
    DriveSettings settings_;
    bool keepState_ = false;
};

/// A drive that is one route of the third generation's trigger map.
class TriggerDriveThirdGen : public TriggerDrive {
public:
    TriggerDriveThirdGen(VORABoard& board, VORADeviceHandle device) : TriggerDrive(device), board_(board) {}
    ~TriggerDriveThirdGen() override;

    std::unique_ptr<TriggerDrive> Clone(Status& status) const override;
    void Check(const DriveSettings& settings, Status& status) const override;
    void Drive(const DriveSettings& settings, Status& status) override;
    void AcquisitionStarted() override {}
    void AcquisitionStopped() override {}

private:
    struct Source;

    Source ConvertSource(const DriveSettings& settings, Status& status) const;
    bool KeepRoute(const DriveSettings& settings, const Source& source);
    uint32_t Route(const DriveSettings& settings, const Source& source, Status& status) const;

    VORABoard& board_;
    bool driven_ = false;
    bool preserveState_ = false;
    uint32_t ownerToken_ = 0;
};

} // namespace zkvora
