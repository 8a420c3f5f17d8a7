/*
 * Answers questions about a fetched interrupt record without changing it: the reading of one
 * trigger line, and the status code of a unit's foremost error. Numbers out of range give an empty
 * answer instead of an access past an array.
 */
#include "Shared/Records/UserModeInterruptInfo.h"

namespace zkvora {
namespace {

// Entry n is the code for AcquisitionError value n, so a reordered enum needs the same reordering
// here.
constexpr std::array<Status, static_cast<size_t>(AcquisitionError::Count)> errorCodes = {
    KRO_ERR_NO_VIDEO,        KRO_ERR_FIFO_OVERFLOW,          KRO_ERR_OVERHEATED,
    KRO_ERR_CLOCK_LOST,      KRO_ERR_LIGHTING_SHORT_CIRCUIT, KRO_ERR_LIGHTING_FAULT,
    KRO_ERR_POCL_FUSE_BLOWN,
};

template <size_t LineCount>
UserModeInterruptInfo::Line LineOf(const UserModeInterruptInfo::LineGroup<LineCount>& group, bool changed,
                                   uint32_t line)
{
    // Must precede the shift and both array accesses, which are undefined for larger numbers.
    if (line >= LineCount)
        return {};
    return {changed, ((group.state >> line) & 1) != 0, group.edges[line], group.storm[line]};
}

} // namespace

UserModeInterruptInfo::Line UserModeInterruptInfo::GetLine(TriggerPinType type, uint32_t line) const
{
    switch (type) {
    case TriggerPinType::External:
        return LineOf(extTrig, extTrigChanged, line);
    case TriggerPinType::KOLB:
        return LineOf(kolb, kolbChanged, line);
    case TriggerPinType::IsolatedInput:
        return LineOf(isoIn, isoInChanged, line);
    case TriggerPinType::IsolatedOutput:
        return LineOf(isoOut, isoOutChanged, line);
    default:
        return {};
    }
}

Status UserModeInterruptInfo::GetHighestPriorityAcquisitionError(uint32_t unit) const
{
    if (unit >= acqUnit.size())
        return 0;
    // The first flag set wins: FifoOverflow with ClockLost gives KRO_ERR_FIFO_OVERFLOW.
    for (size_t error = 0; error < errorCodes.size(); ++error) {
        if (acqUnit[unit].errors[error])
            return errorCodes[error];
    }
    return 0;
}

} // namespace zkvora
