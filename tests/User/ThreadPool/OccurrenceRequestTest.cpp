/*
 * Submits requests against a host double that holds a single entry, then checks how often the
 * occurrence fired, with which status, and that the entry and the request are gone. `Scripted`
 * puts a test's lambda in the place of the work, so the test decides the outcome and the timing of
 * each round. The work runs on another thread than the test, so ends are polled with Eventually,
 * and what a lambda captures by reference has to outlive its request.
 */
#include "User/ThreadPool/OccurrenceRequest.h"

#include "Shared/Unloading.h"
#include "Simulator/Control.h"
#include "User/Board/BoardRef.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "User/ThreadPool/ThreadPool.h"
#include "support/Eventually.h"
#include "support/RunningModule.h"

#include <zkvora/zkvora.h>

#include <atomic>
#include <functional>
#include <future>

namespace zkvora::test {
namespace {

/// Keeps the entry of one request.
class Host final : public OccurrenceHost {
public:
    void AddOccurrence(OccurrenceRequest& request, Status&) override { entry = &request; }
    void RemoveOccurrence(OccurrenceRequest&) override { entry = nullptr; }
    bool FireOccurrence(OccurrenceRequest& request) override
    {
        // Without an entry nothing is counted, and the caller learns from false that no occurrence
        // was set.
        if (!entry)
            return false;
        // Read before the delete below, after which `request` may no longer exist.
        lastStatus = request.GetResults().status;
        ++fired;
        // A request that keeps its results belongs to the host once it has fired. The exchange
        // empties the entry before the destructor runs, so whoever sees `deleted` rise finds the
        // entry null.
        if (request.KeepsResults())
            delete entry.exchange(nullptr); // the earliest that the environment could fetch the results
        // Runs on the firing thread before the request can go on. It must not touch the request,
        // which may be deleted by now.
        if (onFire)
            onFire();
        return true;
    }

    uint32_t GetBufList(uint32_t) override { return 0; }
    HostImageRef GetBufferImage(uint32_t, uint32_t, Status&) override { return nullptr; }
    void SetBufferExtracted(uint32_t, bool, Status&) override {}
    void AddImage(uint32_t, void*, uint32_t, uint32_t, uint32_t, uint32_t, Status&) override {}
    void RemoveImage(uint32_t, void*, Status&) override {}

    // Not synchronized, so it is set before the request is submitted.
    std::function<void()> onFire;
    std::atomic<OccurrenceRequest*> entry = nullptr;
    std::atomic<int> fired = 0;
    // Holds the status of the latest fire, so it says something only once a test has seen its own
    // request fire.
    std::atomic<Status> lastStatus = 0;
};

/// With the first camera open, on whose open the scripted requests are made.
class Occurrences : public RunningModule {
protected:
    // Maps to the two flags of OccurrenceRequest: KeepsResults sets the first, SingleShot the
    // second, Repeats neither.
    enum class Kind { KeepsResults, SingleShot, Repeats };
    using Script = std::function<Status()>;

    void SetUp() override
    {
        // An ASSERT that fails in the base's SetUp returns from that function alone; the wrapper
        // makes it end this one too.
        ASSERT_NO_FATAL_FAILURE(RunningModule::SetUp());
        ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    }

    /// On the interface's open now, as the exports make one.
    OccurrenceRequest::Target OnTheOpen()
    {
        // The open number is taken at the moment of the call. After a reopen the same interface id
        // may stand for another open, and the number tells them apart.
        return {host, interfaceId, 2, VORABoard::OpenNumberOf(interfaceId)};
    }

    class Scripted final : public OccurrenceRequest {
    public:
        Scripted(Occurrences& test, Kind kind, Script script)
            : OccurrenceRequest(test.OnTheOpen(), kind == Kind::KeepsResults, kind == Kind::SingleShot),
              test_(test), script_(std::move(script))
        {}
        ~Scripted() override { ++test_.deleted; }

