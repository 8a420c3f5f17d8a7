// The buffers that a ring or sequence set-up allocates for null entries, after the session has let go of the
// list that they were made for.

#include "RampCamera.h"
#include "User/Buffer/BufferManager.h"
#include "support/Allocations.h"

#include <zkvora/host.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace zkvora::test {
namespace {

constexpr uint32_t kCount = 3;
using Array = void* [kCount];

class DriverBuffers : public RampCamera {
protected:
    /// The two set-ups of one form: the one that fills the array, and one that acquires into it at once.
    struct Form {
        const char* name;
        std::function<int32_t(KroSessionId, void**, KroBufferListId)> prepare;
        std::function<int32_t(KroSessionId, void**, KroBufferListId)> acquire;
        bool ownList = false; ///< the caller's list, as the _dotNET forms take
    };

    static std::vector<Form> Forms()
    {
        static constexpr uint32_t kSkips[kCount] = {};
        return {
            {"ring",
             [](KroSessionId id, void** buffers, KroBufferListId) {
                 return kroRingSetup(id, kCount, buffers, 0, false);
             },
             [](KroSessionId id, void** buffers, KroBufferListId) {
                 return kroSequenceSetup(id, kCount, buffers, kSkips, true, false);
             }},
            {"sequence",
             [](KroSessionId id, void** buffers, KroBufferListId) {
                 return kroSequenceSetup(id, kCount, buffers, kSkips, false, false);
             },
             [](KroSessionId id, void** buffers, KroBufferListId) {
                 return kroSequenceSetup(id, kCount, buffers, kSkips, true, false);
             }},
            {"_dotNET",
             [](KroSessionId id, void** buffers, KroBufferListId list) {
                 return kroRingSetup_dotNET(id, kCount, buffers, 0, false, list);
             },
             [](KroSessionId id, void** buffers, KroBufferListId list) {
                 return kroSequenceSetup_dotNET(id, kCount, buffers, kSkips, true, false, list);
             },
             true},
        };
    }

    static KroBufferListId MakeList(const Form& form)
    {
        KroBufferListId list = 0;
        if (form.ownList) {
            EXPECT_EQ(kroCreateBufList(kCount, &list), KRO_SUCCESS);
        }
        return list;
    }

    /// Acquires once into every buffer of the array, which then holds the sequence's images. A caller's list
    /// is given up for a new one first: the session lets go of the old one when it takes the new.
    void ExpectFilled(KroSessionId id, const Form& form, void** buffers, KroBufferListId& list)
    {
        if (list != 0) {
            EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
            list = MakeList(form);
        }
        ASSERT_EQ(form.acquire(id, buffers, list), KRO_SUCCESS);
        EXPECT_EQ(std::set(buffers, buffers + kCount).size(), kCount);
        for (uint32_t index = 0; index < kCount; ++index)
            EXPECT_EQ(PixelsOf(buffers[index]), Image(index)) << index;
    }

