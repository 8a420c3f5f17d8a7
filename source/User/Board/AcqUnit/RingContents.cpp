/*
 * Works out from the ring's size and its latest buffer number which buffers it still holds, and
 * picks one for a request. A ring of 4 whose latest is 9 holds 6 to 9.
 */
#include "User/Board/AcqUnit/RingContents.h"

namespace zkvora {

BufferNumber RingContents::Oldest() const
{
    return BufferNumber(latest.Value() < size ? 0 : latest.Value() - size + 1);
}

// For position 2 in that ring, 9 - (9 - 2) % 4 = 6.
BufferNumber RingContents::LatestAt(uint32_t position) const
{
    if (latest.IsNone() || latest.Value() < position)
        return BufferNumber::None();
    return BufferNumber(latest.Value() - (latest.Value() - position) % size);
}

BufferNumber RingContents::Choose(BufferNumber requested, OverwriteMode mode) const
{
    if (latest.IsNone() || size == 0)
        return BufferNumber::None();
    if (requested == BufferNumber::Latest() || requested == BufferNumber::Next())
        return latest;
    if (requested == BufferNumber::Oldest())
        return Oldest();

    const BufferNumber wanted = BufferNumber::Wrap(requested.Value());
    if (Oldest().Value() <= wanted.Value() && wanted.Value() <= latest.Value())
        return wanted;

    // Reached for numbers already overwritten and for those still to come. In that ring
    // GetNextIteration answers 3 with 7, the same position.
    switch (mode) {
    case OverwriteMode::GetOldest:
        return Oldest();
    case OverwriteMode::GetNextIteration:
        return LatestAt(PositionOf(wanted));
    case OverwriteMode::GetNewest:
        return latest;
    default:
        return BufferNumber::None();
    }
}

} // namespace zkvora
