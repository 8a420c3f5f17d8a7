#include "User/Buffer/BufferListContainer.h"
#include "support/BoardDouble.h"
#include "support/OpenedUnit.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>

namespace zkvora::test {
namespace {

class Buffers : public OpenedUnit {
protected:
    static BufferManager& Manager() { return *BufferManager::Instance(); }

    uintptr_t Ensure(uint32_t size, GrabSnapBuffer which = GrabSnapBuffer::Snap)
    {
        return Manager().EnsureGrabSnapBuffer(size, which, Unit(), status).address;
    }

    /// Starts a ring over the unit's snap buffer.
    uintptr_t RunOnSnapBuffer()
    {
        Unit().Configure(nullptr, false, status);
        const uint32_t size = Unit().CalcImageGeometry(status);
        const uintptr_t buffer = Ensure(size);
        const BufferListRef list = FindBufferList(CreateBufferList(1, status));
        list->SetBufferSize(size, status);
        list->SetElement(0, BufferKey::Address, buffer, status);
        list->SetElement(0, BufferKey::Command, BufferData::kCommandLoop, status);
        Unit().Configure(list, true, status);
        Unit().ChangeExecutionState(ExecutionState::Running, status);
        return buffer;
    }

    void AwaitFrame()
    {
        BufferNumber next = BufferNumber::Next();
        Unit().WaitForBuffer(next, 30'000, true, status);
    }

    Status status = 0;
};

TEST_F(Buffers, AreAlignedAndFreedOnceByAddressOrByOwner)
{
    const uintptr_t unowned = Manager().Allocate(100, false, nullptr, status);
    const uintptr_t owned = Manager().Allocate(100, false, &Unit(), status);
    OverrideAttribute(Unit(), KRO_ATTR_PCIE_CONTIGUOUS_ALLOCATION, 1);
    const uintptr_t physical = Manager().Allocate(100, false, &Unit(), status);
    ASSERT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ((unowned | owned | physical) % 64, 0u);

    EXPECT_TRUE(FreeAcqUnitBuffers(Unit().GetInterfaceId()));
    EXPECT_FALSE(FreeAcqUnitBuffers(Unit().GetInterfaceId()) || FreeBuffer(owned) || FreeBuffer(physical));
    EXPECT_FALSE(FreeBuffer(unowned + 1));
    EXPECT_TRUE(FreeBuffer(unowned));
    EXPECT_FALSE(FreeBuffer(unowned));
    EXPECT_TRUE(FreeBuffer(Manager().Allocate(100, true, &Unit(), status)));
}

TEST_F(Buffers, TheSnapAndGrabBuffersOnlyGrowAndAreForgottenWhenFreed)
{
    const uintptr_t grab = Ensure(50, GrabSnapBuffer::Grab);
    const uintptr_t small = Ensure(100);
    EXPECT_EQ(Ensure(100), small);

    // The one replaced goes at once.
    const uintptr_t large = Ensure(101);
    EXPECT_EQ(Get<tUPtr>(KRO_ATTR_SNAP_BUFFER), large);
    EXPECT_FALSE(FreeBuffer(small));
    EXPECT_EQ(Get<tUPtr>(KRO_ATTR_SNAP_BUFFER), large);
    EXPECT_EQ(Get(KRO_ATTR_SNAP_BUFFER_SIZE), 101u);

    EXPECT_TRUE(FreeBuffer(large));
    EXPECT_EQ(Get<tUPtr>(KRO_ATTR_SNAP_BUFFER), 0u);
    EXPECT_EQ(Get(KRO_ATTR_SNAP_BUFFER_SIZE), 0u);
    EXPECT_EQ(Get<tUPtr>(KRO_ATTR_GRAB_BUFFER), grab);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Buffers, MemoryThatTheHardwareWritesOutlivesItsDisposal)
{
    const uintptr_t buffer = RunOnSnapBuffer();
    EXPECT_TRUE(FreeBuffer(buffer));
    sim::Camera().Step();
    ASSERT_EQ(Manager().StateOf(buffer + 8), BufferManager::State::Freed);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(buffer)[5], sim::RampPixel(5, 0, 0));