    /// Until the caller gives it back, the driver's buffer is the driver's.
    static void ExpectDisposable(void** buffers)
    {
        for (uint32_t index = 0; index < kCount; ++index)
            EXPECT_EQ(kroDisposeBuffer(buffers[index]), KRO_SUCCESS) << index;
    }
};

/// A way in which a session lets go of its list while the caller keeps the array.
struct Drop {
    const char* name;
    std::function<void()> apply;
};

// A plain build writes the frames into freed memory here, or into what the caller has allocated since.
TEST_F(DriverBuffers, ALaterSetUpFillsTheArrayThatAnEarlierOneFilledWhateverLetGoOfItsList)
{
    const Drop drops[] = {
        {"a setting", [&] { Set(KRO_ATTR_FRAMEWAIT_MSEC, 4000); }},
        {"a snap",
         [&] {
             void* own = nullptr;
             EXPECT_EQ(kroSnap(session, &own), KRO_SUCCESS);
         }},
        {"a grab", [&] { EXPECT_EQ(kroGrabSetup(session, false), KRO_SUCCESS); }},
        {"an abort",
         [&] {
             uint32_t index = 0;
             EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
         }},
        {"the region", [&] { EXPECT_EQ(kroSessionSetROI(session, 10, 16, 20, 64), KRO_SUCCESS); }},
        {"a larger region",
         [&] {
             // A session that is set up would take the region back.
             uint32_t index = 0;
             EXPECT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
             Use({.height = 40});
         }},
        {"a reset", [&] { EXPECT_EQ(kroInterfaceReset(interfaceId), KRO_SUCCESS); }},
        {"another list",
         [&] {
             void* buffer = nullptr;
             EXPECT_EQ(kroRingSetup(session, 1, &buffer, 0, false), KRO_SUCCESS);
         }},
    };
    for (const Form& form : Forms()) {
        for (const Drop& drop : drops) {
            SCOPED_TRACE(std::string(form.name) + " after " + drop.name);
            Use({});
            KroBufferListId list = MakeList(form);
            Array buffers = {};
            ASSERT_EQ(form.prepare(session, buffers, list), KRO_SUCCESS);
            drop.apply();
            ExpectFilled(session, form, buffers, list);
            // And a second time, with memory of the caller's allocated between.
            drop.apply();
            Buffers(kCount);
            ExpectFilled(session, form, buffers, list);
            EXPECT_EQ(memory, std::vector(kCount, Blank()));
            ExpectDisposable(buffers);
            if (list != 0) {
                EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
            }
        }
    }
}

// A set-up's buffer that no longer holds the image is replaced; one that the caller made is refused.
TEST_F(DriverBuffers, NoBufferOfTheDriversIsWrittenBeyondItsEnd)
{
    Array buffers = {};
    ASSERT_EQ(kroRingSetup(session, kCount, buffers, 0, false), KRO_SUCCESS);
    void* created = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &created), KRO_SUCCESS);
    const std::vector<void*> before(buffers, buffers + kCount);
    uint32_t index = 0;
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Use({.height = 40});

    void* withCreated[kCount] = {buffers[0], buffers[1], created};
    EXPECT_EQ(kroRingSetup(session, kCount, withCreated, 0, false), KRO_ERR_BUFFER_TOO_SMALL);
    void* caller = Buffers(1)[0];
    buffers[2] = caller;
    const Form ring = Forms()[0];
    KroBufferListId none = 0;
    ExpectFilled(session, ring, buffers, none);
    for (uint32_t replaced = 0; replaced < 2; ++replaced)
        EXPECT_EQ(std::ranges::count(before, buffers[replaced]), 0) << replaced;
    EXPECT_EQ(buffers[2], caller);

    // Smaller images keep their buffers.
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Use({.height = 10});
    const std::vector<void*> larger(buffers, buffers + kCount);
    ExpectFilled(session, ring, buffers, none);
    EXPECT_EQ(std::vector(buffers, buffers + kCount), larger);
}

// The session's own snap or grab buffer that a caller hands back too small is replaced, as a null one would
// be; any other buffer of the driver's is refused rather than written beyond its end.
TEST_F(DriverBuffers, ASnapOrCopyNeverWritesBeyondTheEndOfABufferOfTheDrivers)
{
    void* snapped = nullptr;
    ASSERT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
    void* created = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &created), KRO_SUCCESS);
    void* grabbed = nullptr;
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    ASSERT_EQ(kroGrab(session, &grabbed, false), KRO_SUCCESS);
    uint32_t index = 0;
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Use({.height = 40});

    void* const smallSnap = snapped;
    ASSERT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
    EXPECT_NE(snapped, smallSnap);
    EXPECT_EQ(PixelsOf(snapped), Image(0));
    EXPECT_EQ(kroSnap(session, &created), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(
        kroSnapArea(session, &created, placement.top, placement.left, placement.height, placement.width, 0),
        KRO_ERR_BUFFER_TOO_SMALL);

    void* const smallGrab = grabbed;
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    ASSERT_EQ(kroGrab(session, &grabbed, false), KRO_SUCCESS);
    EXPECT_NE(grabbed, smallGrab);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);

    const uint32_t top = placement.top;
    const uint32_t left = placement.left;
    const uint32_t width = placement.width;
    const uint32_t height = placement.height;
    const uint32_t rows = placement.rowPixels;
    const std::pair<const char*, std::function<int32_t()>> copies[] = {
        {"grab", [&] { return kroGrab(session, &created, false); }},
        {"grab area", [&] { return kroGrabArea(session, &created, false, top, left, height, width, rows); }},
        {"copy", [&] { return kroSessionCopyBuffer(session, 0, created, false); }},
        {"copy area",
         [&] { return kroSessionCopyArea(session, 0, 0, 0, height, width, created, rows, false); }},
        {"copy by number",
         [&] {
             return kroSessionCopyBufferByNumber(session, KRO_BUFFER_LATEST, created,
                                                 KRO_OVERWRITE_GET_NEWEST, nullptr, nullptr);
         }},
        {"copy area by number",
         [&] {
             return kroSessionCopyAreaByNumber(session, KRO_BUFFER_LATEST, 0, 0, height, width, created, rows,
                                               KRO_OVERWRITE_GET_NEWEST, nullptr, nullptr);
         }},
    };
    for (const auto& [name, copy] : copies)
        EXPECT_EQ(copy(), KRO_ERR_BUFFER_TOO_SMALL) << name;
    // The part that the buffer holds is copied.
    EXPECT_EQ(kroSessionCopyArea(session, 0, 0, 0, height / 2, width, created, rows, false), KRO_SUCCESS);
}