    private:
        void Work(Status& status) override { status = script_(); }

        Occurrences& test_;
        Script script_;
    };

    // Returns the status of the submission. What the script returns shows up in `host` and
    // `deleted` later.
    Status Submit(
        Kind kind, Script script = [] { return KRO_SUCCESS; })
    {
        Status status = 0;
        OccurrenceRequest::Submit(std::make_unique<Scripted>(*this, kind, std::move(script)), status);
        return status;
    }

    // This request is no `Scripted`, so `deleted` does not count it; tests watch `host.entry` for
    // its end.
    Status SubmitRepeatingWait(const WaitSignalRequest::Signal& signal)
    {
        Status status = 0;
        OccurrenceRequest::Submit(std::make_unique<WaitSignalRequest>(OnTheOpen(), signal, 0, false, false),
                                  status);
        return status;
    }

    Host host;
    std::atomic<int> deleted = 0;
    KroInterfaceId interfaceId = 0;
};

TEST_F(Occurrences, ASingleRequestFiresOnceAndLeavesNoEntry)
{
    int expected = 0;
    // The entry goes by two ways: the host takes it out itself for KeepsResults, while SingleShot
    // needs a call of RemoveOccurrence.
    for (const Kind kind : {Kind::KeepsResults, Kind::SingleShot}) {
        ASSERT_EQ(Submit(kind), KRO_SUCCESS);
        ++expected;
        ASSERT_TRUE(Eventually([&] { return deleted == expected && host.fired == expected; }));
        EXPECT_EQ(host.entry, nullptr);
    }
}

// A repeating request keeps no status, so an occurrence set for a failed round would say that it went well.
TEST_F(Occurrences, ARepeatingRequestEndsAtItsFirstFailureWithoutFiringForIt)
{
    std::atomic<int> rounds = 0;
    // Rounds 1 and 2 succeed and fire; round 3 fails and ends the request, hence three rounds but
    // two fires.
    Submit(Kind::Repeats, [&] { return ++rounds < 3 ? KRO_SUCCESS : KRO_ERR_NOT_INITIALIZED; });
    ASSERT_TRUE(Eventually([&] { return deleted == 1; }));
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(host.fired, 2);
    EXPECT_EQ(host.lastStatus, KRO_SUCCESS);
    EXPECT_EQ(host.entry, nullptr);
}

TEST_F(Occurrences, ARepeatingWaitOnAnInterfaceThatIsClosedEndsWithoutFiring)
{
    KroSessionId session = 0;
    ASSERT_EQ(kroSessionOpen(interfaceId, &session), KRO_SUCCESS);
    ASSERT_EQ(SubmitRepeatingWait({KRO_SIGNAL_EXTERNAL, 0, KRO_SIGNAL_STATE_RISING}), KRO_SUCCESS);

    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    // The wait has to be over before the reopen below, or a late end could be mistaken for an
    // effect of the new open.
    ASSERT_TRUE(Eventually([&] { return host.entry == nullptr; }));
    EXPECT_EQ(host.fired, 0);
    ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    EXPECT_EQ(host.fired, 0);
}

// While something holds the board, the camera's next open revives it with the ids of the last one. The close
// is made as the occurrence is set, where it waits for no call, so that the request goes on past it.
TEST_F(Occurrences, ARepeatingWaitEndsWithItsOpenAndNeverWaitsOnANextOneWithTheSameIds)
{
    const KroInterfaceId first = interfaceId;
    std::atomic<KroInterfaceId> reopened = 0;
    host.onFire = [&] {
        if (host.fired != 1)
            return;
        // Keeps the board alive across the close, so that the reopen brings the same ids back.
        const BoardRef held = VORABoard::LookupAndAcquire(first);
        KroInterfaceId later = 0;
        // `reopened` stays 0 if either call fails, which the comparison with `first` then reports.
        if (kroClose(first, true) == KRO_SUCCESS && kroInterfaceOpen("boardIndex:0", &later) == KRO_SUCCESS)
            reopened = later;
    };
    ASSERT_EQ(SubmitRepeatingWait({KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING}), KRO_SUCCESS);
    // The input may rise only once the wait is queued, or the edge could pass before anyone waits
    // for it.
    ASSERT_TRUE(Eventually([&] {
        return VORABoard::LookupAndAcquire(interfaceId)->GetInterruptHandler().GetNumQueuedWaits() == 1;
    }));
    sim::Camera().SetIsolatedInput(0, true);

    EXPECT_TRUE(Eventually([&] { return host.entry == nullptr; }));
    // Equal ids are the premise of the test: with a new id, the request could not have confused
    // the two opens.
    EXPECT_EQ(reopened, first);
    EXPECT_EQ(host.fired, 1);
}

// The close returns before the request reports its work's success, which it then must not report.
TEST_F(Occurrences, WorkThatSucceededAsItsOpenClosedEndsAsTheClose)
{
    struct Case {
        Kind kind;
        int fired;
    };
    for (const auto& [kind, fired] :
         {Case{Kind::KeepsResults, 1}, {Kind::SingleShot, 1}, {Kind::Repeats, 0}}) {
        host.fired = 0;
        deleted = 0;
        // The two promises fix the order: the work has begun, the close returns, and only then
        // does the work succeed.
        std::promise<void> working;
        std::promise<void> closed;
        std::atomic<int> rounds = 0;
        ASSERT_EQ(Submit(kind,
                         [&] {
                             // Ends a repeating request that wrongly starts another round; a
                             // second set_value on the promise would throw.
                             if (rounds++ != 0)
                                 return KRO_ERR_NOT_INITIALIZED;
                             working.set_value();
                             closed.get_future().wait();
                             return KRO_SUCCESS;
                         }),
                  KRO_SUCCESS);
        working.get_future().wait();
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        closed.set_value();

        // Also keeps the promises and `rounds` alive until the request that refers to them is
        // gone.
        ASSERT_TRUE(Eventually([&] { return deleted == 1; }));
        EXPECT_EQ(host.fired, fired) << static_cast<int>(kind);
        if (fired != 0) {
            EXPECT_EQ(host.lastStatus, KRO_ERR_INVALID_INTERFACE) << static_cast<int>(kind);
        }
        EXPECT_EQ(host.entry, nullptr);
        ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    }
}

TEST_F(Occurrences, AnUnloadEndsRequestsWithoutFiringAndRefusesNewOnes)
{
    // Holds the work until the unload has begun, then fails the round, which ends a repeating
    // request without a fire.
    Submit(Kind::Repeats, [] { return Eventually(IsUnloading) ? KRO_ERR_NOT_INITIALIZED : KRO_SUCCESS; });
    StopModule();
    // Read without Eventually: the stop has to wait for the running request before it returns.
    EXPECT_EQ(deleted, 1);

    // A refused request is destroyed within Submit, so the count is 2 at once.
    EXPECT_EQ(Submit(Kind::KeepsResults), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(host.entry, nullptr);
    EXPECT_EQ(host.fired, 0);
}

TEST_F(Occurrences, ACopyWithoutADestinationStillFires)
{
    Status status = 0;
    OccurrenceRequest::Submit(
        std::make_unique<CopyBufferRequest>(OccurrenceRequest::Target{host, 1, 2}, BufferNumber(0), Rect(),
                                            CopyBufferRequest::Destination{}, OverwriteMode::GetNewest),
        status);
    ASSERT_TRUE(Eventually([&] { return host.fired == 1; }));
    // The failure reaches the waiter as the status of a fired occurrence, so nobody waits in vain
    // for a copy that cannot be made.
    EXPECT_EQ(host.lastStatus, KRO_ERR_INVALID_ARGUMENT);
}

} // namespace
} // namespace zkvora::test
