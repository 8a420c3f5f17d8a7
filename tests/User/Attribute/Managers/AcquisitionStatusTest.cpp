#include "LiveCamera.h"

namespace zkvora::test {
namespace {

using enum ExecutionState;
using AcquisitionStatus = LiveCamera;
using EncoderAttributes = LiveCamera;

TEST_F(AcquisitionStatus, CountersFollowARingRoundItsBuffers)
{
    for (const uint32_t id : {KRO_ATTR_CURRENT_BUFLIST, KRO_ATTR_NUM_BUFFERS})
        EXPECT_EQ(StatusOf([&](Status& status) { Unit().GetAttributeValue<uint32_t>(id, status); }),
                  KRO_ERR_EMPTY_BUFFER_LIST);
    ConfigureRing(3);
    EXPECT_EQ(Get(KRO_ATTR_NUM_BUFFERS), 3u);
    // The buffers are locked from the board's configuration on, and not before.
    ASSERT_EQ(GoTo(Validated), KRO_SUCCESS);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_MEM_LOCKED));
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_MEM_LOCKED));

    ASSERT_EQ(GoTo(Running), KRO_SUCCESS);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_ACQ_IN_PROGRESS));
    EXPECT_EQ(Get(KRO_ATTR_FRAME_COUNT), 0u);
    sim::Camera().Step(5);
    EXPECT_EQ(Get(KRO_ATTR_FRAME_COUNT), 5u);
    EXPECT_EQ(Get(KRO_ATTR_LOST_FRAMES), 0u);
    for (const uint32_t id :
         {KRO_ATTR_LAST_VALID_FRAME, KRO_ATTR_LAST_ACQUIRED_BUFFER_NUM, KRO_ATTR_LAST_TRANSFERRED_BUFFER_NUM})
        EXPECT_EQ(Get(id), 4u);
    for (const uint32_t id : {KRO_ATTR_LAST_VALID_BUFFER, KRO_ATTR_LAST_ACQUIRED_BUFFER_INDEX,
                              KRO_ATTR_LAST_TRANSFERRED_BUFFER_INDEX})
        EXPECT_EQ(Get(id), 1u);

    ASSERT_EQ(GoTo(Stopped), KRO_SUCCESS);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ACQ_IN_PROGRESS));
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_MEM_LOCKED));
}

TEST_F(AcquisitionStatus, AListOfOnboardBuffersAsksForOnboardMemory)
{
    ConfigureRing(1);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY));
    const BufferListRef list = Unit().GetBufferList();
    Status status = KRO_SUCCESS;
    list->SetElement(0, BufferKey::Address, kOnboardPlaceholder, status);
    Unit().Configure(list, false, status);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY));
}

TEST_F(EncoderAttributes, SettingsReadBackAndReadingThePositionEnablesTheEncoder)
{
    EXPECT_EQ(Set(KRO_ATTR_ENCODER_PHASE_B_POLARITY, 5), KRO_SUCCESS);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_ENCODER_FILTER, Bool32::FromWord(7)), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_ENCODER_DIVIDE_FACTOR, 12), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_PHASE_A_POLARITY), KRO_ENCODER_ACTIVE_HIGH);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_PHASE_B_POLARITY), KRO_ENCODER_ACTIVE_LOW);
    EXPECT_EQ(Get<Bool32>(KRO_ATTR_ENCODER_FILTER).value, 1u);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_DIVIDE_FACTOR), 12u);
    Set(KRO_ATTR_ENCODER_PHASE_B_POLARITY, KRO_ENCODER_ACTIVE_HIGH);

    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ENCODER_ENABLE));
    EXPECT_EQ(Get<uint64_t>(KRO_ATTR_ENCODER_POSITION), 0u);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_ENCODER_ENABLE));
    sim::Camera().TurnEncoder(40);
    EXPECT_EQ(Get<uint64_t>(KRO_ATTR_ENCODER_POSITION), 40u);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_ENCODER_ENABLE, false), KRO_SUCCESS);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_ENCODER_ENABLE));
}

} // namespace
} // namespace zkvora::test