// A buffer of the session's that a larger one replaces may still be named by a caller, who snaps into it.
TEST_F(DriverBuffers, ASnapOrGrabBufferThatALargerOneReplacesStaysUntilItIsDisposedOf)
{
    const Placement area{.left = 32, .top = 100, .width = 16, .height = 5, .rowPixels = 24};
    const Placement whole = placement;
    int64_t settled = 0;
    for (int round = 0; round < 20; ++round) {
        void* thumbnail = nullptr;
        ASSERT_EQ(
            kroSnapArea(session, &thumbnail, area.top, area.left, area.height, area.width, area.rowPixels),
            KRO_SUCCESS);
        void* full = nullptr;
        ASSERT_EQ(kroSnap(session, &full), KRO_SUCCESS);
        ASSERT_EQ(
            kroSnapArea(session, &thumbnail, area.top, area.left, area.height, area.width, area.rowPixels),
            KRO_SUCCESS);
        placement = area;
        EXPECT_EQ(PixelsOf(thumbnail), Image(0));
        placement = whole;

        void* grabbedArea = nullptr;
        ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
        ASSERT_EQ(kroGrabArea(session, &grabbedArea, false, 0, 0, 2, 8, 8), KRO_SUCCESS);
        void* grabbed = nullptr;
        ASSERT_EQ(kroGrab(session, &grabbed, false), KRO_SUCCESS);
        ASSERT_EQ(kroGrabArea(session, &grabbedArea, false, 0, 0, 2, 8, 8), KRO_SUCCESS);
        ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);

        if (round == 0) {
            // The caller gives back what it no longer needs.
            for (void* buffer : {thumbnail, grabbedArea})
                EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
        }
        if (round == 10)
            settled = LiveAllocations();
    }
    EXPECT_EQ(LiveAllocations(), settled);
}

// A list of the caller's own may name a buffer of the driver's, which the image must still fit.
TEST_F(DriverBuffers, AListThatNamesABufferOfTheDriversThatTheImageHasOutgrownIsRefused)
{
    void* created = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &created), KRO_SUCCESS);
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, created), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    for (const uint32_t height : {40u, 20u}) {
        SCOPED_TRACE(height);
        Use({.height = height});
        uint32_t size = 0;
        ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size), KRO_SUCCESS);
        const bool fits = height == 20;
        EXPECT_EQ(kroSessionConfigure(session, list), fits ? KRO_SUCCESS : KRO_ERR_BUFFER_TOO_SMALL);
        EXPECT_EQ(kroSessionAcquire(session, false, nullptr) == KRO_SUCCESS, fits);
    }
    EXPECT_EQ(PixelsOf(created), Image(0));
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
}

/// One loop of a caller's that follows the rules: what it repeats, and how many rounds make one cycle of it.
struct Loop {
    const char* name;
    std::function<void(int round)> round;
    int cycle = 1;
    /// Whether the image grows with every round. Its buffers then grow too, but they are not kept: a buffer
    /// that has been outgrown is reused for the same size again, never one more for each round.
    bool grows = false;
};

/// Live allocations are compared at rounds alike, once the loop has settled.
void ExpectFlat(const Loop& loop)
{
    SCOPED_TRACE(loop.name);
    int64_t settled = 0;
    const int first = 4 * loop.cycle;
    for (int round = 0; round <= 3 * first; ++round) {
        ASSERT_NO_FATAL_FAILURE(loop.round(round));
        if (round == first)
            settled = LiveAllocations();
    }
    if (loop.grows)
        EXPECT_LT(LiveAllocations() - settled, 2 * first);
    else
        EXPECT_EQ(LiveAllocations(), settled);
}

