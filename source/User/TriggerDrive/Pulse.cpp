#include "User/TriggerDrive/Pulse.h"

#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "Shared/SaturatingCast.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>
#include <cmath>

namespace zkvora {
namespace {

constexpr uint32_t kIdStep = 5576;
constexpr double kMaxTicks = 4'294'967'294.0;
constexpr uint32_t kClosingUnitPollMs = 1;

std::atomic<uint32_t> idCtr{0x81087F13};

struct Clock {
    uint32_t timebase;
    double ticksPerSecond;
};

constexpr Clock kClocks[] = {{KRO_PULSE_TIMEBASE_50MHZ, 50'000'000.0},
                             {KRO_PULSE_TIMEBASE_100KHZ, 100'000.0}};

Status Check(const PulseConfig& config)
{
    if (config.timebase < KRO_PULSE_TIMEBASE_PIXEL_CLOCK ||
        config.timebase > KRO_PULSE_TIMEBASE_SCALED_ENCODER)
        return KRO_ERR_INVALID_TIMEBASE;
    if (!HasValidGate(config))
        return KRO_ERR_INVALID_SIGNAL;
    if (config.outputType != KRO_SIGNAL_EXTERNAL && config.outputType != KRO_SIGNAL_KOLB &&
        config.outputType != KRO_SIGNAL_ISO_OUT)
        return KRO_ERR_INVALID_PULSE_OUTPUT;
    if (config.mode < KRO_PULSE_MODE_TRAIN || config.mode > KRO_PULSE_MODE_REARMED)
        return KRO_ERR_INVALID_PULSE_MODE;
    return config.width == 0 ? KRO_ERR_INVALID_PULSE_WIDTH : 0;
}

void RequireLine(const VORABoard& board, KRO_SIGNAL_TYPE type, uint32_t number, Status& status)
{
    board.RequirePin(ToTriggerPinType(type, status), number, status);
}

} // namespace

Pulse::Pulse(const PulseConfig& config, Status& status)
    : publicId_(idCtr += kIdStep), lock_(status), config_(config)
{
    MergeStatus(status, Check(config));
}

void Pulse::Start(VORAAcqUnit& unit, Status& status)
{
    const SyncLock guard(lock_);
    if (retired_)
        SetError(status, KRO_ERR_INVALID_PULSE);
    if (config_.signalType != KRO_SIGNAL_INTERNAL)
        RequireLine(unit.GetBoard(), config_.signalType, config_.signalIdentifier, status);
    RequireLine(unit.GetBoard(), config_.outputType, config_.outputNumber, status);
    // A unit stepped down to Created has stopped its pulses, and a counter started now would outlast its
    // close. What the counter would refuse of the pulse is refused first, as in any other state.
    if (unit.GetExecutionState() == ExecutionState::Created) {
        unit.GetBoard().CheckPulse(config_, unit.GetNumber(), status);
        SetError(status, KRO_ERR_NOT_INITIALIZED);
    }
    if (IsError(status) || FindImp(unit) != imps_.end())
        return;

    CatchOutOfMemory(status, [&] {
        imps_.reserve(imps_.size() + 1);
        if (auto imp = unit.GetBoard().CreatePulseImp(config_, unit.GetNumber(), status))
            imps_.push_back(std::move(imp));
    });
}

void Pulse::SetDutyCycle(VORAAcqUnit& unit, uint32_t delay, uint32_t width, Status& status)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    // What creation would refuse may not come in this way, for a pulse that runs or one that starts later.
    PulseConfig changed = config_;
    changed.delay = delay;
    changed.width = width;
    if (const Status refusal = Check(changed))
        return SetError(status, refusal);
    config_ = changed;
    if (const auto imp = FindImp(unit); imp != imps_.end())
        (*imp)->SetDutyCycle(delay, width, status);
}

void Pulse::NotifyAcqUnitIsRunning(VORAAcqUnit& unit, Status& status)
{
    const SyncLock guard(lock_);
    if (const auto imp = FindImp(unit); imp != imps_.end())
        (*imp)->NotifyAcqUnitIsRunning(status);
}

void Pulse::NotifyAcqUnitIsStopped(VORAAcqUnit& unit, Status& status)
{
    const SyncLock guard(lock_);
    if (const auto imp = FindImp(unit); imp != imps_.end())
        (*imp)->NotifyAcqUnitIsStopped(status);
}

bool Pulse::Stop(VORAAcqUnit& unit)
{
    const SyncLock guard(lock_);
    const auto imp = FindImp(unit);
    if (imp == imps_.end())
        return false;
    imps_.erase(imp);
    return imps_.empty();
}

// A unit whose open cannot be found is being closed, and stops the pulse on its way down. Its id may name a
// later open of the unit by then, which the binding keeps the lookup from finding: that open is not the one
// that runs the pulse, and to wait for the closing one without sleeping would starve it.
bool Pulse::StopAll()
{
    bool ran = false;
    while (const std::optional<UnitOpen> first = GetFirstUnit()) {
        ran = true;
        const BoundOpen bound(first->interfaceId, first->open, BoundOpen::Kind::Request);
        if (const BoardRef board = VORABoard::LookupAndAcquire(first->interfaceId))
            Stop(board.GetAcqUnit());
        else
            tThreadUtility::sleep(kClosingUnitPollMs);
    }
    return ran;
}

Pulse::Imps::iterator Pulse::FindImp(const VORAAcqUnit& unit)
{
    return std::ranges::find_if(imps_, [&](const auto& imp) { return &imp->GetAcqUnit() == &unit; });
}

// None when the pulse runs nowhere. A unit that runs the pulse is alive while the lock is held, since it
// stops the pulse under the lock before it goes.
std::optional<Pulse::UnitOpen> Pulse::GetFirstUnit()
{
    const SyncLock guard(lock_);
    if (imps_.empty())
        return std::nullopt;
    const VORAAcqUnit& unit = imps_.front()->GetAcqUnit();
    return UnitOpen{.interfaceId = unit.GetInterfaceId(), .open = unit.GetOpenNumber()};
}

// True when the pulse is to leave the list with this unit.
bool Pulse::StopWithUnit(VORAAcqUnit& unit)
{
    const SyncLock guard(lock_);
    const bool leaves = Stop(unit) && disposeWithUnit_;
    retired_ |= leaves;
    return leaves;
}

void Pulse::Retire()
{
    {
        const SyncLock guard(lock_);
        retired_ = true;
    }
    StopAll();
}

void PulseRateToTicks(double delay, double width, uint32_t* delayTicks, uint32_t* widthTicks,
                      uint32_t* timebase, Status& status)
{
    if (!delayTicks || !widthTicks || !timebase)
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    if (delay < 0.0 || std::isnan(delay))
        return SetError(status, KRO_ERR_INVALID_PULSE_DELAY);
    if (width < 0.0 || std::isnan(width))
        return SetError(status, KRO_ERR_INVALID_PULSE_WIDTH);

    for (const Clock& clock : kClocks) {
        *timebase = clock.timebase;
        const double roundedDelay = std::fma(delay, clock.ticksPerSecond, 0.5);
        const double roundedWidth = std::fma(width, clock.ticksPerSecond, 0.5);
        if (roundedDelay <= kMaxTicks && roundedWidth <= kMaxTicks) {
            *delayTicks = SaturatingCast<uint32_t>(roundedDelay);
            *widthTicks = SaturatingCast<uint32_t>(roundedWidth);
            return;
        }
    }
    SetError(status, KRO_ERR_PULSE_TOO_LONG);
}

} // namespace zkvora
