#include "support/BoardDouble.h"
#include "support/Eventually.h"

#include <zkvora/zkvora.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <thread>

namespace zkvora::test {
namespace {

/// A stored word that calls a hook at each of its reads, as a point inside a call that reads it.
class HookedWord : public AttributeManagers::Manager<uint32_t> {
public:
    HookedWord(uint32_t value, const std::function<void()>* hook) : value_(value), hook_(hook) {}

    void Set(const uint32_t& value, bool, Status&) { value_ = value; }
    uint32_t Get(bool, Status&) const
    {
        if (*hook_)
            (*hook_)();
        return value_;
    }

private:
    uint32_t value_;
    const std::function<void()>* hook_;
};

/// A session of the double, configured with a ring of the fixture's buffers, each filled with its own byte.
class SessionRecord : public OpenedDouble {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenedDouble::SetUp());
        ConfigureRing(2);
        list = Unit().GetBufferList();
        // So that the list outlives the session's fall to Initialized, and can be configured again.
        Unit().SetOwnsBufferList(false);
        size = Unit().CalcImageGeometry(status);
        for (uint8_t index = 0; index < 2; ++index)
            std::memset(const_cast<uint8_t*>(Buffer(index)), kWritten + index, size);
        unwritten.assign(size, kNeverWritten);
    }

    static constexpr uint8_t kWritten = 0x10;
    static constexpr uint8_t kNeverWritten = 0xEE;

    KroSessionId Id() const { return Unit().GetInterfaceId(); }

    /// Runs and stops the ring with image 1 the latest, and sets the element's address in the next call, at
    /// the point where that call first reads how far the acquisition has come; `changed` tells how the change
    /// went.
    void StopAndChangeInTheNextCall(uint32_t element, uintptr_t address, std::function<void()> then = {})
    {
        ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
        ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
        Unit().lastBuffer = BufferNumber(1);
        changed = KRO_ERR_TIMEOUT;
        Unit().onNextProgressRead = [this, element, address, then] {
            changed = 0;
            list->SetElement(element, BufferKey::Address, address, changed);
            if (then)
                then();
        };
    }

    BufferListRef list;
    Status changed = 0;
    uint32_t size = 0;
    std::vector<uint8_t> unwritten;
    Status status = 0;
};

// The change lands after the copy's checks on entry, and before the copy looks for the buffer. Before, the
// copy took the element's new address and returned success with memory that the camera never wrote. Now it
// finishes on the buffer that the camera wrote where that is the driver's, which the session holds; memory of
// the caller's, which the caller may free once the change has returned, it leaves alone.
TEST_F(SessionRecord, ACopyByNumberFinishesOnTheBuffersThatTheSessionWasConfiguredWith)
{
    for (const bool driversBuffer : {false, true}) {
        SCOPED_TRACE(driversBuffer ? "a buffer of the driver's" : "memory of the caller's");
        ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
        void* buffer = nullptr;
        if (driversBuffer) {
            ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &buffer), KRO_SUCCESS);
            std::memset(buffer, kWritten + 1, size);
            ASSERT_EQ(kroSetBufferElement2(list->GetPublicId(), 1, KRO_ITEM_ADDRESS, buffer), KRO_SUCCESS);
            ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
        }
        ASSERT_NO_FATAL_FAILURE(
            StopAndChangeInTheNextCall(1, reinterpret_cast<uintptr_t>(unwritten.data()), [buffer] {
                if (buffer) {
                    EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
                }
            }));

        std::vector<uint8_t> copied(size);
        uint32_t number = 0;
        uint32_t index = 0;
        EXPECT_EQ(kroSessionCopyBufferByNumber(Id(), 1, copied.data(), KRO_OVERWRITE_FAIL, &number, &index),
                  driversBuffer ? KRO_SUCCESS : KRO_ERR_BUFFER_NOT_AVAILABLE);
        EXPECT_EQ(changed, KRO_SUCCESS);
        EXPECT_EQ(std::ranges::count(copied, kNeverWritten), 0);
        EXPECT_EQ(std::ranges::count(copied, kWritten + 1) > 0, driversBuffer);

        // The next call sees the change, and the session must be configured again.
        EXPECT_EQ(kroSessionCopyBufferByNumber(Id(), 1, copied.data(), KRO_OVERWRITE_FAIL, &number, &index),
                  KRO_ERR_BUFFER_NOT_AVAILABLE);
        EXPECT_EQ(State(), ExecutionState::Initialized);
    }
}