// Under the rule before, each of these kept the buffers of every round until the session closed, or for ever.
TEST_F(DriverBuffers, ASetUpsBuffersGoWithItsListHoweverTheListGoes)
{
    constexpr uint32_t kRing = 4;
    Array kept = {};
    void* ring[kRing] = {};
    const Loop loops[] = {
        {"open, ring on nulls, start, close without freeing",
         [&](int) {
             void* buffers[kRing] = {};
             ASSERT_EQ(kroRingSetup(session, kRing, buffers, 0, true), KRO_SUCCESS);
             ASSERT_EQ(kroClose(interfaceId, false), KRO_SUCCESS);
             ASSERT_NO_FATAL_FAILURE(Open());
             Use({});
         }},
        {"ring on nulls, close with freeing",
         [&](int) {
             void* buffers[kRing] = {};
             ASSERT_EQ(kroRingSetup(session, kRing, buffers, 0, false), KRO_SUCCESS);
             ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
             ASSERT_NO_FATAL_FAILURE(Open());
             Use({});
         }},
        {"abort, rows wider, ring with the entries kept",
         [&](int round) {
             ASSERT_EQ(kroRingSetup(session, kRing, ring, 0, true), KRO_SUCCESS);
             uint32_t index = 0;
             ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
             Set(KRO_ATTR_ROWPIXELS, 64 + 64 * round);
         },
         10, true},
        {"snap areas into null, rows wider by 8",
         [&](int round) {
             void* snapped = nullptr;
             ASSERT_EQ(kroSnapArea(session, &snapped, placement.top, placement.left, placement.height,
                                   placement.width, 64 + 8 * round),
                       KRO_SUCCESS);
         },
         10, true},
        {"grab areas into the grab buffer, rows wider by 8",
         [&](int round) {
             void* grabbed = nullptr;
             ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
             ASSERT_EQ(kroGrabArea(session, &grabbed, false, 0, 0, placement.height, placement.width,
                                   64 + 8 * round),
                       KRO_SUCCESS);
             ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
         },
         10, true},
        {"sequence into a caller's list disposed of with its buffers",
         [&](int) {
             static constexpr uint32_t kSkips[kCount] = {};
             KroBufferListId list = 0;
             ASSERT_EQ(kroCreateBufList(kCount, &list), KRO_SUCCESS);
             Array buffers = {};
             ASSERT_EQ(kroSequenceSetup_dotNET(session, kCount, buffers, kSkips, true, false, list),
                       KRO_SUCCESS);
             ASSERT_EQ(kroDisposeBufList(list, true), KRO_SUCCESS);
             void* own = nullptr;
             ASSERT_EQ(kroSnap(session, &own), KRO_SUCCESS);
         }},
        {"ring, entries kept, nulled now and then",
         [&](int round) {
             kept[round % kCount] = round % 2 ? kept[round % kCount] : nullptr;
             ASSERT_EQ(kroRingSetup(session, kCount, kept, 0, round % 3 == 0), KRO_SUCCESS);
             uint32_t index = 0;
             ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
         },
         6},
    };
    for (const Loop& loop : loops)
        ExpectFlat(loop);
}

// Before, y was given x's buffers; disposing of them through x freed what the engine then wrote. An address
// copied from x's entry into y's still belongs to x's entry: y's entry gets a buffer of its own.
TEST_F(DriverBuffers, AnArrayIsNeverGivenTheBuffersOfAnother)
{
    const struct {
        const char* name;
        bool copiesX;
        bool disposeThroughX;
    } starts[] = {
        {"fresh", false, false},
        {"fresh, x disposed of", false, true},
        {"with x's first entry", true, false},
    };
    for (const Form& form : Forms()) {
        for (const auto& [name, copiesX, disposeThroughX] : starts) {
            SCOPED_TRACE(std::string(form.name) + ", y " + name);
            KroBufferListId list = MakeList(form);
            Array x = {};
            ASSERT_EQ(form.prepare(session, x, list), KRO_SUCCESS);
            EXPECT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
            Array y = {copiesX ? x[0] : nullptr};
            if (list != 0) {
                EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
                list = MakeList(form);
            }
            ASSERT_EQ(form.prepare(session, y, list), KRO_SUCCESS);
            for (void* address : x)
                EXPECT_EQ(std::ranges::count(y, address), 0);
            if (disposeThroughX) {
                // x's list has gone, and its buffers with it.
                for (void* address : x)
                    EXPECT_EQ(kroDisposeBuffer(address), KRO_ERR_UNKNOWN_BUFFER);
            }
            Set(KRO_ATTR_FRAMEWAIT_MSEC, 4000);
            ExpectFilled(session, form, y, list);
            // x's entries stand for nulls again, and x gets buffers that y does not hold.
            ExpectFilled(session, form, x, list);
            for (void* address : x)
                EXPECT_EQ(std::ranges::count(y, address), 0);
            if (list != 0) {
                EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
            }
        }
    }
}

// A vacant range is handed back to the entry that it was written into, and to no copy of that entry.
TEST_F(DriverBuffers, AVacantRangeComesBackOnlyToTheEntryThatItWasWrittenInto)
{
    Array x = {};
    ASSERT_EQ(kroRingSetup(session, kCount, x, 0, false), KRO_SUCCESS);
    uint32_t index = 0;
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Array y = {x[0]};
    ASSERT_EQ(kroRingSetup(session, kCount, y, 0, false), KRO_SUCCESS);
    for (void* address : x)
        EXPECT_EQ(std::ranges::count(y, address), 0) << "well within the bound, y needs none of x's ranges";
    ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    Array before = {};
    std::ranges::copy(x, before);
    ASSERT_EQ(kroRingSetup(session, kCount, x, 0, false), KRO_SUCCESS);
    EXPECT_TRUE(std::ranges::equal(x, before)) << "each entry of x gets its own range back";
}

