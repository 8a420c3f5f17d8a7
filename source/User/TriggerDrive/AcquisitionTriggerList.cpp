/*
 * Keeps a unit's triggers and applies each step of their life to all of them under one lock. Set
 * clones the prototype, so the list creates triggers of the right class without knowing it.
 * Validate and ConfigureBoard go through the triggers in order and take back the earlier ones if
 * one fails; Unvalidate and UnconfigureBoard go in reverse. Where the capture follows the pattern
 * generator, Set also gates that generator with the trigger line, and the gate is cleared when the
 * list becomes empty.
 */
#include "User/TriggerDrive/AcquisitionTriggerList.h"

#include "Shared/Allocation.h"
#include "Shared/Records/AcquisitionData.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/TriggerDrive/SignalConversion.h"

#include <algorithm>

namespace zkvora {
namespace {

using Triggers = std::vector<std::unique_ptr<AcquisitionTrigger>>;

bool IsOnLine(const AcquisitionTrigger& trigger, TriggerPinType type, uint32_t number)
{
    return trigger.GetType() == type && trigger.GetNumber() == number;
}

template <typename Predicate>
void EraseFirst(Triggers& triggers, Predicate matches)
{
    const auto found = std::ranges::find_if(triggers, [&](const auto& trigger) { return matches(*trigger); });
    if (found != triggers.end())
        triggers.erase(found);
}

// Visits the first count triggers from the last to the first, so that steps are undone in the
// opposite order to the one they were taken in.
template <typename Step>
void StepBackwards(const Triggers& triggers, size_t count, Step step)
{
    while (count > 0)
        step(*triggers[--count]);
}

// The status is the one that step writes to, which is how a failure is seen here. The trigger that
// failed is not undone itself: if the third of four fails, the second and then the first are
// undone and the fourth is never reached. A step must therefore leave nothing behind when it
// fails, and undo must work while the status holds an error. If the status is an error on entry,
// nothing is done.
template <typename Step, typename Undo>
void StepOrRollBack(const Triggers& triggers, const Status& status, Step step, Undo undo)
{
    for (size_t i = 0; i < triggers.size() && !IsError(status); ++i) {
        step(*triggers[i]);
        if (IsError(status))
            StepBackwards(triggers, i, undo);
    }
}

void SetPatternGeneratorGate(VORAAcqUnit& unit, uint32_t gate, bool inverted, Status& status)
{
    if (!IsError(status))
        unit.SetAttributeValue<uint32_t>(KRO_ATTR_PG_GATE, gate, status);
    if (!IsError(status))
        unit.SetAttributeValue<uint32_t>(KRO_ATTR_PG_GATE_POLARITY, inverted ? 1 : 0, status);
}

} // namespace

AcquisitionTriggerList::AcquisitionTriggerList(VORAAcqUnit& unit,
                                               std::unique_ptr<const AcquisitionTrigger> prototype,
                                               Status& status)
    : unit_(unit), prototype_(std::move(prototype)), lock_(status)
{
    // A missing prototype is taken as a failed allocation by the caller. Set uses it without a
    // check, so it has to be reported here.
    if (!prototype_)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
}

// Clearing the list may also reset the pattern generator's gate, so the unit must still accept
// attribute calls at this point.
AcquisitionTriggerList::~AcquisitionTriggerList()
{
    RemoveAll();
}

void AcquisitionTriggerList::CheckAction(TriggerAction action, Status& status)
{
    // Relies on the order of the enumeration: start of acquisition is its lowest valid action and
    // end of acquisition its highest.
    if (action < TriggerAction::StartOfAcquisition || action > TriggerAction::EndOfAcquisition)
        SetError(status, KRO_ERR_INVALID_TRIGGER_ACTION);
}

void AcquisitionTriggerList::Set(const TriggerSettings& settings, Status& status)
{
    if (IsError(status))
        return;
    CheckAction(settings.action, status);
    if (IsError(status))
        return;

    CouplePatternGenerator(settings, status);
    std::unique_ptr<AcquisitionTrigger> trigger = prototype_->Clone(settings, status);
    // Covers a failed coupling as well as a failed clone; the list has not been touched yet.
    if (IsError(status))
        return;

    const SyncLock guard(lock_);
    CatchOutOfMemory(status, [&] {
        // Room is made before anything is erased, so that running out of memory cannot cost the
        // old trigger without adding the new one.
        triggers_.reserve(triggers_.size() + 1);
        EraseFirst(triggers_, [&](const AcquisitionTrigger& old) {
            return old.GetAction() == settings.action || IsOnLine(old, settings.type, settings.number);
        });
        triggers_.push_back(std::move(trigger));
    });
}

void AcquisitionTriggerList::Remove(TriggerPinType type, uint32_t number)
{
    {
        const SyncLock guard(lock_);
        EraseFirst(triggers_,
                   [&](const AcquisitionTrigger& trigger) { return IsOnLine(trigger, type, number); });
        // The gate stays while another trigger is left. The lock is released at the end of this
        // block, before the unit's attributes are set.
        if (!triggers_.empty())
            return;
    }
    UncouplePatternGenerator();
}

void AcquisitionTriggerList::RemoveAll()
{
    {
        const SyncLock guard(lock_);
        // A list that is already empty leaves the gate alone, unlike Remove, which clears it
        // whenever it finds no trigger left.
        if (triggers_.empty())
            return;
        triggers_.clear();
    }
    UncouplePatternGenerator();
}

void AcquisitionTriggerList::Validate(Status& status)
{
    const SyncLock guard(lock_);
    // Both lambdas write to the caller's status, so the error that started a rollback is still
    // there when it ends.
    StepOrRollBack(
        triggers_, status, [&](auto& trigger) { trigger.Validate(status); },
        [&](auto& trigger) { trigger.Unvalidate(status); });
}

void AcquisitionTriggerList::Unvalidate(Status& status)
{
    const SyncLock guard(lock_);
    StepBackwards(triggers_, triggers_.size(), [&](auto& trigger) { trigger.Unvalidate(status); });
}

void AcquisitionTriggerList::ConfigureBoard(VORADeviceHandle device, Status& status)
{
    const SyncLock guard(lock_);
    StepOrRollBack(
        triggers_, status, [&](auto& trigger) { trigger.ConfigureBoard(device, status); },
        [&](auto& trigger) { trigger.UnconfigureBoard(device, status); });
}

void AcquisitionTriggerList::UnconfigureBoard(VORADeviceHandle device, Status& status)
{
    const SyncLock guard(lock_);
    StepBackwards(triggers_, triggers_.size(),
                  [&](auto& trigger) { trigger.UnconfigureBoard(device, status); });
}

void AcquisitionTriggerList::GetAcquisitionData(AcquisitionData& data, Status& status) const
{
    const SyncLock guard(lock_);
    if (IsError(status) || triggers_.empty())
        return;
    // Writes one entry per trigger, in list order, with no check of the room. The caller must have
    // provided at least GetNumTriggers entries, and as that count is taken under a separate lock,
    // the list must not grow in between.
    std::ranges::transform(triggers_, data.triggerConfigs.getPointer(nullptr),
                           &AcquisitionTrigger::GetConfiguration);
}

uint32_t AcquisitionTriggerList::GetNumTriggers() const
{
    const SyncLock guard(lock_);
    return static_cast<uint32_t>(triggers_.size());
}

std::vector<TriggerSettings> AcquisitionTriggerList::GetAll() const
{
    const SyncLock guard(lock_);
    // Sized in advance because transform assigns to existing elements. The settings are copied, so
    // the result stays valid when the triggers are replaced.
    std::vector<TriggerSettings> all(triggers_.size());
    std::ranges::transform(triggers_, all.begin(), &AcquisitionTrigger::GetSettings);
    return all;
}

bool AcquisitionTriggerList::HasPinType(TriggerPinType type) const
{
    const SyncLock guard(lock_);
    return std::ranges::find(triggers_, type, &AcquisitionTrigger::GetType) != triggers_.end();
}

std::optional<TriggerSettings> AcquisitionTriggerList::Get(TriggerAction action) const
{
    const SyncLock guard(lock_);
    const auto found = std::ranges::find(triggers_, action, &AcquisitionTrigger::GetAction);
    return found != triggers_.end() ? std::optional((*found)->GetSettings()) : std::nullopt;
}

// An area-scan camera that is exposed by the pattern generator is triggered by gating that generator.
bool AcquisitionTriggerList::CaptureFollowsPatternGenerator(Status& status) const
{
    // The optional attribute is asked first; when it is zero or absent, the line-scan attribute is
    // not read and the status stays as it was.
    return unit_.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_CAPTURE_FOLLOWS_PG) != 0 &&
           unit_.GetAttributeValue<uint32_t>(KRO_ATTR_LINESCAN, status) == 0;
}

void AcquisitionTriggerList::CouplePatternGenerator(const TriggerSettings& settings, Status& status)
{
    if (!CaptureFollowsPatternGenerator(status))
        return;
    const uint32_t gate = ConvertTrigTypeAndNumToPGGateEnum(settings.type, settings.number, status);
    // Any polarity other than active high inverts the gate, which sets the polarity attribute to
    // 1.
    SetPatternGeneratorGate(unit_, gate, settings.polarity != Polarity::ActiveHigh, status);
}

void AcquisitionTriggerList::UncouplePatternGenerator()
{
    // Removal has no status to report to, so a failure to clear the gate is dropped.
    Status dropped = 0;
    if (CaptureFollowsPatternGenerator(dropped))
        SetPatternGeneratorGate(unit_, kPGGateNone, false, dropped);
}

} // namespace zkvora
