#include "Shared/MemBlock.h"
#include "Shared/Records/ImageSpec.h"
#include "User/Buffer/BufferListContainer.h"
#include "support/Allocations.h"
#include "support/BoardDouble.h"
#include "support/Eventually.h"

#include <atomic>
#include <functional>
#include <thread>

namespace zkvora::test {
namespace {

constexpr uint32_t kNext = BufferData::kCommandNext;
constexpr uint32_t kLoop = BufferData::kCommandLoop;
constexpr uint32_t kStop = BufferData::kCommandStop;
constexpr uint32_t kNone = BufferData::kCommandInvalid;

class BufferLists : public OpenedDouble {
protected:
    BufferListRef Make(const std::vector<uint32_t>& commands)
    {
        BufferListRef list = FindBufferList(CreateBufferList(static_cast<uint32_t>(commands.size()), status));
        for (uint32_t index = 0; index < commands.size(); ++index)
            list->SetElement(index, BufferKey::Command, commands[index], status);
        return list;
    }

    Status Validate(const BufferListRef& list)
    {
        return StatusOf([&](Status& s) { record = list->Validate(Unit(), s); });
    }

    /// A ring of two: memory of the caller's (`first`), then a buffer of the driver's.
    BufferListRef MakeCallersThenDrivers()
    {
        BufferListRef list = Make({kNext, kLoop});
        list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(&first), status);
        list->SetElement(1, BufferKey::Address,
                         BufferManager::Instance()->Allocate(64, false, nullptr, status), status);
        return list;
    }

    uint64_t first = 0;
    uint64_t second = 0;

    /// What the last Validate handed back.
    ValidatedListRef record;