// Before, such an address named memory that the driver kept for ever, or had freed; now it is no one's.
TEST_F(DriverBuffers, AnAddressThatTheDriverFreedStandsForTheNullPointerThatItReplaced)
{
    Array buffers = {};
    ASSERT_EQ(kroRingSetup(session, kCount, buffers, 0, false), KRO_SUCCESS);
    void* snapped = nullptr;
    ASSERT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
    void* const freed = buffers[0];

    void* target = freed;
    ASSERT_EQ(kroSnap(session, &target), KRO_SUCCESS);
    EXPECT_EQ(target, snapped);
    EXPECT_EQ(kroSessionCopyBuffer(session, 0, freed, false), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroSessionCopyArea(session, 0, 0, 0, 2, 8, freed, 8, false), KRO_ERR_INVALID_ARGUMENT);
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    uint32_t size = 0;
    ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, freed), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    EXPECT_EQ(kroSessionConfigure(session, list), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);

    void* grabbed = freed;
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    ASSERT_EQ(kroGrab(session, &grabbed, false), KRO_SUCCESS);
    EXPECT_NE(grabbed, freed);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    // And a set-up gives the entry a buffer again, here the very one that it had.
    ExpectFilled(session, Forms()[0], buffers, list = 0);
    EXPECT_EQ(buffers[0], freed);
}

// An array that the caller made read-only, or shares with another thread, is left alone where it is kept.
TEST_F(DriverBuffers, ASetUpWritesBackOnlyTheEntriesThatItFills)
{
    const long page = sysconf(_SC_PAGESIZE);
    void* const mapped = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* const entries = static_cast<void**>(mapped);
    const std::vector<void*> own = Buffers(kCount);
    std::ranges::copy(own, entries);
    ASSERT_EQ(mprotect(mapped, page, PROT_READ), 0);
    const Form ring = Forms()[0];
    KroBufferListId none = 0;
    ExpectFilled(session, ring, entries, none);
    EXPECT_EQ(std::vector(entries, entries + kCount), own);
    EXPECT_EQ(munmap(mapped, page), 0);
}

// The header invites the caller to hand an array back to every later set-up. Before, x[0]'s range, vacant
// since the abort, went to the next buffer that the session made past its bound, and the ring that was given
// x again kept that buffer as one that holds the image, and overwrote it.
TEST_F(DriverBuffers, AnArrayHandedBackIsNeverGivenABufferThatTookTheRangeOfOneOfItsEntries)
{
    const std::pair<const char*, std::function<void*()>> sources[] = {
        {"created",
         [&] {
             void* created = nullptr;
             EXPECT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &created), KRO_SUCCESS);
             return created;
         }},
        {"snapped",
         [&] {
             void* snapped = nullptr;
             EXPECT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
             return snapped;
         }},
    };
    constexpr uint32_t kRing = 4;
    for (const auto& [name, make] : sources) {
        SCOPED_TRACE(name);
        // A session of its own, which has held nothing before.
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(Open());
        Use({});
        void* x[kRing] = {};
        void* y[kRing] = {};
        uint32_t index = 0;
        for (void** array : {x, y}) {
            ASSERT_EQ(kroRingSetup(session, kRing, array, 0, false), KRO_SUCCESS);
            ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
        }
        void* const mine = make();
        ASSERT_NE(mine, nullptr);
        uint32_t size = 0;
        ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
        std::memset(mine, kGuard, size);

        static constexpr uint32_t kSkips[kRing] = {};
        ASSERT_EQ(kroSequenceSetup(session, kRing, x, kSkips, true, false), KRO_SUCCESS);
        EXPECT_EQ(std::ranges::count(x, mine), 0);
        for (uint32_t entry = 0; entry < kRing; ++entry)
            EXPECT_EQ(PixelsOf(x[entry]), Image(entry)) << entry;
        const auto* const bytes = static_cast<const uint8_t*>(mine);
        EXPECT_EQ(std::count(bytes, bytes + size, kGuard), static_cast<std::ptrdiff_t>(size))
            << "the set-up wrote the caller's buffer";
        ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    }
}

