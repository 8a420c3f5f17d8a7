#include "CameraFixture.h"

namespace zkvora::test {
namespace {

using enum ExecutionState;
using StatusManagers = CameraFixture;

TEST_F(StatusManagers, TheCountersFollowTheAcquisition)
{
    EXPECT_EQ(StatusOf([&](Status& s) { Unit().GetAttributeValue<uint32_t>(KRO_ATTR_NUM_BUFFERS, s); }),
              KRO_ERR_EMPTY_BUFFER_LIST);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_MEM_LOCKED));
    Acquire();
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_ACQ_IN_PROGRESS));
    EXPECT_EQ(Get(KRO_ATTR_FRAME_COUNT), 0u);

    WithoutBoard([] { sim::Camera().Step(4); });
    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ACQ_IN_PROGRESS));
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_MEM_LOCKED));
    EXPECT_EQ(Get(KRO_ATTR_FRAME_COUNT), 4u);
    EXPECT_EQ(Get(KRO_ATTR_LOST_FRAMES), 0u);
    EXPECT_EQ(Get(KRO_ATTR_LAST_VALID_FRAME), 3u);
    EXPECT_EQ(Get(KRO_ATTR_LAST_VALID_BUFFER), 1u);
}

TEST_F(StatusManagers, TheCameraHasNoOnboardMemoryToAcquireInto)
{
    Set<Bool32>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY, false);
    EXPECT_EQ(GoTo(Validated), KRO_ERR_NO_ONBOARD_MEMORY);
}

TEST_F(StatusManagers, ReadingThePositionEnablesTheEncoder)
{
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ENCODER_ENABLE));
    EXPECT_EQ(Get<uint64_t>(KRO_ATTR_ENCODER_POSITION), 0u);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_ENCODER_ENABLE));
    sim::Camera().TurnEncoder(12);
    EXPECT_EQ(Get<uint64_t>(KRO_ATTR_ENCODER_POSITION), 12u);

    EXPECT_EQ(Set(KRO_ATTR_ENCODER_PHASE_B_POLARITY, 5), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_PHASE_A_POLARITY), KRO_ENCODER_ACTIVE_HIGH);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_PHASE_B_POLARITY), KRO_ENCODER_ACTIVE_LOW);
}

} // namespace
} // namespace zkvora::test
