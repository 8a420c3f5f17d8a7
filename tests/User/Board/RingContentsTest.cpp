/*
 * Checks which buffer a ring of four hands out for a request, given the latest buffer acquired and
 * the overwrite mode.
 */
#include "User/Board/AcqUnit/RingContents.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

using enum OverwriteMode;

constexpr uint32_t kNone = BufferNumber::None().Value();

TEST(RingContents, OverwriteModeDecidesOnlyForBuffersThatAreGone)
{
    struct Case {
        uint32_t latest;
        uint32_t requested;
        OverwriteMode mode;
        uint32_t chosen;
    };
    // With 9 the latest, the ring still holds 6 to 9. For a lost buffer GetNextIteration adds 4
    // until it reaches one still held: 5 becomes 9 and 3 becomes 7. Buffer 3 is not there yet when
    // 2 is the latest, so nothing is chosen.
    const Case cases[] = {
        {9, 6, Fail, 6},
        {9, 9, Fail, 9},
        {9, 5, GetOldest, 6},
        {9, 5, GetNewest, 9},
        {9, 5, Fail, kNone},
        {9, 5, GetNextIteration, 9},
        {9, 3, GetNextIteration, 7},
        {2, 3, GetNextIteration, kNone},
        {9, BufferNumber::Latest().Value(), Fail, 9},
        {9, BufferNumber::Next().Value(), Fail, 9},
        {9, BufferNumber::Oldest().Value(), Fail, 6},
        {2, BufferNumber::Oldest().Value(), Fail, 0},
        {0x09000000, BufferNumber::Oldest().Value(), Fail, 0x08FFFFFD},
        {kNone, 0, GetNewest, kNone},
    };
    for (const Case& c : cases) {
        const RingContents ring{4, BufferNumber(c.latest)};
        EXPECT_EQ(ring.Choose(BufferNumber(c.requested), c.mode).Value(), c.chosen)
            << "latest " << c.latest << ", requested " << c.requested;
    }
}

} // namespace
} // namespace zkvora::test