// A buffer of no session keeps its address as a session's does, until the module stops. Before, its memory
// went straight back to the heap: a second disposal freed the next buffer that was given the address, and a
// copy, a snap, a set-up or a list wrote into the freed block.
TEST_F(DriverBuffers, ABufferOfNoSessionStandsForNullOnceItIsFreed)
{
    // A peak that keeps what follows within twice it, where no freed range serves again.
    void* large = nullptr;
    ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, 1 << 20, &large), KRO_SUCCESS);
    for (const uint32_t size : {4096u, 60'000u}) {
        void* first = nullptr;
        ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &first), KRO_SUCCESS);
        ASSERT_EQ(kroDisposeBuffer(first), KRO_SUCCESS);
        void* next = nullptr;
        ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &next), KRO_SUCCESS);
        EXPECT_EQ(kroDisposeBuffer(first), KRO_ERR_UNKNOWN_BUFFER) << size;
        EXPECT_EQ(kroDisposeBuffer(next), KRO_SUCCESS) << size;
    }

    uint32_t size = 0;
    ASSERT_EQ(kroSessionGetBufferSize(session, &size), KRO_SUCCESS);
    void* freed = nullptr;
    ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &freed), KRO_SUCCESS);
    ASSERT_EQ(kroDisposeBuffer(freed), KRO_SUCCESS);
    void* snapped = freed;
    ASSERT_EQ(kroSnap(session, &snapped), KRO_SUCCESS);
    EXPECT_NE(snapped, freed);
    EXPECT_EQ(kroSessionCopyBuffer(session, 0, freed, false), KRO_ERR_INVALID_ARGUMENT);
    Array entries = {freed};
    ASSERT_EQ(kroRingSetup(session, kCount, entries, 0, false), KRO_SUCCESS);
    EXPECT_NE(entries[0], freed);
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, freed), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
    EXPECT_EQ(kroSessionConfigure(session, list), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(large), KRO_SUCCESS);
}

// The end of a list frees only the buffer that its element named when the element was set. Before, a later
// buffer that took the range went with the list.
TEST_F(DriverBuffers, AListsEndLeavesALaterBufferAtTheAddressThatItWasToFree)
{
    void* earlier = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &earlier), KRO_SUCCESS);
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, earlier), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_FREE_ADDRESS, earlier), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_DRIVER_FREES, 1), KRO_SUCCESS);
    ASSERT_EQ(kroDisposeBuffer(earlier), KRO_SUCCESS);
    ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, nullptr), KRO_SUCCESS);
    // Past twice the session's peak, the oldest vacant range serves again.
    void* between = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &between), KRO_SUCCESS);
    ASSERT_EQ(kroDisposeBuffer(between), KRO_SUCCESS);
    void* later = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &later), KRO_SUCCESS);
    ASSERT_EQ(later, earlier);

    EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(later), KRO_SUCCESS);
}

class TwoDriverBuffers : public DriverBuffers {
protected:
    TwoDriverBuffers() { options.cameras = 2; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DriverBuffers::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenSecondCamera(otherInterface, other));
    }

    KroInterfaceId otherInterface = 0;
    KroSessionId other = 0;
};

// Each camera keeps the buffers that it was set up with while its list names them, also once the camera that
// made them is closed.
TEST_F(TwoDriverBuffers, CamerasThatSwapTheirArraysBothFillThem)
{
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        KroBufferListId lists[2] = {MakeList(form), MakeList(form)};
        Array mine = {};
        Array theirs = {};
        ASSERT_EQ(form.prepare(session, mine, lists[0]), KRO_SUCCESS);
        ASSERT_EQ(form.prepare(other, theirs, lists[1]), KRO_SUCCESS);
        for (int round = 0; round < 3; ++round) {
            ExpectFilled(session, form, round % 2 ? mine : theirs, lists[0]);
            ExpectFilled(other, form, round % 2 ? theirs : mine, lists[1]);
            EXPECT_EQ(kroSetAttribute2(other, KRO_ATTR_FRAMEWAIT_MSEC, 4000 + round), KRO_SUCCESS);
        }

        // The other camera keeps the buffers that its list names, whichever camera made them; the first
        // camera's array went with its close.
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(kroSetAttribute2(other, KRO_ATTR_FRAMEWAIT_MSEC, 4000 + round), KRO_SUCCESS);
            ExpectFilled(other, form, mine, lists[1]);
        }
        ExpectDisposable(mine);
    }
}

// The natural loop: set up, change a setting, set up again; now and then new buffers, or a snap between.
TEST_F(DriverBuffers, RoundsOfSetUpsAndSettingsUseNoMoreMemory)
{
    for (const Form& form : Forms()) {
        SCOPED_TRACE(form.name);
        const KroBufferListId list = MakeList(form);
        Array buffers = {};
        // Taken at rounds alike: the same acquisition, the same entries nulled, and no snap.
        int64_t settled = 0;
        for (int round = 0; round <= 450; ++round) {
            if (round % 5 == 0)
                buffers[round % kCount] = nullptr;
            if (round % 7 == 0) {
                void* own = nullptr;
                ASSERT_EQ(kroSnap(session, &own), KRO_SUCCESS);
            }
            ASSERT_EQ((round % 50 ? form.prepare : form.acquire)(session, buffers, list), KRO_SUCCESS);
            Set(KRO_ATTR_FRAMEWAIT_MSEC, 4000 + round % 2);
            if (round == 150)
                settled = LiveAllocations();
        }
        EXPECT_EQ(LiveAllocations(), settled);
        if (list != 0) {
            EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
        }
    }
}