    Status status = 0;
};

TEST_F(BufferLists, CommandsDecideWhichElementsAreActive)
{
    const struct {
        std::vector<uint32_t> commands;
        std::vector<uint32_t> active;
        bool loops;
        bool hasLoopCommand;
    } cases[] = {
        {{kNext, kNext, kLoop, kNext}, {0, 1, 2}, true, true},
        {{kStop, kLoop}, {0}, false, true},
        {{kNone, kNext, 4, kNext}, {1, 3}, false, false},
        {{kNone}, {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        const BufferListRef list = Make(c.commands);
        ASSERT_EQ(Validate(list), KRO_SUCCESS);
        EXPECT_EQ(list->HasElementWithCommand2(), c.hasLoopCommand);
        EXPECT_EQ(record->HasElementWithCommand2(), c.hasLoopCommand);

        const auto block = MemBlock<BufferData>::Allocate(list->GetNumElements(), status);
        ImageSpec image;
        image.bufferElements = block.Reference();
        std::vector<BufferManager::Hold> held;
        record->CopyToKernelBlock(image, held, status);
        EXPECT_EQ(image.loop, c.loops);
        EXPECT_EQ(image.activeCount, c.active.size());

        for (uint32_t number = 0; number < c.active.size(); ++number) {
            EXPECT_EQ(record->FindElementIndex(number, status), c.active[number]);
            EXPECT_TRUE(block.Elements()[c.active[number]].active);
        }
        EXPECT_EQ(StatusOf([&](Status& s) { record->FindElementIndex(image.activeCount, s); }),
                  KRO_ERR_INVALID_ELEMENT);
    }
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(BufferLists, ValidationNamesWhatIsWrong)
{
    const auto with = [&](BufferKey key, uintptr_t value, uint32_t command = kStop, uint32_t size = 64) {
        const BufferListRef list = Make({command});
        list->SetElement(0, key, value, status);
        list->SetBufferSize(size, status);
        return Validate(list);
    };
    EXPECT_EQ(Validate(Make({})), KRO_ERR_EMPTY_BUFFER_LIST);
    EXPECT_EQ(with(BufferKey::Channel, 1, kNone), KRO_ERR_INVALID_CHANNEL);
    EXPECT_EQ(with(BufferKey::SkipCount, 1), KRO_ERR_INVALID_SKIP_COUNT);
    EXPECT_EQ(with(BufferKey::Address, 0x1004), KRO_ERR_BUFFER_NOT_ALIGNED);
    EXPECT_EQ(with(BufferKey::Address, 0x1004, kNone), KRO_SUCCESS);

    OverrideAttribute(Unit(), KRO_ATTR_COPY_TO_PHYS, 1);
    EXPECT_EQ(with(BufferKey::Address, 0xFFFFFFC0, kStop, 64), KRO_SUCCESS);
    EXPECT_EQ(with(BufferKey::Address, 0xFFFFFFC0, kStop, 65), KRO_ERR_ADDRESS_ABOVE_4GB);

    OverrideAttribute(Unit(), KRO_ATTR_SKIP_ON_EXTRACT, 1);
    EXPECT_EQ(Validate(Make({kLoop})), KRO_ERR_INVALID_BUFFER_LIST);
    const BufferListRef withSpare = Make({kNext, kNext, kLoop});
    EXPECT_EQ(Validate(withSpare), KRO_SUCCESS);
    EXPECT_EQ(record->GetLastIndex(), 2u);

    OverrideAttribute(Unit(), KRO_ATTR_MAX_NUM_BUFFERS, 2);
    EXPECT_EQ(Validate(withSpare), KRO_ERR_TOO_MANY_BUFFERS);
}

TEST_F(BufferLists, ElementsKeepWholeAddressesAndTheSummariesFollowEveryChange)
{
    const BufferListRef list = Make({kLoop, kLoop});
    constexpr uintptr_t kHigh = ~uintptr_t{0x3F};
    for (const BufferKey key : {BufferKey::FreeAddress, BufferKey::Image, BufferKey::Address}) {
        list->SetElement(0, key, kHigh, status);
        EXPECT_EQ(list->GetElement(0, key, status), kHigh);
    }
    EXPECT_EQ(list->GetElement(0, BufferKey{10}, status), kHigh);

    list->SetElement(0, BufferKey::SessionChannel, 3, status);
    EXPECT_EQ(list->GetElement(0, BufferKey::Channel, status), 3u);

    list->SetElement(1, BufferKey::Address, kOnboardPlaceholder, status);
    list->SetElement(1, BufferKey::Command, kNext, status);
    EXPECT_TRUE(list->UsesOnboardPlaceholder() && list->HasElementWithCommand2());
    list->SetElement(1, BufferKey::Address, 0, status);
    list->SetElement(0, BufferKey::Command, kNext, status);
    EXPECT_FALSE(list->UsesOnboardPlaceholder() || list->HasElementWithCommand2());

    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_EQ(StatusOf([&](Status& s) { list->GetElement(2, BufferKey::Spare, s); }),
              KRO_ERR_INVALID_ELEMENT);
    EXPECT_EQ(StatusOf([&](Status& s) { list->SetElement(2, BufferKey::Spare, 0, s); }),
              KRO_ERR_INVALID_ELEMENT);
}

// What writes an element's image takes its address and its hold in one step, so an element that another
// thread has set to null meanwhile is refused there, as a null one is by the export's own check.
TEST_F(BufferLists, AnImageIsHeldForWritingOnlyWhereTheElementNamesOne)
{
    const BufferListRef list = Make({kLoop});
    uintptr_t address = 1;
    EXPECT_EQ(StatusOf([&](Status& s) { list->HoldImage(0, 64, address, s); }), KRO_ERR_INVALID_ARGUMENT);

    std::vector<uint8_t> mine(64);
    list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(mine.data()), status);
    EXPECT_EQ(StatusOf([&](Status& s) { list->HoldImage(0, 64, address, s); }), KRO_SUCCESS);
    EXPECT_EQ(address, reinterpret_cast<uintptr_t>(mine.data()));
}

TEST_F(BufferLists, AChangeIsRefusedWhileRunningAndOtherwiseUnconfiguresTheSession)
{
    ConfigureRing(2);
    const BufferListRef list = Unit().GetBufferList();
    ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
    EXPECT_EQ(list->GetActualHeight(0, status), Get(KRO_ATTR_ROI_HEIGHT));
    EXPECT_EQ(StatusOf([&](Status& s) { list->SetElement(0, BufferKey::Spare, 7, s); }), KRO_ERR_ACQUIRING);
    EXPECT_EQ(list->GetElement(0, BufferKey::Spare, status), 0u);

    // The change takes no board: the session steps down when it is next touched.
    ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
    list->SetElement(0, BufferKey::Spare, 7, status);
    EXPECT_EQ(State(), ExecutionState::Stopped);
    Unit().CatchUpWithList();
    EXPECT_EQ(State(), ExecutionState::Initialized);
    EXPECT_EQ(list->GetElement(0, BufferKey::Spare, status), 7u);
    EXPECT_EQ(StatusOf([&](Status& s) { list->GetActualHeight(0, s); }), KRO_ERR_BUFFER_OVERWRITTEN);
}

// A record is the session's own: neither another session's validation, which rewrites the list's summaries,
// nor a change of an element alters it.
TEST_F(BufferLists, ARecordKeepsWhatItWasValidatedWith)
{
    uint64_t first = 0;
    uint64_t second = 0;
    const BufferListRef list = Make({kNext, kNext, kLoop});
    list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(&first), status);
    ASSERT_EQ(Validate(list), KRO_SUCCESS);
    const ValidatedListRef ring = record;

    OverrideAttribute(Unit(), KRO_ATTR_SKIP_ON_EXTRACT, 1);
    ASSERT_EQ(Validate(list), KRO_SUCCESS);
    const ValidatedListRef withSpare = record;
    list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(&second), status);
    list->SetElement(1, BufferKey::Command, kLoop, status);
    EXPECT_EQ(status, KRO_SUCCESS);

    EXPECT_EQ(ring->GetLastIndex(), 3u);
    EXPECT_FALSE(ring->HasSpare());
    EXPECT_EQ(ring->FindElementIndex(2, status), 2u);
    EXPECT_EQ(ring->GetAddress(0, status), reinterpret_cast<uintptr_t>(&first));
    EXPECT_EQ(withSpare->GetLastIndex(), 2u);
    EXPECT_TRUE(withSpare->HasSpare());
    EXPECT_EQ(withSpare->GetAddress(0, status), reinterpret_cast<uintptr_t>(&first));
    EXPECT_EQ(status, KRO_SUCCESS);
    EXPECT_TRUE(list->ChangedSince(withSpare->GetVersion()));
}

// Each share that a writer or the engine takes keeps the buffer on its own: the element, the record and the
// caller's copy all let go, the buffer is freed, and its memory stays until that share goes.
TEST_F(BufferLists, EachShareKeepsItsBufferOnceAllElseHasLetGo)
{
    BufferManager& manager = *BufferManager::Instance();
    const struct {
        const char* taker;
        std::function<BufferManager::Hold(const BufferList&, const ValidatedList&, Status&)> take;
    } cases[] = {
        {"a clear without a record, from the list",
         [](const BufferList& list, const ValidatedList&, Status& s) {
             uintptr_t address = 0;
             return list.HoldImage(0, 64, address, s);
         }},
        {"a clear from the session's record",
         [](const BufferList&, const ValidatedList& record, Status& s) {
             uintptr_t address = 0;
             return record.HoldImage(0, 64, address, s);
         }},
        {"the engine, given the record",
         [](const BufferList&, const ValidatedList& record, Status& s) {
             const auto block = MemBlock<BufferData>::Allocate(record.GetNumElements(), s);
             ImageSpec image;
             image.bufferElements = block.Reference();
             std::vector<BufferManager::Hold> held;
             record.CopyToKernelBlock(image, held, s);
             return held.empty() ? BufferManager::Hold() : std::move(held.front());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.taker);
        const uintptr_t owned = manager.Allocate(64, false, nullptr, status);
        const BufferListRef list = Make({kLoop});
        list->SetBufferSize(64, status);
        list->SetElement(0, BufferKey::Address, owned, status);
        ASSERT_EQ(Validate(list), KRO_SUCCESS);

        BufferManager::Hold taken = c.take(*list, *record, status);
        ASSERT_EQ(status, KRO_SUCCESS);
        list->SetElement(0, BufferKey::Address, 0, status);
        record = nullptr;
        EXPECT_TRUE(FreeBuffer(owned));
        EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Freed);
        taken = {};
        EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Vacant);
    }
}

