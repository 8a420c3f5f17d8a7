#include "support/OpenCamera.h"

#include <array>

namespace zkvora::test {
namespace {

class ProgressExports : public OpenCamera {
protected:
    /// Whether it acquires, then the last buffer's number and index.
    using Progress = std::array<uint32_t, 3>;

    ProgressExports() { options.pacing = sim::Pacing::Stepped; }

    void StartRing() { ASSERT_EQ(kroRingSetup(session, 4, ring_.data(), 0, true), KRO_SUCCESS); }

    Progress GetProgress() const
    {
        Progress p{};
        EXPECT_EQ(kroSessionStatus_v2(session, &p[0], &p[1], &p[2]), KRO_SUCCESS);
        return p;
    }

    uint32_t State() const
    {
        uint32_t state = 0;
        EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
        return state;
    }

private:
    std::array<void*, 4> ring_{};
};

TEST_F(ProgressExports, TheStatusFollowsARingPastItsWrap)
{
    EXPECT_EQ(GetProgress(), (Progress{0, KRO_BUFFER_NONE, KRO_BUFFER_NONE}));
    StartRing();
    EXPECT_EQ(GetProgress(), (Progress{1, KRO_BUFFER_NONE, KRO_BUFFER_NONE}));
    sim::Camera().Step(10);
    EXPECT_EQ(zkvorauWaitForBufferAcquired(session, KRO_WAIT_FOREVER, 9), KRO_SUCCESS);
    EXPECT_EQ(zkvorauWaitForBufferTransferred(session, 9), KRO_SUCCESS);
    EXPECT_EQ(GetProgress(), (Progress{1, 9, 1}));
    EXPECT_EQ(zkvorauWriteAttributes(session, "/c/attributes.txt"), KRO_ERR_ACQUIRING);

    EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_STOPPED), KRO_SUCCESS);
    EXPECT_EQ(kroSessionWait(session), KRO_SUCCESS);
    EXPECT_EQ(GetProgress(), (Progress{0, 9, 1}));
}

TEST_F(ProgressExports, TheIndexCountsOnlyElementsThatAcquire)
{
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(5, &list), KRO_SUCCESS);
    std::vector<uint8_t> image(640 * 480);
    for (uint32_t index = 0; index < 5; ++index) {
        const uint32_t command = index == 2 ? KRO_COMMAND_LOOP : KRO_COMMAND_NEXT;
        ASSERT_EQ(kroSetBufferElement2(list, index, KRO_ITEM_ADDRESS, image.data()), KRO_SUCCESS);
        ASSERT_EQ(
            kroSetBufferElement2(list, index, KRO_ITEM_BUFFER_SIZE, static_cast<uint32_t>(image.size())),
            KRO_SUCCESS);
        ASSERT_EQ(kroSetBufferElement2(list, index, KRO_ITEM_COMMAND, command), KRO_SUCCESS);
    }
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_RUNNING), KRO_SUCCESS);
    sim::Camera().Step(5);
    EXPECT_EQ(GetProgress(), (Progress{1, 4, 1}));
    EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
}

TEST_F(ProgressExports, TheFixedWaitsEndWithAFrameOrWithTheFrameTimeOut)
{
    const auto waits = {kroWaitFrameStart, kroWaitFrameDone, kroSessionWaitVblank, kroWaitBuffComplete};
    ASSERT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_ISO_IN, 0, KRO_POLARITY_ACTIVE_HIGH, 5,
                                          KRO_TRIGGER_ACTION_BUFFER),
              KRO_SUCCESS);
    for (const auto wait : waits)
        EXPECT_EQ(wait(0), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(kroWaitFrameDone(session), KRO_ERR_TIMEOUT);

    ASSERT_EQ(kroSessionTriggerClear(session), KRO_SUCCESS);
    sim::Camera().SetPacing(sim::Pacing::Timed);
    StartRing();
    for (const auto wait : waits)
        EXPECT_EQ(wait(session), KRO_SUCCESS);
}

TEST_F(ProgressExports, ACreatedSessionRefusesWorkAndCanBeSteppedUpAgain)
{
    StartRing();
    for (const uint32_t noState : {0u, 2u, KRO_STATE_RUNNING | KRO_STATE_PAUSED})
        EXPECT_EQ(zkvorauChangeExecutionState(session, noState), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(State(), KRO_STATE_RUNNING);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    EXPECT_EQ(State(), KRO_STATE_CREATED);
    uint32_t word = 0;
    EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_ROI_WIDTH, &word), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(kroSessionTriggerConfigure2(session, KRO_SIGNAL_SOFTWARE_TRIGGER, 0, KRO_POLARITY_ACTIVE_HIGH,
                                          0, KRO_TRIGGER_ACTION_BUFFER),
              KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(kroSessionStatus(session, &word, &word), KRO_ERR_NOT_INITIALIZED);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    sim::Camera().SetPacing(sim::Pacing::Off);
    void* image = nullptr;
    EXPECT_EQ(kroSnap(session, &image), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