// Each camera sets up a fresh array of nulls and then the other's; before, every round kept the buffers of
// both.
TEST_F(TwoDriverBuffers, CamerasThatSwapFreshArraysUseNoMoreMemory)
{
    ExpectFlat({"fresh arrays of nulls, then the other's", [&](int) {
                    Array mine = {};
                    Array theirs = {};
                    ASSERT_EQ(kroRingSetup(session, kCount, mine, 0, false), KRO_SUCCESS);
                    ASSERT_EQ(kroRingSetup(other, kCount, theirs, 0, false), KRO_SUCCESS);
                    ASSERT_EQ(kroRingSetup(session, kCount, theirs, 0, false), KRO_SUCCESS);
                    ASSERT_EQ(kroRingSetup(other, kCount, mine, 0, false), KRO_SUCCESS);
                }});
}

// A freed address stands for null until a new buffer of the session's would take what the session keeps
// beyond twice the most that it has held at once: so a second fresh array of a size never shares an address
// with the first, and a third takes the first's ranges rather than fresh memory. Before, one earlier ring of
// 8, or three arrays of 4, already gave a fresh array an earlier one's addresses.
TEST_F(DriverBuffers, AFreedAddressNamesABufferOfTheSessionAgainOnlyPastTwiceItsPeak)
{
    for (const uint32_t count : {8u, 4u}) {
        SCOPED_TRACE(count);
        // A session of its own, which has held nothing before.
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(Open());
        Use({});
        std::vector<void*> arrays[3];
        for (std::vector<void*>& array : arrays) {
            array.assign(count, nullptr);
            ASSERT_EQ(kroRingSetup(session, count, array.data(), 0, false), KRO_SUCCESS);
        }
        // The last holds images, so that a copy goes as far as its destination.
        const std::vector<uint32_t> skips(count);
        ASSERT_EQ(kroSequenceSetup(session, count, arrays[2].data(), skips.data(), true, false), KRO_SUCCESS);
        const auto shared = [](const std::vector<void*>& one, const std::vector<void*>& other) {
            return std::ranges::count_if(one,
                                         [&](void* address) { return std::ranges::count(other, address); });
        };
        EXPECT_EQ(shared(arrays[1], arrays[0]), 0);
        EXPECT_EQ(shared(arrays[2], arrays[1]), 0);
        EXPECT_EQ(shared(arrays[2], arrays[0]), count);
        // The second array's addresses, which nothing has taken again, stand for null.
        for (void* stale : arrays[1]) {
            EXPECT_EQ(kroSessionCopyBuffer(session, 0, stale, false), KRO_ERR_INVALID_ARGUMENT);
            EXPECT_EQ(kroDisposeBuffer(stale), KRO_ERR_UNKNOWN_BUFFER);
        }
        uint32_t index = 0;
        ASSERT_EQ(kroSessionAbort(session, &index), KRO_SUCCESS);
    }
}

// Before, the grab set-up was given the disposed buffer's address, and a copy or a disposal through it
// reached the grab's buffer.
TEST_F(DriverBuffers, AGrabSetUpIsNotGivenTheAddressOfABufferDisposedOfBeforeIt)
{
    void* created = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &created), KRO_SUCCESS);
    ASSERT_EQ(kroDisposeBuffer(created), KRO_SUCCESS);
    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    ASSERT_EQ(kroSessionWaitBuffer(session, 0, 5000), KRO_SUCCESS);
    uint32_t list = 0;
    ASSERT_EQ(kroGetAttribute(session, KRO_ATTR_CURRENT_BUFLIST, &list), KRO_SUCCESS);
    uint32_t count = 0;
    ASSERT_EQ(kroGetAttribute(session, KRO_ATTR_NUM_BUFFERS, &count), KRO_SUCCESS);
    for (uint32_t element = 0; element < count; ++element) {
        void* address = nullptr;
        ASSERT_EQ(kroGetBufferElement(list, element, KRO_ITEM_ADDRESS, &address), KRO_SUCCESS);
        EXPECT_NE(address, created) << element;
    }
    EXPECT_EQ(kroSessionCopyBuffer(session, 0, created, false), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroDisposeBuffer(created), KRO_ERR_UNKNOWN_BUFFER);
}

