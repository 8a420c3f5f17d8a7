/*
 * Follows an acquisition unit through its execution states and checks the steps taken, the state
 * reached and the status reported. The double records the name of each step in steps, and outcomes
 * replaces a step's result by a chosen status. Other tests cover what state changes do to
 * configuration, to the buffer list and to a thread waiting for the end of an acquisition.
 */
#include "User/Buffer/BufferListContainer.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "support/BoardDouble.h"
#include "support/Eventually.h"

#include <thread>

namespace zkvora::test {
namespace {

using enum ExecutionState;
using Steps = std::vector<std::string>;

class StateMachine : public OpenedDouble {
protected:
    /// Stands in for the steps that need buffers or would be refused.
    void SetUp() override
    {
        OpenedDouble::SetUp();
        Unit().outcomes = {{"ConfigureBoard", KRO_SUCCESS}, {"Pause", KRO_SUCCESS}};
    }

    // Clears the record first, so the result holds the steps of this walk alone. The status goes
    // in as well as out: an error already in it affects the walk.
    Steps Walk(ExecutionState target, Status& status)
    {
        Unit().steps.clear();
        Unit().ChangeExecutionState(target, status);
        return Unit().steps;
    }
};

TEST_F(StateMachine, TakesTheShortestWayToEachTarget)
{
    // Each walk starts where the one before ended, so the order of the rows matters. The first is
    // empty because the unit is already Preinitialized. From Stopped, the way to Paused leads back
    // through ResetAcquisition, as an acquisition that has ended must be configured anew before it
    // runs.
    const std::pair<ExecutionState, Steps> walks[] = {
        {Preinitialized, {}},
        {AcquisitionConfigured, {"Initialize", "Validate", "ConfigureBoard", "ConfigureAcquisition"}},
        {BoardConfigured, {"UnconfigureAcquisition"}},
        {Stopped, {"ConfigureAcquisition", "Run", "Stop"}},
        {Paused, {"ResetAcquisition", "ConfigureAcquisition", "Run", "Pause"}},
        {Running, {"Resume"}},
        {Paused, {"Pause"}},
        {AcquisitionConfigured, {"Stop", "ResetAcquisition", "ConfigureAcquisition"}},
        {Running, {"Run"}},
        {Created,
         {"Stop", "ResetAcquisition", "UnconfigureBoard", "Unvalidate", "Uninitialize", "Unpreinitialize"}},
        {Initialized, {"Preinitialize", "Initialize"}},
    };
    for (const auto& [target, steps] : walks) {
        Status status = KRO_SUCCESS;
        EXPECT_EQ(Walk(target, status), steps);
        ASSERT_EQ(status, KRO_SUCCESS);
        ASSERT_EQ(State(), target);
    }
}

TEST_F(StateMachine, ErrorEndsTheWayUpButNeverTheWayDown)
{
    Unit().outcomes["ConfigureBoard"] = KRO_ERR_NO_VIDEO;
    Unit().outcomes["Unvalidate"] = KRO_ERR_TIMEOUT;
    Status status = KRO_SUCCESS;
    Walk(Running, status);
    // ConfigureBoard fails, so the unit stays in the last state it reached. With the error still
    // in status, the next walk up takes no step at all.
    EXPECT_EQ(State(), Validated);
    EXPECT_EQ(Walk(Running, status), Steps{});
    // Going down ignores both the error brought along and the failure of Unvalidate. The status
    // keeps NO_VIDEO, the first error.
    EXPECT_EQ(Walk(Preinitialized, status), (Steps{"Unvalidate", "Uninitialize"}));
    EXPECT_EQ(status, KRO_ERR_NO_VIDEO);

    ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
    // With a clean status the failure on the way down is reported, but the unit still arrives at
    // Created.
    EXPECT_EQ(GoTo(Created), KRO_ERR_TIMEOUT);
    EXPECT_EQ(State(), Created);
}

TEST_F(StateMachine, FirstWarningSurvivesUntilAnError)
{
    // Positive values are warnings: the walk goes on, and the later 2 does not replace the 1.
    Unit().outcomes["Initialize"] = 1;
    Unit().outcomes["ConfigureBoard"] = 2;
    // Without a chosen outcome the double's own Pause runs, which is not supported. Its error
    // displaces the warning, and the unit stays Running.
    Unit().outcomes.erase("Pause");
    Status status = KRO_SUCCESS;
    Walk(Running, status);
    EXPECT_EQ(status, 1);

    Walk(Paused, status);
    EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
    EXPECT_EQ(State(), Running);
}

TEST_F(StateMachine, TargetThatIsNoStateIsRefused)
{
    // 0x110 has two bits set; 0x2 and 0x80000000 have only one, yet name no state either.
    for (const uint32_t target : {0u, 0x2u, 0x110u, 0x80000000u})
        EXPECT_EQ(GoTo(ExecutionState{target}), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(State(), Preinitialized);
}

TEST_F(StateMachine, ChangeOfConfigurationLeadsBackToInitializedOrIsRefused)
{
    const auto removeTriggers = [&](Status& s) { Unit().RemoveAllTriggers(s); };
    const auto configure = [&](Status& s) { Unit().Configure(nullptr, false, s); };
    EXPECT_EQ(StatusOf(removeTriggers), KRO_SUCCESS);
    EXPECT_EQ(State(), Preinitialized);

    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    // A running acquisition is never stopped on behalf of a configuration change; the caller has
    // to stop it first.
    EXPECT_EQ(StatusOf(removeTriggers), KRO_ERR_ACQUIRING);
    EXPECT_EQ(StatusOf(configure), KRO_ERR_ACQUIRING);
    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_EQ(StatusOf(removeTriggers), KRO_SUCCESS);
    EXPECT_EQ(State(), Initialized);

    // A Created unit has no triggers, so there are none to remove.
    ASSERT_EQ(GoTo(Created), KRO_SUCCESS);
    EXPECT_EQ(StatusOf(removeTriggers), KRO_SUCCESS);
    EXPECT_EQ(State(), Created);
    // Configure also works upwards: from Created it brings the unit to Initialized.
    EXPECT_EQ(StatusOf(configure), KRO_SUCCESS);
    EXPECT_EQ(State(), Initialized);
}

TEST_F(StateMachine, OwnedListIsDisposedOfWhenTheUnitLetsGo)
{
    ConfigureRing(2);
    const uint32_t replaced = Unit().GetBufferList()->GetPublicId();
    ConfigureRing(2);
    EXPECT_FALSE(FindBufferList(replaced));

    // This reference keeps the list object alive, so the test can see that the unit's release
    // clears the session and ends the lookup by id.
    const BufferListRef dropped = Unit().GetBufferList();
    EXPECT_EQ(dropped->GetSession(), Unit().GetInterfaceId());
    ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
    // The list goes with the step from Validated to Initialized. The ring configured afterwards
    // never gets that far, so closing has to dispose of it.
    ASSERT_EQ(GoTo(Initialized), KRO_SUCCESS);
    EXPECT_EQ(dropped->GetSession(), 0u);
    EXPECT_FALSE(FindBufferList(dropped->GetPublicId()));

    ConfigureRing(2);
    const uint32_t neverValidated = Unit().GetBufferList()->GetPublicId();
    Close();
    EXPECT_FALSE(FindBufferList(neverValidated));
}

TEST_F(StateMachine, WaiterWokenByAStopLetsThatWalkFinishBeforeItsOwn)
{
    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    UserModeInterruptHandler& handler = Board().GetInterruptHandler();
    // Taken before the thread starts, so that a higher count proves the waiter is queued. Stopping
    // earlier could end the acquisition before anyone waits for it.
    const uint32_t waitsBefore = handler.GetNumQueuedWaits();
    std::thread waiter([id = Unit().GetInterfaceId()] {
        const BoardRef ref = VORABoard::LookupAndAcquire(id);
        Status status = KRO_SUCCESS;
        ref.GetAcqUnit().WaitForAcquisitionDone(KRO_SIGNAL_STATE_HIGH, KRO_WAIT_FOREVER, status);
        ref.GetAcqUnit().ChangeExecutionState(Validated, status);
        EXPECT_EQ(status, KRO_SUCCESS);
    });
    // The waiter needs the board for its lookup and its walk, so both the polling here and the
    // join below run without it. Joining while holding the board would leave each thread waiting
    // for the other.
    WithoutBoard([&] { EXPECT_TRUE(Eventually([&] { return handler.GetNumQueuedWaits() > waitsBefore; })); });

    Unit().steps.clear();
    EXPECT_EQ(GoTo(Stopped), KRO_SUCCESS);
    WithoutBoard([&] { waiter.join(); });
    // The waiter's walk continues from Stopped with ResetAcquisition and UnconfigureBoard. Had it
    // cut in before the first walk was complete, Stop would not stand alone at the front.
    EXPECT_EQ(Unit().steps, (Steps{"Stop", "ResetAcquisition", "UnconfigureBoard"}));
    EXPECT_EQ(State(), Validated);
}

} // namespace
} // namespace zkvora::test
