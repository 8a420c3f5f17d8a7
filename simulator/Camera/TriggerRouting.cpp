/*
 * Connects the inputs, the encoder, the frame state and the counters to the frame timer, the
 * counter gates and the isolated outputs, as the route registers say. A change of a signal is
 * followed by Settle, which ends due counter phases and passes on their edges until nothing
 * changes. Edges are found by comparing with the level seen last, so a level must be propagated
 * before it changes again.
 */
#include "Camera/TriggerRouting.h"

#include <utility>

namespace zkvora::sim {
namespace {

namespace source {
constexpr uint32_t High = 0x01;
constexpr uint32_t LineValid = 0x04;
constexpr uint32_t DataValid = 0x05;
constexpr uint32_t Armed = 0x07;
constexpr uint32_t FrameValid = 0x09;
constexpr uint32_t Strobe = 0x0B;
constexpr uint32_t FirstCounter = 0x10;
constexpr uint32_t FirstInput = 0xA0;
constexpr uint32_t ScaledEncoder = 0xB0;
} // namespace source

constexpr uint32_t kInverted = 1U << 31;
constexpr uint32_t kInputs = 3;

} // namespace

TriggerRouting::TriggerRouting(const RegisterFile& registers, FrameTimer& frameTimer, LineEvents& lineEvents)
    : registers_(registers), frameTimer_(frameTimer), lineEvents_(lineEvents), encoder_(registers)
{
    for (const reg::UserCounter& offsets : reg::UserCounters)
        counters_.emplace_back(registers, offsets);
}

bool TriggerRouting::WriteCounterControl(uint32_t offset, uint32_t value)
{
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        if (reg::UserCounters[i].control == offset) {
            counters_[i].WriteControl(value);
            return true;
        }
    }
    return false;
}

void TriggerRouting::SetInput(uint32_t line, bool high)
{
    // Settles before the change, so that phases already due end under the old input level, and
    // again after it, so that the new edge takes effect.
    Settle();
    if (line < kInputs)
        SetLine(line, high);
    Settle();
}

void TriggerRouting::TurnEncoder(int32_t steps)
{
    encoder_.Turn(steps);
    // Counts are taken one by one, each with a high and then a low level, so that every count
    // gives its own rising edge; otherwise a turn of several counts would show as one.
    while (encoder_.TakeCount()) {
        frameTimer_.CountEncoder({Now(), encoder_.Counts()});
        for (const bool level : {true, false}) {
            encoderPulse_ = level;
            Settle();
        }
    }
}

void TriggerRouting::SetArmed(bool armed)
{
    // Setting the same value again causes no pass.
    if (std::exchange(armed_, armed) != armed)
        Settle();
}

void TriggerRouting::SetFrameValid(bool valid)
{
    frameValid_ = valid;
    Settle();
}

void TriggerRouting::Settle()
{
    const Clocks now{Now(), encoder_.Counts()};
    Propagate(now);
    // Counters can gate each other. This ends, as a pulse that starts now is at least one count wide.
    for (bool changed = true; changed;) {
        changed = false;
        for (PulseCounter& counter : counters_) {
            if (counter.Advance(now)) {
                // Passed on after each single phase, or a gate could miss an output that rises and
                // falls within one Settle.
                Propagate(now);
                changed = true;
            }
        }
    }
}

Instant TriggerRouting::NextChange() const
{
    Instant next = kNever;
    for (const PulseCounter& counter : counters_)
        next = std::min(next, counter.NextChange());
    return next;
}

void TriggerRouting::Propagate(const Clocks& now)
{
    if (Rises(reg::TriggerDelayCounterGate, frameGate_))
        frameTimer_.Trigger(now);
    for (std::size_t i = 0; i < counters_.size(); ++i) {
        if (Rises(reg::UserCounters[i].gate, counterGates_[i]))
            counters_[i].Trigger(now);
    }
    for (unsigned i = 0; i < reg::IsoOutRoutes.size(); ++i)
        SetLine(LineEvents::kFirstOutput + i, Level(reg::IsoOutRoutes[i]));
}

bool TriggerRouting::Level(uint32_t routeOffset) const
{
    const uint32_t route = registers_[routeOffset];
    // The top bit inverts: 0x80000001 is steadily low, and 0x80000000 steadily high, since code 0
    // names no source.
    return SourceLevel(route & ~kInverted) != ((route & kInverted) != 0);
}

bool TriggerRouting::SourceLevel(uint32_t code) const
{
    // The subtraction is unsigned, so a code below 0x10 wraps to a huge number and this one
    // comparison checks both ends of the range.
    if (code - source::FirstCounter < counters_.size())
        return counters_[code - source::FirstCounter].Output();
    if (code - source::FirstInput < kInputs)
        return (lines_ >> (code - source::FirstInput) & 1) != 0;

    switch (code) {
    case source::High:
        return true;
    case source::Armed:
        return armed_;
    case source::LineValid:
    case source::DataValid:
    case source::FrameValid:
    case source::Strobe:
        return frameValid_;
    case source::ScaledEncoder:
        return encoderPulse_;
    default:
        return false;
    }
}

bool TriggerRouting::Rises(uint32_t routeOffset, bool& previous) const
{
    const bool level = Level(routeOffset);
    // The exchange must stand on the left of the &&, so that the stored level is updated on
    // falling edges too; otherwise the next rise would be missed.
    return !std::exchange(previous, level) && level;
}

void TriggerRouting::SetLine(unsigned line, bool high)
{
    // An unchanged level returns here, so line events are recorded only for real edges.
    if (((lines_ >> line & 1) != 0) == high)
        return;
    lines_ ^= 1U << line;
    lineEvents_.Record(line, high);
}

} // namespace zkvora::sim
