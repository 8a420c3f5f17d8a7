/*
 * Checks a trigger's settings, turns them into the record that describes it to the acquisition,
 * and connects its line to one of the unit's internal inputs through a kernel call. Validate runs
 * from the general rules to those of the derived class and stops early on an error in most steps.
 * Route remembers the connection it made, and UnconfigureBoard uses that record to release it, so
 * a trigger that never got a route has nothing to undo. The smart camera's class narrows the
 * permitted actions and chooses its own input.
 */
#include "User/TriggerDrive/AcquisitionTrigger.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/SaturatingCast.h"
#include "User/Board/Encoder/EncoderManager.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/TriggerDrive/SignalConversion.h"

namespace zkvora {
namespace {

// Ticks of the 50 MHz timebase in a millisecond: a delay of 2.5 ms becomes 125,000 ticks. The
// longest delay that fits the 32-bit count is about 85.9 seconds.
constexpr double kTicksPerMillisecond = 50'000.0;

} // namespace

void AcquisitionTrigger::Validate(Status& status)
{
    if (IsError(status))
        return;

    const VORABoard& board = unit_.GetBoard();
    const auto capabilities = board.GetAttributeValue<uint32_t>(KRO_ATTR_EXTENDED_IO_CAPABILITIES, status);
    const bool lineExists = GetType() == TriggerPinType::Software
                                ? (capabilities & KRO_IO_CAP_SOFTWARE_TRIGGER) != 0
                                : board.IsPinIndexValid(GetType(), GetNumber());
    if (!lineExists)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);

    // Without a delay the units do not matter, so no encoder is asked for even if they name one.
    if (settings_.delay == 0.0)
        return;
    // Written as a negated comparison so that a delay that is not a number is refused along with
    // the negative ones.
    if ((capabilities & KRO_IO_CAP_TRIGGER_DELAY) == 0 || !(settings_.delay > 0.0))
        return SetError(status, KRO_ERR_INVALID_TRIGGER_DELAY);
    if (settings_.units == TriggerDelayUnits::ScaledEncoder &&
        !board.GetEncoderManager().IsEncoderAvailable(unit_.GetNumber()))
        SetError(status, KRO_ERR_NO_ENCODER);
}

// Releases a line that is still routed when the trigger is replaced or removed. UnconfigureBoard
// is final, so calling it from here reaches the same code as calling it on a derived object. The
// device comes from the record, as no caller passes one.
AcquisitionTriggerThirdGen::~AcquisitionTriggerThirdGen()
{
    Status dropped = 0;
    if (route_)
        UnconfigureBoard(route_->device, dropped);
}

std::unique_ptr<AcquisitionTrigger> AcquisitionTriggerThirdGen::Clone(const TriggerSettings& settings,
                                                                      Status& status) const
{
    return IsError(status) ? nullptr : MakeUnique<AcquisitionTriggerThirdGen>(status, unit_, settings);
}

AcquisitionTriggerConfig AcquisitionTriggerThirdGen::GetConfiguration() const
{
    const bool inEncoderCounts = settings_.units == TriggerDelayUnits::ScaledEncoder;
    // Encoder delays are counts already and are taken as they stand: 300 stays 300, while 300 ms
    // becomes 15,000,000.
    const auto delayCount =
        SaturatingCast<uint32_t>(inEncoderCounts ? settings_.delay : settings_.delay * kTicksPerMillisecond);
    // A delay of zero counts runs on the timebase whatever its units, so that a trigger without a
    // delay never names the encoder as its clock.
    const bool timed = delayCount == 0 || settings_.units == TriggerDelayUnits::Milliseconds;
    return {.type = settings_.type,
            .number = settings_.number,
            .polarity = settings_.polarity,
            .action = settings_.action,
            .postTriggerBuffers =
                unit_.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_NUM_POST_TRIGGER_BUFFERS),
            .delayCount = delayCount,
            .delayClock = timed ? CounterClock::Timebase50MHz : CounterClock::ScaledEncoder};
}

