#include "Kernel/Units/Interrupt/UserModeInterrupt.h"

namespace zkvora {
namespace {

template <size_t LineCount>
void AddLineEvents(UserModeInterruptInfo::LineGroup<LineCount>& group, bool& changed, uint32_t state,
                   std::span<const UserModeInterrupt::LineEvents> lines)
{
    changed = true;
    group.state = state;
    for (size_t line = 0; line < std::min(lines.size(), LineCount); ++line) {
        group.edges[line] += lines[line].edges;
        group.storm[line] |= lines[line].storm;
    }
}

} // namespace

UserModeInterrupt::UserModeInterrupt(Status& status) : lock_(status) {}

void UserModeInterrupt::Enable(iSync::tKernelToken event, Status& status)
{
    if (IsError(status))
        return;
    AutoResetEvent opened(event, status);
    if (IsError(status))
        return;

    SyncLock lock(lock_);
    info_ = {};
    userEvent_ = std::move(opened);
}

void UserModeInterrupt::Disable(Status&)
{
    SyncLock lock(lock_);
    userEvent_.reset();
}

UserModeInterruptInfo UserModeInterrupt::Get(bool clear, Status& status)
{
    if (IsError(status))
        return {};
    SyncLock lock(lock_);
    return clear ? std::exchange(info_, {}) : info_;
}

// The event is set under the lock, so that Disable() cannot close it in between.
template <typename Change>
void UserModeInterrupt::Record(Change change)
{
    SyncLock lock(lock_);
    change();
    if (userEvent_)
        userEvent_->Set();
}

void UserModeInterrupt::SetAcquiredBuffer(uint32_t unit, BufferNumber number)
{
    Record([&] {
        info_.acqUnit[unit].acquiredChanged = true;
        info_.acqUnit[unit].acquiredNumber = number;
    });
}

void UserModeInterrupt::SetTransferredBuffer(uint32_t unit, BufferNumber number)
{
    Record([&] {
        info_.acqUnit[unit].transferredChanged = true;
        info_.acqUnit[unit].transferredNumber = number;
    });
}

void UserModeInterrupt::SetFrameStart(uint32_t unit)
{
    Record([&] { info_.acqUnit[unit].frameStart = true; });
}

void UserModeInterrupt::SetAcquisitionError(uint32_t unit, AcquisitionError error)
{
    Record([&] { info_.acqUnit[unit].errors[static_cast<size_t>(error)] = true; });
}

void UserModeInterrupt::SetAcquisitionEngineStopped(uint32_t unit, bool primary)
{
    Record([&] {
        info_.acqUnit[unit].acquisitionEngineStopped = true;
        info_.acqUnit[unit].primaryEngineStopped |= primary;
    });
}

void UserModeInterrupt::SetTransferEngineStopped(uint32_t unit, bool primary)
{
    Record([&] {
        info_.acqUnit[unit].transferEngineStopped = true;
        info_.acqUnit[unit].primaryEngineStopped |= primary;
    });
}

void UserModeInterrupt::TriggerLinesChanged(TriggerPinType type, uint32_t state,
                                            std::span<const LineEvents> lines)
{
    Record([&] {
        if (type == TriggerPinType::External)
            AddLineEvents(info_.extTrig, info_.extTrigChanged, state, lines);
        else if (type == TriggerPinType::KOLB)
            AddLineEvents(info_.kolb, info_.kolbChanged, state, lines);
        else if (type == TriggerPinType::IsolatedInput)
            AddLineEvents(info_.isoIn, info_.isoInChanged, state, lines);
        else if (type == TriggerPinType::IsolatedOutput)
            AddLineEvents(info_.isoOut, info_.isoOutChanged, state, lines);
    });
}

} // namespace zkvora