// The record keeps the buffer that it names for whoever reads it, whatever the element names since.
TEST_F(BufferLists, TheRecordAloneHoldsWhatTheElementNoLongerNames)
{
    BufferManager& manager = *BufferManager::Instance();
    const uintptr_t owned = manager.Allocate(64, false, nullptr, status);
    const BufferListRef list = Make({kLoop});
    list->SetBufferSize(64, status);
    list->SetElement(0, BufferKey::Address, owned, status);
    ASSERT_EQ(Validate(list), KRO_SUCCESS);
    list->SetElement(0, BufferKey::Address, 0, status);
    EXPECT_TRUE(FreeBuffer(owned));
    EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Freed);
    EXPECT_EQ(record->GetAddress(0, status), owned);
    record = nullptr;
    EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Vacant);
}

// A read of an element's memory waits for nothing, and a change of another thread waits for it: once the
// change returns, the caller may free what the element named. A read whose record is older than a change is
// refused where the element names the caller's memory, which no hold keeps, and goes on in a buffer of the
// driver's, which the record holds.
TEST_F(BufferLists, AChangeWaitsForTheReadsOfOtherThreadsAndOutdatesTheirRecords)
{
    const BufferListRef list = MakeCallersThenDrivers();
    ASSERT_EQ(Validate(list), KRO_SUCCESS);

    BufferList::Reading reading = list->BeginReading(record.get(), 0, status);
    // The reading thread's own change does not wait for itself.
    list->SetElement(0, BufferKey::Spare, 1, status);
    ASSERT_EQ(status, KRO_SUCCESS);
    std::atomic<bool> changed = false;
    std::thread changer([&] {
        Status own = 0;
        list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(&second), own);
        changed = own == KRO_SUCCESS;
    });
    ASSERT_TRUE(Eventually([&] { return list->CountWaitingChanges() == 1; }));
    EXPECT_FALSE(changed);
    EXPECT_EQ(list->GetElement(0, BufferKey::Address, status), reinterpret_cast<uintptr_t>(&first));
    reading = {};
    changer.join();
    EXPECT_TRUE(changed);
    EXPECT_EQ(list->CountWaitingChanges(), 0u);

    EXPECT_EQ(StatusOf([&](Status& s) { reading = list->BeginReading(record.get(), 0, s); }),
              KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(StatusOf([&](Status& s) { reading = list->BeginReading(record.get(), 1, s); }), KRO_SUCCESS);
    EXPECT_EQ(StatusOf([&](Status& s) { reading = list->BeginReading(nullptr, 0, s); }), KRO_SUCCESS);
    EXPECT_EQ(status, KRO_SUCCESS);
}

