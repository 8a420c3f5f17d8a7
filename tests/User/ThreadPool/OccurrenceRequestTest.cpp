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
        if (!entry)
            return false;
        lastStatus = request.GetResults().status;
        if (request.KeepsResults())
            delete entry.exchange(nullptr); // the earliest that the environment could fetch the results
        ++fired;
        if (onFire)
            onFire();
        return true;
    }

    uint32_t GetBufList(uint32_t) override { return 0; }
    HostImageRef GetBufferImage(uint32_t, uint32_t, Status&) override { return nullptr; }
    void SetBufferExtracted(uint32_t, bool, Status&) override {}
    void AddImage(uint32_t, void*, uint32_t, uint32_t, uint32_t, uint32_t, Status&) override {}
    void RemoveImage(uint32_t, void*, Status&) override {}

    std::function<void()> onFire;
    std::atomic<OccurrenceRequest*> entry = nullptr;
    std::atomic<int> fired = 0;
    std::atomic<Status> lastStatus = 0;
};

class Occurrences : public RunningModule {
protected:
    enum class Kind { KeepsResults, SingleShot, Repeats };
    using Script = std::function<Status()>;

    class Scripted final : public OccurrenceRequest {
    public:
        Scripted(Occurrences& test, Kind kind, Script script)
            : OccurrenceRequest({test.host, 1, 2}, kind == Kind::KeepsResults, kind == Kind::SingleShot),
              test_(test), script_(std::move(script))
        {}
        ~Scripted() override { ++test_.deleted; }

    private:
        void Work(Status& status) override { status = script_(); }

        Occurrences& test_;
        Script script_;
    };

    Status Submit(
        Kind kind, Script script = [] { return KRO_SUCCESS; })
    {
        Status status = 0;
        OccurrenceRequest::Submit(std::make_unique<Scripted>(*this, kind, std::move(script)), status);
        return status;
    }

    /// On the interface's open now, as the exports make one.
    Status SubmitRepeatingWait(KroInterfaceId interfaceId, const WaitSignalRequest::Signal& signal)
    {
        Status status = 0;
        const OccurrenceRequest::Target target{host, interfaceId, 2, VORABoard::OpenNumberOf(interfaceId)};
        OccurrenceRequest::Submit(std::make_unique<WaitSignalRequest>(target, signal, 0, false, false),
                                  status);
        return status;
    }

    Host host;
    std::atomic<int> deleted = 0;
};

TEST_F(Occurrences, ASingleRequestFiresOnceAndLeavesNoEntry)
{
    int expected = 0;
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
    Submit(Kind::Repeats, [&] { return ++rounds < 3 ? KRO_SUCCESS : KRO_ERR_NOT_INITIALIZED; });
    ASSERT_TRUE(Eventually([&] { return deleted == 1; }));
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(host.fired, 2);
    EXPECT_EQ(host.lastStatus, KRO_SUCCESS);
    EXPECT_EQ(host.entry, nullptr);
}

TEST_F(Occurrences, ARepeatingWaitOnAnInterfaceThatIsClosedEndsWithoutFiring)
{
    KroInterfaceId interfaceId = 0;
    KroSessionId session = 0;
    ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    ASSERT_EQ(kroSessionOpen(interfaceId, &session), KRO_SUCCESS);
    ASSERT_EQ(SubmitRepeatingWait(interfaceId, {KRO_SIGNAL_EXTERNAL, 0, KRO_SIGNAL_STATE_RISING}),
              KRO_SUCCESS);

    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
    ASSERT_TRUE(Eventually([&] { return host.entry == nullptr; }));
    EXPECT_EQ(host.fired, 0);
    ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    EXPECT_EQ(host.fired, 0);
}

// While something holds the board, the camera's next open revives it with the ids of the last one.
TEST_F(Occurrences, ARepeatingWaitEndsWithItsOpenAndNeverWaitsOnANextOneWithTheSameIds)
{
    KroInterfaceId interfaceId = 0;
    ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    std::promise<void> fired;
    std::promise<void> resume;
    host.onFire = [&] {
        if (host.fired == 1) {
            fired.set_value();
            resume.get_future().wait();
        }
    };
    ASSERT_EQ(SubmitRepeatingWait(interfaceId, {KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING}), KRO_SUCCESS);
    ASSERT_TRUE(Eventually([&] {
        return VORABoard::LookupAndAcquire(interfaceId)->GetInterruptHandler().GetNumQueuedWaits() == 1;
    }));
    sim::Camera().SetIsolatedInput(0, true);
    fired.get_future().wait();

    const KroInterfaceId first = interfaceId;
    {
        const BoardRef held = VORABoard::LookupAndAcquire(interfaceId);
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &interfaceId), KRO_SUCCESS);
    }
    ASSERT_EQ(interfaceId, first);
    resume.set_value();
    EXPECT_TRUE(Eventually([&] { return host.entry == nullptr; }));
    EXPECT_EQ(host.fired, 1);
}

TEST_F(Occurrences, AnUnloadEndsRequestsWithoutFiringAndRefusesNewOnes)
{
    Submit(Kind::Repeats, [] { return Eventually(IsUnloading) ? KRO_ERR_NOT_INITIALIZED : KRO_SUCCESS; });
    StopModule();
    EXPECT_EQ(deleted, 1);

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
    EXPECT_EQ(host.lastStatus, KRO_ERR_INVALID_ARGUMENT);
}

} // namespace
} // namespace zkvora::test