    EXPECT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);
    EXPECT_EQ(Manager().StateOf(buffer + 8), BufferManager::State::Vacant);
}

// A list may name a buffer of another list's, which keeps its memory when that one frees it; but a freed
// buffer's address stands for null from then on, so nothing can come to hold it afresh.
TEST_F(Buffers, AFreedBufferKeepsItsMemoryWhileHeldButCannotBeHeldAgain)
{
    const std::function<bool(uintptr_t)> frees[] = {
        [](uintptr_t buffer) { return FreeBuffer(buffer); },
        [&](uintptr_t) { return FreeAcqUnitBuffers(Unit().GetInterfaceId()); },
    };
    for (const auto& free : frees) {
        const uintptr_t buffer = Manager().Allocate(4096, false, &Unit(), status);
        BufferManager::Hold first = Manager().HoldLive(buffer + 8);
        BufferManager::Hold second = Manager().HoldLive(buffer + 4095);
        EXPECT_EQ(first.GetAddress(), buffer);
        EXPECT_EQ(second.GetAddress(), buffer);
        EXPECT_FALSE(Manager().HoldLive(buffer + 4096));
        EXPECT_TRUE(free(buffer));
        EXPECT_FALSE(FreeBuffer(buffer));

        EXPECT_FALSE(Manager().HoldLive(buffer));
        EXPECT_EQ(Manager().Examine(buffer, 1), BufferManager::Room::Freed);
        first = {};
        EXPECT_EQ(Manager().StateOf(buffer), BufferManager::State::Freed);
        second = {};
        EXPECT_EQ(Manager().StateOf(buffer), BufferManager::State::Vacant);
    }
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(Buffers, DisposalRacesAnAcquisitionSafely)
{
    sim::Camera().SetPacing(sim::Pacing::Off);
    std::atomic<uintptr_t> victim = 0;
    std::jthread disposer([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            Status own = 0;
            const BufferListRef list = FindBufferList(CreateBufferList(1, own));
            list->SetElement(0, BufferKey::Address, victim, own);
            list->Dispose(true);
        }
    });

    // A list that names the buffer once it has gone is refused, as for a null one.
    for (int round = 0; round < 30; ++round) {
        status = 0;
        victim = RunOnSnapBuffer();
        AwaitFrame();
        Unit().ChangeExecutionState(ExecutionState::Initialized, status);
        EXPECT_TRUE(status == KRO_SUCCESS || status == KRO_ERR_INVALID_ARGUMENT) << std::hex << status;
    }
    disposer.request_stop();
    WithoutBoard([&] { disposer.join(); });
}

// Before, freeing a unit's snap buffer took that unit's board to clear its attributes; two cameras whose
// lists named each other's buffers then each held their own board and waited for the other's.
TEST_F(Buffers, FreeingTakesNoBoard)
{
    const uintptr_t snap = Ensure(100);
    // The fixture holds the unit's board all along.
    std::future<bool> freed = std::async(std::launch::async, [&] { return FreeBuffer(snap); });
    const bool waited = freed.wait_for(std::chrono::seconds(10)) != std::future_status::ready;
    if (waited)
        WithoutBoard([&] { freed.wait(); });
    EXPECT_FALSE(waited) << "the free waited for the owner's board";
    EXPECT_TRUE(freed.get());
    EXPECT_EQ(Get<tUPtr>(KRO_ATTR_SNAP_BUFFER), 0u);
    EXPECT_EQ(Get(KRO_ATTR_SNAP_BUFFER_SIZE), 0u);
    EXPECT_NE(Ensure(100), 0u);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// A size attribute that claims more than its buffer holds is not believed.
TEST_F(Buffers, AStandingBufferIsKeptOnlyWhereItHoldsTheImage)
{
    const uintptr_t small = Ensure(100);
    Unit().SetAttributeValue<uint32_t>(KRO_ATTR_SNAP_BUFFER_SIZE, 5000, status);
    const uintptr_t large = Ensure(5000);
    EXPECT_NE(large, small);
    EXPECT_EQ(Manager().Examine(large, 5000), BufferManager::Room::Fits);
    EXPECT_EQ(Manager().Examine(small, 1), BufferManager::Room::Freed);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// The end of a list frees what its elements named when they were set. Before, it freed by address, and so a
// later buffer of the session's in the same range: one that an element set to a freed address came to name,
// or one that took the range of a free address whose buffer had gone since.
TEST_F(Buffers, AListsEndFreesOnlyTheBuffersThatItsElementsNamedWhenSet)
{
    struct Case {
        const char* name;
        bool disposeWithBuffers;
        std::function<void(BufferList&, uintptr_t)> nameThenLetGo;
    };
    const Case cases[] = {
        {"an element set to a freed address", true,
         [&](BufferList& list, uintptr_t buffer) {
             EXPECT_TRUE(FreeBuffer(buffer));
             list.SetElement(0, BufferKey::Address, buffer, status);
         }},
        {"a free address whose buffer went", false,
         [&](BufferList& list, uintptr_t buffer) {
             list.SetElement(0, BufferKey::Address, buffer, status);
             list.SetElement(0, BufferKey::FreeAddress, buffer, status);
             list.SetElement(0, BufferKey::DriverFrees, 1, status);
             EXPECT_TRUE(FreeBuffer(buffer));
             list.SetElement(0, BufferKey::Address, 0, status);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_NO_FATAL_FAILURE(Close());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        BufferListRef list = FindBufferList(CreateBufferList(1, status));
        const uintptr_t first = Manager().Allocate(4096, false, &Unit(), status);
        test.nameThenLetGo(*list, first);
        EXPECT_EQ(Manager().StateOf(first), BufferManager::State::Vacant);
        // Past twice the session's peak, the oldest vacant range serves again.
        EXPECT_TRUE(FreeBuffer(Manager().Allocate(4096, false, &Unit(), status)));
        const uintptr_t later = Manager().Allocate(4096, false, &Unit(), status);
        ASSERT_EQ(later, first);

        list->Dispose(test.disposeWithBuffers);
        list = nullptr;
        EXPECT_EQ(Manager().StateOf(later), BufferManager::State::Live);
        EXPECT_TRUE(FreeBuffer(later));
        EXPECT_EQ(status, KRO_SUCCESS);
    }
}

// A set-up keeps an entry's buffer only while something holds it, so the set-up holds it itself until the
// list that it fills does: a disposal of the list that held it meanwhile must not let it go.
TEST_F(Buffers, ASetUpHoldsTheBufferThatItKeepsUntilItsListDoes)
{
    const uint32_t size = Unit().CalcImageGeometry(status);
    uintptr_t entry = 0;
    BufferListRef list = FindBufferList(CreateBufferList(1, status));
    {
        BufferManager::Provided provided = Manager().ProvideSetupBuffer(entry, &entry, size, Unit(), status);
        ASSERT_TRUE(provided.provided);
        entry = provided.address;
        list->SetElement(0, BufferKey::Address, entry, status);
    }
    BufferManager::Provided kept = Manager().ProvideSetupBuffer(entry, &entry, size, Unit(), status);
    ASSERT_EQ(kept.address, entry);
    EXPECT_FALSE(kept.provided);
    list->Dispose(false);
    list = nullptr;
    EXPECT_EQ(Manager().StateOf(entry), BufferManager::State::Live);
    kept = {};
    EXPECT_EQ(Manager().StateOf(entry), BufferManager::State::Vacant);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// What held nothing when it was handed over, such as an element set to memory that was not yet the driver's,
// stands for null once a buffer of the driver's lies there.
TEST_F(Buffers, AnAddressThatHeldNothingWhenHandedOverStandsForNullOverALiveBuffer)
{
    const uintptr_t buffer = Manager().Allocate(4096, false, &Unit(), status);
    Manager().RequireHeldRoom(BufferManager::Hold(), buffer, 1, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
    status = 0;
    Manager().RequireHeldRoom(Manager().HoldLive(buffer), buffer, 4096, status);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// The worst caller holds its whole peak in buffers of one size class, frees them, and goes on so through each
// larger class, with buffers of either kind. Each class of each kind then adds at most the peak: a session
// reserves at most 2 + 2n times its peak, for the n classes up to it.
TEST_F(Buffers, ASessionReservesAtMostTwicePlusThePeakForEachClassAndKind)
{
    constexpr uint32_t kPeak = 64 * 1024;
    // Seven powers of two up to a page, then one and a half and two times each larger power of two.
    std::vector<uint32_t> classes;
    for (uint32_t capacity = 64; capacity <= kPeak; capacity *= 2) {
        if (capacity > 4096)
            classes.push_back(capacity / 4 * 3);
        classes.push_back(capacity);
    }
    ASSERT_EQ(classes.size(), 15u);
    uint64_t most = 0;
    for (const uint32_t capacity : classes) {
        for (const bool setups : {false, true}) {
            std::vector<uintptr_t> entries(kPeak / capacity);
            std::vector<BufferManager::Provided> provided;
            for (uintptr_t& entry : entries) {
                // One byte short of the class, which a size a power of two above a page would overshoot.
                if (setups)
                    provided.push_back(Manager().ProvideSetupBuffer(0, &entry, capacity - 1, Unit(), status));
                else
                    entry = Manager().Allocate(capacity - 1, false, &Unit(), status);
            }
            const BufferManager::Reservation kept = Manager().ReservationOf(Unit().GetInterfaceId());
            most = std::max(most, kept.held + kept.vacant);
            EXPECT_EQ(kept.peak, kPeak);
            // The set-ups' buffers go with their holds.
            if (!setups) {
                for (const uintptr_t entry : entries)
                    EXPECT_TRUE(FreeBuffer(entry));
            }
        }
    }
    EXPECT_LE(most, (2 + 2 * classes.size()) * kPeak);
    EXPECT_EQ(status, KRO_SUCCESS);
}

/// A board that reaches all of memory, whose buffers come from the platform's heap rather than from the
/// kernel half's physical memory.
class HeapBuffers : public OpenedDouble {
protected:
    BoardRef Open(Status& status) override
    {
        ConfigurationInfo info = BoardDouble::FrameGrabberInfo();
        info.largeAddresses = 1;
        return BoardDouble::Open(status, info);
    }

    Status status = 0;
};

// A buffer that goes gives its pages back, which then read as zeros, and its range stays the session's
// until a later buffer of the session takes it.
TEST_F(HeapBuffers, AFreedBufferGivesItsPagesBackAndKeepsItsAddresses)
{
    BufferManager& manager = *BufferManager::Instance();
    constexpr uint32_t kSize = 64 * 1024;
    const auto fill = [&] {
        const uintptr_t address = manager.Allocate(kSize, false, &Unit(), status);
        EXPECT_NE(address, 0u);
        std::memset(reinterpret_cast<void*>(address), 0xAB, kSize);
        return address;
    };
    const uintptr_t first = fill();
    EXPECT_TRUE(FreeBuffer(first));
    EXPECT_EQ(manager.StateOf(first), BufferManager::State::Vacant);
    // Whole pages only: the block's first and last bytes may share a page with the heap's records.
    const auto pageSize = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto* const page = reinterpret_cast<const uint8_t*>((first + 2 * pageSize - 1) & ~(pageSize - 1));
    const auto zeros = static_cast<std::ptrdiff_t>(pageSize);
    EXPECT_EQ(std::count(page, page + pageSize, 0), zeros);

    // Twice the peak is reserved before a vacant range serves again.
    const uintptr_t second = fill();
    EXPECT_NE(second, first);
    EXPECT_TRUE(FreeBuffer(second));
    EXPECT_EQ(manager.Allocate(kSize, false, &Unit(), status), first);
    EXPECT_EQ(std::count(page, page + pageSize, 0), zeros);
    EXPECT_EQ(status, KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