void AcquisitionTriggerThirdGen::Validate(Status& status)
{
    AcquisitionTrigger::Validate(status);
    if (IsError(status))
        return;

    // An output exists, but the trigger map has no route from it, so it would trigger nothing.
    if (GetType() != TriggerPinType::Software)
        ToTriggerSourceType(GetType(), status);
    if (IsError(status))
        return;
    if (GetAction() == TriggerAction::EndOfAcquisition &&
        unit_.GetAttributeValue<uint32_t>(KRO_ATTR_LINESCAN, status) != 0)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_ACTION);
    // There is only one software trigger, and its number is 0.
    if (GetType() == TriggerPinType::Software && GetNumber() != 0)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);

    // GetConfiguration can express a delay in these two units only, and only a trigger that starts
    // a buffer may have one.
    const bool knownUnits = settings_.units == TriggerDelayUnits::Milliseconds ||
                            settings_.units == TriggerDelayUnits::ScaledEncoder;
    if (settings_.delay != 0.0 && (GetAction() != TriggerAction::Buffer || !knownUnits))
        SetError(status, KRO_ERR_INVALID_TRIGGER_DELAY);
}

void AcquisitionTriggerThirdGen::ConfigureBoard(VORADeviceHandle device, Status& status)
{
    Route(device, ConvertTrigActionToSpecialOut(), status);
}

// The route goes even on an error status, and only if it is this trigger's own.
void AcquisitionTriggerThirdGen::UnconfigureBoard(VORADeviceHandle device, Status& status)
{
    // The record is cleared before the call, so a second release does nothing, even if this one
    // fails.
    const std::optional<RouteRecord> route = std::exchange(route_, std::nullopt);
    if (!route)
        return;
    Status own = 0;
    // Names the input from the record instead of deriving it again, because the attribute that
    // helped to choose it may have changed since.
    Kernel::ThirdGenDriveTrigger(device, unit_.GetNumber(), TriggerPinType::Internal, route->specialOut,
                                 /*drive*/ false, ThirdGenTriggerSourceType::Timing, 0, /*invert*/ false,
                                 /*redrive*/ false, /*ownerToken*/ 0, own);
    // The release ran on a status of its own; during a rollback the caller's already holds the
    // error that caused it.
    MergeStatus(status, own);
}

void AcquisitionTriggerThirdGen::Route(VORADeviceHandle device, uint32_t specialOut, Status& status)
{
    const ThirdGenTriggerSourceType sourceType = ToTriggerSourceType(GetType(), status);
    Kernel::ThirdGenDriveTrigger(device, unit_.GetNumber(), TriggerPinType::Internal, specialOut,
                                 /*drive*/ true, sourceType, GetNumber(),
                                 settings_.polarity == Polarity::ActiveLow,
                                 /*redrive*/ false, /*ownerToken*/ 0, status);
    // Only a route that was made is recorded. There is room for one, so a route has to be released
    // before the next is made.
    if (!IsError(status))
        route_ = RouteRecord{device, specialOut};
}

uint32_t AcquisitionTriggerThirdGen::ConvertTrigActionToSpecialOut() const
{
    switch (GetAction()) {
    case TriggerAction::StartOfAcquisition:
        return ThirdGenSpecialOuts::StartAcqTrigger;
    case TriggerAction::BufferList:
        return ThirdGenSpecialOuts::BufferAndBufListTrigger;
    case TriggerAction::Buffer:
        // Buffer and buffer list triggers share an input, except that a buffer trigger moves to
        // the item presence input when the VHA mode is nonzero.
        return unit_.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_VHA_MODE) != 0
                   ? ThirdGenSpecialOuts::ItemPresence
                   : ThirdGenSpecialOuts::BufferAndBufListTrigger;
    case TriggerAction::EndOfAcquisition:
        return ThirdGenSpecialOuts::StopAcqTrigger;
    default:
        return ThirdGenSpecialOuts::None;
    }
}

// Overridden again because the inherited Clone would build a plain third-generation trigger,
// without the rules of this class.
std::unique_ptr<AcquisitionTrigger> AcquisitionTriggerMorvale::Clone(const TriggerSettings& settings,
                                                                     Status& status) const
{
    return IsError(status) ? nullptr : MakeUnique<AcquisitionTriggerMorvale>(status, unit_, settings);
}

void AcquisitionTriggerMorvale::Validate(Status& status)
{
    AcquisitionTriggerThirdGen::Validate(status);
    if (GetAction() != TriggerAction::Buffer)
        SetError(status, KRO_ERR_INVALID_TRIGGER_ACTION);
}

// The kernel half takes the software trigger and the delay from the acquisition record, so they need no
// route.
void AcquisitionTriggerMorvale::ConfigureBoard(VORADeviceHandle device, Status& status)
{
    if (GetAction() != TriggerAction::Buffer && GetType() != TriggerPinType::Software)
        AcquisitionTriggerThirdGen::ConfigureBoard(device, status);
    else if (GetType() == TriggerPinType::IsolatedInput)
        Route(device, ThirdGenSpecialOuts::TriggerDelayCounterGate, status);
}

} // namespace zkvora
