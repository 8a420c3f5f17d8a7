/*
 * Counts trigger edges in Collect and hands the totals to user mode in Report. The counters,
 * overflow flags and pending mark carry the data from one to the other. Enable and Disable check
 * the line number before they write its switch bits.
 */
#include "Kernel/Chips/TriggerLineSource.h"

#include "Kernel/Chips/Chip.h"
#include "Kernel/Units/Interrupt/UserModeInterrupt.h"

namespace zkvora {

void TriggerLineSource::Enable(uint32_t line, Status& status) const
{
    if (line >= wiring_.lineCount)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    fpga_.Write(wiring_.enableRegister, wiring_.enableLine0.ForLine(line).on, status);
}

void TriggerLineSource::Disable(uint32_t line, Status& status) const
{
    if (line >= wiring_.lineCount)
        return SetError(status, KRO_ERR_INVALID_TRIGGER_LINE);
    fpga_.WriteRegardless(wiring_.enableRegister, wiring_.enableLine0.ForLine(line).off, status);
}

void TriggerLineSource::Collect()
{
    const uint32_t events = fpga_.ReadQuietly(wiring_.statusRegister);
    if (events == 0)
        return;

    const uint32_t lower = wiring_.lowerEvents.Get(events);
    const uint32_t upper = wiring_.upperEvents.Get(events);
    for (uint32_t line = 0; line < wiring_.lineCount; ++line) {
        // Both events may show in one read, so a line gains 0, 1 or 2. At 999, one more makes 1000
        // and switches the line off.
        const uint32_t edges = ((lower >> line) & 1) + ((upper >> line) & 1);
        const uint32_t count = eventCounts_[line] += edges;
        if (count > kStormThreshold) {
            overflowFlags_[line] = true;
            Status ignored = 0;
            Disable(line, ignored);
        }
    }
    // Set last, so that a Report that sees it finds the counts already added.
    pending_ = true;
}

void TriggerLineSource::Report(UserModeInterrupt* userModeInterrupt)
{
    // Cleared before the counts are taken, so that edges arriving meanwhile ask for another
    // report.
    if (!pending_.exchange(false))
        return;

    const uint32_t state = wiring_.levels.Get(fpga_.ReadQuietly(wiring_.levelRegister));
    std::array<UserModeInterrupt::LineEvents, kMaxExternalLines> lines;
    for (uint32_t line = 0; line < wiring_.lineCount; ++line)
        lines[line] = {eventCounts_[line].exchange(0), overflowFlags_[line].exchange(false)};

    if (userModeInterrupt)
        userModeInterrupt->TriggerLinesChanged(wiring_.pinType, state,
                                               std::span(lines).first(wiring_.lineCount));
}

} // namespace zkvora