// A change waits only for the reads that were under way when it came: a later read of the caller's memory
// is refused as it would be once the change is made, so a steady stream of copies cannot hold a change back.
TEST_F(BufferLists, AReadThatComesWhileAChangeWaitsIsRefusedWhereItWouldBeAfterTheChange)
{
    const BufferListRef list = MakeCallersThenDrivers();
    ASSERT_EQ(Validate(list), KRO_SUCCESS);

    BufferList::Reading reading = list->BeginReading(record.get(), 0, status);
    std::thread changer([&] {
        Status own = 0;
        list->SetElement(0, BufferKey::Address, reinterpret_cast<uintptr_t>(&second), own);
    });
    ASSERT_TRUE(Eventually([&] { return list->CountWaitingChanges() == 1; }));
    Status later = 0;
    std::thread reader([&] {
        BufferList::Reading own;
        own = list->BeginReading(record.get(), 0, later);
        // A buffer of the driver's is held by the record, so reading it never waits for the change.
        Status held = 0;
        own = list->BeginReading(record.get(), 1, held);
        EXPECT_EQ(held, KRO_SUCCESS);
    });
    reader.join();
    EXPECT_EQ(later, KRO_ERR_BUFFER_NOT_AVAILABLE);
    reading = {};
    changer.join();
    EXPECT_EQ(list->GetElement(0, BufferKey::Address, status), reinterpret_cast<uintptr_t>(&second));
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(BufferLists, ADisposedListLivesOnAndFreesItsBuffersWithItsLastReference)
{
    BufferManager& manager = *BufferManager::Instance();
    const uintptr_t owned = manager.Allocate(64, false, nullptr, status);
    uint64_t foreign = 0;
    BufferListRef list = Make({kNext, kStop});
    list->SetElement(0, BufferKey::Address, owned, status);
    list->SetElement(1, BufferKey::Address, reinterpret_cast<uintptr_t>(&foreign), status);

    list->Dispose(true);
    list->Dispose(true);
    EXPECT_FALSE(FindBufferList(list->GetPublicId()));
    EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Live);
    list = nullptr;
    // A buffer of no session keeps its addresses, as a session's does.
    EXPECT_EQ(manager.StateOf(owned), BufferManager::State::Vacant);
}

TEST_F(BufferLists, CreationWithoutMemoryEntersNothing)
{
    uint32_t id = 0;
    FailEachAllocation([&] { id = CreateBufferList(3, status = 0); },
                       [&](bool struck) {
                           EXPECT_EQ(TranslateStatus(status), struck ? KRO_ERR_OUT_OF_MEMORY : KRO_SUCCESS);
                           EXPECT_EQ(id == 0, struck);
                       });
    EXPECT_EQ(CreateBufferList(1, status) - id, 4701u);
}

} // namespace
} // namespace zkvora::test