// What a session reserves stays within a few times the most that it holds at once, however many sizes it
// goes through, and stops growing once it has been through them; before, ringing through 16 sizes kept 22
// times the peak.
TEST_F(DriverBuffers, ASessionThatRingsThroughManySizesReservesAFewTimesItsPeak)
{
    BufferManager& manager = *BufferManager::Instance();
    uint64_t afterFirstRound = 0;
    for (int round = 0; round < 4; ++round) {
        for (uint32_t height = 4; height <= 480; height = height * 5 / 4 + 1) {
            Use({.left = 0, .top = 0, .width = 640, .height = height, .rowPixels = 640});
            void* buffers[4] = {};
            ASSERT_EQ(kroRingSetup(session, 4, buffers, 0, false), KRO_SUCCESS);
            const BufferManager::Reservation kept = manager.ReservationOf(interfaceId);
            ASSERT_GT(kept.peak, 0u);
            EXPECT_LE(kept.held + kept.vacant, 4 * kept.peak) << round << ", " << height;
        }
        const BufferManager::Reservation kept = manager.ReservationOf(interfaceId);
        if (round == 0)
            afterFirstRound = kept.held + kept.vacant;
        EXPECT_EQ(kept.held + kept.vacant, afterFirstRound) << round;
    }
}

// A set-up's buffer belongs to the lists that name it: a list of the caller's disposed of with its buffers
// while the session still uses it leaves those that the next set-up keeps to the new list. Before, the old
// list freed them as the session let go of it, and the new list was refused.
TEST_F(DriverBuffers, AListDisposedOfWithItsBuffersLeavesThoseThatTheNextSetUpKeeps)
{
    for (const bool nextIsDotNet : {true, false}) {
        SCOPED_TRACE(nextIsDotNet ? "_dotNET" : "plain");
        Array buffers = {};
        KroBufferListId first = 0;
        ASSERT_EQ(kroCreateBufList(kCount, &first), KRO_SUCCESS);
        ASSERT_EQ(kroRingSetup_dotNET(session, kCount, buffers, 0, false, first), KRO_SUCCESS);
        ASSERT_EQ(kroDisposeBufList(first, true), KRO_SUCCESS);
        const std::vector<void*> made(buffers, buffers + kCount);
        KroBufferListId second = 0;
        if (nextIsDotNet) {
            ASSERT_EQ(kroCreateBufList(kCount, &second), KRO_SUCCESS);
        }
        ExpectFilled(session, Forms()[nextIsDotNet ? 2 : 0], buffers, second);
        EXPECT_EQ(std::vector(buffers, buffers + kCount), made);
        if (second != 0) {
            EXPECT_EQ(kroDisposeBufList(second, false), KRO_SUCCESS);
        }
    }
}

// A list element stands for what its address named when it was set. Before, the element set to x[0] after x
// had gone was accepted once x[0]'s range served camera 1's next ring, whose images camera 2's engine then
// overwrote; and once camera 1 had closed, the engine wrote memory that had gone back to the heap.
TEST_F(TwoDriverBuffers, AListElementSetToAFreedAddressIsRefusedWhereverItsRangeGoes)
{
    for (const bool closeTheMaker : {false, true}) {
        SCOPED_TRACE(closeTheMaker ? "camera 1 closed" : "camera 1 rings on");
        ASSERT_NO_FATAL_FAILURE(SetUp());
        Array x = {};
        Array y0 = {};
        ASSERT_EQ(kroRingSetup(session, kCount, x, 0, false), KRO_SUCCESS);
        ASSERT_EQ(kroRingSetup(session, kCount, y0, 0, false), KRO_SUCCESS);
        KroBufferListId list = 0;
        uint32_t size = 0;
        ASSERT_EQ(kroSessionGetBufferSize(other, &size), KRO_SUCCESS);
        ASSERT_EQ(kroCreateBufList(1, &list), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_ADDRESS, x[0]), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_BUFFER_SIZE, size), KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, 0, KRO_ITEM_COMMAND, KRO_COMMAND_STOP), KRO_SUCCESS);
        if (closeTheMaker) {
            ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        } else {
            Array y1 = {};
            ASSERT_EQ(kroRingSetup(session, kCount, y1, 0, true), KRO_SUCCESS);
            EXPECT_EQ(std::ranges::count(y1, x[0]), 1) << "past the bound, the oldest range serves again";
        }
        EXPECT_EQ(kroSessionConfigure(other, list), KRO_ERR_INVALID_ARGUMENT);
        EXPECT_NE(kroSessionAcquire(other, false, nullptr), KRO_SUCCESS);
        EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    }
}

} // namespace
} // namespace zkvora::test