// Another call configures the session again while a copy waits for its image: the copy's numbers then count
// another acquisition, and the record that it began on is no longer the session's. Before the check after the
// wait, the copy took the old ring's image from the buffer that its record still held, and returned success.
TEST_F(SessionRecord, ACopyWhoseSessionIsConfiguredAgainDuringItsWaitHandsOutNothing)
{
    void* buffer = nullptr;
    ASSERT_EQ(kroCreateBuffer(0, KRO_MEMORY_HOST, size, &buffer), KRO_SUCCESS);
    std::memset(buffer, kWritten + 1, size);
    ASSERT_EQ(kroSetBufferElement2(list->GetPublicId(), 1, KRO_ITEM_ADDRESS, buffer), KRO_SUCCESS);
    ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
    ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
    ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
    Unit().lastBuffer = BufferNumber(1);
    Status configured = KRO_ERR_TIMEOUT;
    Unit().onNextProgressRead = [&] { configured = kroSessionConfigure(Id(), list->GetPublicId()); };

    std::vector<uint8_t> copied(size, kNeverWritten);
    uint32_t number = 0;
    uint32_t index = 0;
    EXPECT_EQ(kroSessionCopyBufferByNumber(Id(), 1, copied.data(), KRO_OVERWRITE_FAIL, &number, &index),
              KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(configured, KRO_SUCCESS);
    EXPECT_EQ(std::ranges::count(copied, kNeverWritten), size);
}

// A clear or a copy reads or writes the memory that the session's record names, which may be the caller's: a
// change of the list by another thread waits until it is done, so that the caller may free that memory once
// the change has returned. Before the clear marked itself, the change returned while the clear was still
// writing.
TEST_F(SessionRecord, AChangeOfTheListWaitsForAClearOrCopyThatIsInTheCallersMemory)
{
    std::vector<uint8_t> copied(size, kNeverWritten);
    uint32_t number = 0;
    uint32_t index = 0;
    // Each names the read of a word that it makes while it is in that memory, after the same reads as it
    // found the memory.
    const struct {
        const char* call;
        AttributeId word;
        uint32_t read;
        std::function<Status()> run;
        std::function<bool()> done;
    } cases[] = {
        {"a clear", KRO_ATTR_ROI_WIDTH, 3, [&] { return kroSessionClearBuffer(Id(), 1, 0x5A); },
         [&] { return std::count(Buffer(1), Buffer(1) + size, 0x5A) > 0; }},
        {"a copy by number", KRO_ATTR_XOFF_BUFFER, 2,
         [&] {
             return kroSessionCopyBufferByNumber(Id(), 1, copied.data(), KRO_OVERWRITE_FAIL, &number, &index);
         },
         [&] { return std::ranges::count(copied, kNeverWritten) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
        ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
        ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
        Unit().lastBuffer = BufferNumber(1);
        const uint32_t value = Unit().GetAttributeValue<uint32_t>(c.word, status);
        ASSERT_EQ(status, KRO_SUCCESS);

        uint32_t reads = 0;
        std::thread changer;
        std::atomic<bool> changeReturned = false;
        bool waited = false;
        const std::function<void()> hook = [&] {
            if (++reads != c.read)
                return;
            changer = std::thread([&] {
                changed = 0;
                list->SetElement(1, BufferKey::Address, reinterpret_cast<uintptr_t>(unwritten.data()),
                                 changed);
                changeReturned = true;
            });
            EXPECT_TRUE(Eventually([&] { return changeReturned || list->CountWaitingChanges() == 1; }));
            waited = !changeReturned;
        };
        const AcqUnitAttribute<uint32_t, HookedWord> prototype(
            HookedWord(value, &hook), {"hooked", "Hooked", 1}, {.get = ~0u, .set = ~0u});
        Unit().GetAttributeMap().Insert(c.word, prototype.Duplicate(&Unit(), status));

        EXPECT_EQ(c.run(), KRO_SUCCESS);
        ASSERT_TRUE(changer.joinable());
        changer.join();
        EXPECT_TRUE(waited);
        EXPECT_EQ(changed, KRO_SUCCESS);
        EXPECT_TRUE(c.done());
        Unit().GetAttributeMap().Insert(c.word, MakeStoredAttribute<uint32_t>(Unit(), value));
        ASSERT_EQ(list->GetElement(1, BufferKey::Address, status),
                  reinterpret_cast<uintptr_t>(unwritten.data()));
        list->SetElement(1, BufferKey::Address, reinterpret_cast<uintptr_t>(Buffer(1)), status);
        ASSERT_EQ(status, KRO_SUCCESS);
    }
}

// Whether the session acquires to system memory is the record's too: an element that another thread puts
// onboard in the middle of a copy does not turn the copy into a transfer from onboard memory, which this
// session never configured. Before, the copy read the image from the null holding buffer and crashed; now it
// leaves alone the caller's memory that the change outdated.
TEST_F(SessionRecord, ACopyByIndexStaysInSystemMemoryWhenTheListIsPutOnboardMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(StopAndChangeInTheNextCall(0, kOnboardPlaceholder));

    std::vector<uint8_t> copied(size, kNeverWritten);
    EXPECT_EQ(kroSessionCopyBuffer(Id(), 0, copied.data(), false), KRO_ERR_BUFFER_NOT_AVAILABLE);
    EXPECT_EQ(changed, KRO_SUCCESS);
    EXPECT_EQ(std::ranges::count(copied, kNeverWritten), size);
}

// The change lands in the middle of the walk up to Running, after the walk has looked for changes on its way
// in. Before the recheck at the entry to Running, the start went on into the buffers that the list no longer
// named, and the change had returned success.
TEST_F(SessionRecord, AChangeDuringAStartIsSeenByThatStart)
{
    ASSERT_EQ(GoTo(ExecutionState::Running), KRO_SUCCESS);
    ASSERT_EQ(GoTo(ExecutionState::Stopped), KRO_SUCCESS);
    changed = KRO_ERR_TIMEOUT;
    Unit().stepToStopAt = "ConfigureAcquisition";
    Unit().onStep = [&] {
        changed = 0;
        list->SetElement(1, BufferKey::Address, reinterpret_cast<uintptr_t>(unwritten.data()), changed);
    };

    EXPECT_EQ(kroSessionStartAcquisition(Id()), KRO_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(changed, KRO_SUCCESS);
    EXPECT_NE(State(), ExecutionState::Running);
    EXPECT_EQ(std::ranges::count(Unit().steps, "Unvalidate"), 1);
}

// The start after a change validates what the session then has, which is no list: it must be configured
// again, and the start says so as for a session that was given none. With skip-on-extract, that no list
// leaves no spare, which the validation names first.
TEST_F(SessionRecord, AStartAfterAChangeAsksForTheListAgain)
{
    for (const bool skipOnExtract : {false, true}) {
        SCOPED_TRACE(skipOnExtract ? "with skip-on-extract" : "without skip-on-extract");
        ASSERT_EQ(kroSetAttribute2(Id(), KRO_ATTR_SKIP_ON_EXTRACT, uint32_t{skipOnExtract}), KRO_SUCCESS);
        ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
        list->SetElement(0, BufferKey::Spare, 7, status);
        ASSERT_EQ(status, KRO_SUCCESS);
        EXPECT_EQ(kroSessionStartAcquisition(Id()),
                  skipOnExtract ? KRO_ERR_INVALID_BUFFER_LIST : KRO_ERR_BUFFER_TOO_SMALL);
        EXPECT_EQ(State(), skipOnExtract ? ExecutionState::Initialized : ExecutionState::Validated);

        ASSERT_EQ(kroSessionConfigure(Id(), list->GetPublicId()), KRO_SUCCESS);
        EXPECT_EQ(kroSessionStartAcquisition(Id()), KRO_SUCCESS);
        EXPECT_EQ(State(), ExecutionState::Running);
        ASSERT_EQ(kroSessionStopAcquisition(Id()), KRO_SUCCESS);
    }
}

} // namespace
} // namespace zkvora::test
