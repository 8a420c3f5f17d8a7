/*
 * Routes a source onto a trigger line through the kernel's trigger map, and takes it off again
 * when the object is destroyed. Drive checks the settings, translates the drive-source code with
 * the table of sources, and then either keeps the present route or asks for a new one. The stored
 * settings, owner token and driven flag describe the route that is held; the next Drive compares
 * against them and the destructor releases by them.
 */
#include "User/TriggerDrive/TriggerDrive.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORABoard.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>

namespace zkvora {
namespace {

using SourceType = ThirdGenTriggerSourceType;

/// A run of drive-source codes, and the trigger map's sources that they stand for.
struct SourceRow {
    uint32_t firstCode;
    uint32_t count;
    SourceType type;
    uint32_t firstNumber;
    // The requested polarity at which the source is routed inverted.
    Polarity invertedAt;
};

// A run of one code, so the offset into the run is 0 and firstNumber is the timing signal itself.
constexpr SourceRow Timing(uint32_t code, uint32_t signal, Polarity invertedAt = Polarity::ActiveLow)
{
    return {code, 1, SourceType::Timing, signal, invertedAt};
}

// Lines count from 0, so a code's offset into its run is the line number.
constexpr SourceRow Lines(uint32_t firstCode, uint32_t count, SourceType type)
{
    return {firstCode, count, type, 0, Polarity::ActiveLow};
}

// Opposite codes share a signal and differ in invertedAt. KRO_DRIVE_ASSERTED with ActiveHigh is
// the constant Low signal inverted, thus a steady high; KRO_DRIVE_UNASSERTED with ActiveHigh is
// Low unchanged.
constexpr SourceRow kSources[] = {
    Timing(KRO_DRIVE_ACQUISITION_RUNNING, ThirdGenTimingSignals::AcquisitionInProgress),
    Timing(KRO_DRIVE_ACQUISITION_DONE, ThirdGenTimingSignals::AcquisitionInProgress, Polarity::ActiveHigh),
    Timing(KRO_DRIVE_UNASSERTED, ThirdGenTimingSignals::Low),
    Timing(KRO_DRIVE_ASSERTED, ThirdGenTimingSignals::Low, Polarity::ActiveHigh),
    Timing(KRO_DRIVE_LINE_VALID, ThirdGenTimingSignals::LineValid),
    Timing(KRO_DRIVE_FRAME_VALID, ThirdGenTimingSignals::FrameValid),
    Timing(KRO_DRIVE_FRAME_START, ThirdGenTimingSignals::FrameInProgress),
    Timing(KRO_DRIVE_FRAME_DONE, ThirdGenTimingSignals::FrameInProgress, Polarity::ActiveHigh),
    Lines(KRO_DRIVE_SCALED_ENCODER, 1, SourceType::ScaledEncoder),
    Lines(KRO_DRIVE_EXTERNAL_0, kMaxExternalLines, SourceType::External),
    Lines(KRO_DRIVE_KOLB_0, kRoutableKOLBLines, SourceType::KOLB),
    Lines(KRO_DRIVE_ISO_IN_0, kMaxIsolatedLines, SourceType::IsolatedInput),
};

bool CanBeDriven(TriggerPinType type)
{
    return type == TriggerPinType::External || type == TriggerPinType::KOLB ||
           type == TriggerPinType::IsolatedOutput;
}

const SourceRow* FindSource(uint32_t code)
{
    // The unsigned difference tests both ends of the run at once. With a run starting at 10, code
    // 9 wraps to 4,294,967,295 and fails the comparison just as a code beyond the end does.
    const auto row = std::ranges::find_if(
        kSources, [&](const SourceRow& candidate) { return code - candidate.firstCode < candidate.count; });
    return row != std::end(kSources) ? row : nullptr;
}

} // namespace

struct TriggerDriveThirdGen::Source {
    SourceType type{};
    uint32_t number = 0;
    bool invert = false;
};

TriggerDriveThirdGen::~TriggerDriveThirdGen()
{
    if (!driven_)
        return;
    Status dropped = 0;
    // The attribute counts as Drive last read it, not as it stands now. Unless both flags are set,
    // the line is driven off instead of being given up as it is.
    if (keepState_ && preserveState_)
        Kernel::ThirdGenRelinquishTriggerNoClear(device_, settings_.unit, GetDestinationType(),
                                                 GetDestinationNum(), dropped);
    else
        Kernel::ThirdGenDriveTrigger(device_, settings_.unit, GetDestinationType(), GetDestinationNum(),
                                     /*drive*/ false, SourceType::Timing, 0, /*invert*/ false,
                                     /*redrive*/ false,
                                     /*ownerToken*/ 0, dropped);
}

std::unique_ptr<TriggerDrive> TriggerDriveThirdGen::Clone(Status& status) const
{
    // The clone gets the board and the device but no settings or route, so its destruction does
    // not touch a line that this object drives.
    return IsError(status) ? nullptr : MakeUnique<TriggerDriveThirdGen>(status, board_, device_);
}

void TriggerDriveThirdGen::Check(const DriveSettings& settings, Status& status) const
{
    if (IsError(status))
        return;
    if (!CanBeDriven(settings.destinationType) ||
        !board_.IsPinIndexValid(settings.destinationType, settings.destinationNumber))
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    const SourceRow* const row = FindSource(settings.source);
    if (!row)
        return SetError(status, KRO_ERR_INVALID_DRIVE_SOURCE);
    if (row->type == SourceType::ScaledEncoder &&
        !board_.GetEncoderManager().IsEncoderAvailable(settings.unit))
        SetError(status, KRO_ERR_NO_ENCODER);
}

void TriggerDriveThirdGen::Drive(const DriveSettings& settings, Status& status)
{
    Check(settings, status);
    if (IsError(status))
        return;

    const Source source = ConvertSource(settings, status);
    if (IsError(status))
        return;
    // Read before the route is compared, so that a repeated Drive which changes nothing else still
    // renews the choice for the destructor.
    preserveState_ = board_.GetAttributeValue<uint32_t>(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, status) != 0;
    if (IsError(status) || KeepRoute(settings, source))
        return;

    settings_ = settings;
    ownerToken_ = Route(settings, source, status);
    // A refused route does not count as held: the destructor releases nothing for it, and
    // KeepRoute does not match it.
    driven_ = !IsError(status);
}

// A line that has this source already needs at most a new polarity, and stays with the unit that drove it
// first.
bool TriggerDriveThirdGen::KeepRoute(const DriveSettings& settings, const Source& source)
{
    if (!driven_ || settings.source != settings_.source || settings.destinationType != GetDestinationType() ||
        settings.destinationNumber != GetDestinationNum())
        return false;

    // A local status, because failing to change the polarity is not final: false is returned, and
    // Drive goes on to request the route in full and reports that result.
    Status status = 0;
    if (settings.polarity != settings_.polarity)
        Route(settings, source, status);
    // Only the polarity is taken over. The stored unit stays, and the destructor releases the line
    // through it.
    if (!IsError(status))
        settings_.polarity = settings.polarity;
    return !IsError(status);
}

TriggerDriveThirdGen::Source TriggerDriveThirdGen::ConvertSource(const DriveSettings& settings,
                                                                 Status& status) const
{
    const SourceRow* const row = FindSource(settings.source);
    if (!row) {
        SetError(status, KRO_ERR_INVALID_DRIVE_SOURCE);
        return {};
    }

    Source source{row->type, row->firstNumber + (settings.source - row->firstCode),
                  settings.polarity == row->invertedAt};
    if (source.type == SourceType::ScaledEncoder) {
        // Happens on every Drive from the encoder, even when the route is then kept.
        board_.GetEncoderManager().ConfigureEncoder(settings.unit, status);
        // Replaces the number from the table: unit 0 uses encoder source 0, and any other unit
        // uses 1.
        source.number = settings.unit == 0 ? 0 : 1;
    }
    return source;
}

// Drives share one owner token, so they can take a line from each other but not from a trigger or a pulse.
uint32_t TriggerDriveThirdGen::Route(const DriveSettings& settings, const Source& source,
                                     Status& status) const
{
    return Kernel::ThirdGenDriveTrigger(device_, settings.unit, settings.destinationType,
                                        settings.destinationNumber, /*drive*/ true, source.type,
                                        source.number, source.invert, /*redrive*/ true, ownerToken_, status);
}

} // namespace zkvora
