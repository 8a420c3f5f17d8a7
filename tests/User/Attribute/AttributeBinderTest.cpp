#include "User/Attribute/AttributeBinderList.h"

#include "support/Allocations.h"
#include "support/BoardDouble.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

using namespace AttributeAdaptors;

template <typename T>
std::string ThroughText(const char* text, size_t room = 64)
{
    AttributeBinder<T> binder(KRO_ATTR_GAIN);
    binder.SetFromString(text);
    std::vector<char> buffer(room);
    binder.Clone()->GetAsString(buffer.data(), room);
    return buffer.data();
}

TEST(AttributeBinder, TextIsReadAndWrittenAsOnTheCamera)
{
    EXPECT_EQ(ThroughText<uint32_t>(" 12abc"), "12");
    EXPECT_EQ(ThroughText<uint32_t>("-1"), "4294967295");
    EXPECT_EQ(ThroughText<uint32_t>("none"), "0");
    EXPECT_EQ(ThroughText<Bool32>("5"), "5");
    EXPECT_EQ(ThroughText<uint64_t>("5000000000"), "4294967295");
    EXPECT_EQ(ThroughText<double>("2.5"), "2.50000000000000e+00");
    EXPECT_EQ(ThroughText<String>("abc"), "\"abc\"");
    EXPECT_EQ(ThroughText<String>("too long", 5), "\"too");
    EXPECT_EQ(ThroughText<Rect>("1 2 3 4"), "");
}

TEST(AttributeBinderList, AnIdKeepsItsFirstBinderAndItsType)
{
    AttributeBinderList binders;
    Status status = KRO_SUCCESS;
    SetBinderValue(binders, KRO_ATTR_LUT, 5u, status);
    SetBinderValue(binders, KRO_ATTR_CAMERA_MODEL, String("X"), status);
    SetBinderValue(binders, KRO_ATTR_LUT, 6u, status);
    ASSERT_EQ(binders.size(), 2u);
    EXPECT_EQ(binders[0]->GetKey(), KRO_ATTR_LUT);
    EXPECT_EQ(status, KRO_SUCCESS);

    SetBinderValue(binders, KRO_ATTR_CAMERA_MODEL, 7u, status);
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(GetBinderValue<String>(binders, KRO_ATTR_CAMERA_MODEL, status), "X");
    EXPECT_EQ(GetBinderValue<uint32_t>(binders, KRO_ATTR_LUT, status), 6u);
    EXPECT_FALSE(GetBinderValue<Bool32>(binders, KRO_ATTR_LUT, status = KRO_SUCCESS));
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
}

TEST(AttributeBinderList, LackOfMemoryIsReportedAndAddsNothing)
{
    AttributeBinderList binders;
    Status status = KRO_SUCCESS;
    FailEachAllocation([&] { SetBinderValue(binders, KRO_ATTR_LUT, 5u, status = KRO_SUCCESS); },
                       [&](bool struck) {
                           EXPECT_EQ(status, struck ? KRO_ERR_OUT_OF_MEMORY : KRO_SUCCESS);
                           EXPECT_EQ(binders.empty(), struck);
                       });
}

class BinderUpdate : public OpenedDouble {
protected:
    template <typename Binder>
    Status Write(Binder binder, Status status = KRO_SUCCESS)
    {
        binder.Update(Unit(), AttributeBinderBase::UpdateTarget::Attribute, status);
        return status;
    }

    template <typename Binder>
    auto Read(Binder binder, Status expected = KRO_SUCCESS)
    {
        Status status = KRO_SUCCESS;
        binder.Update(Unit(), AttributeBinderBase::UpdateTarget::Binder, status);
        EXPECT_EQ(status, expected);
        return binder.GetValue();
    }
};

TEST_F(BinderUpdate, TheBoardIsAskedFirstAndThenTheUnit)
{
    EXPECT_EQ(Write(AttributeBinder<Bool32>(KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE, true)), KRO_SUCCESS);
    EXPECT_TRUE(Read(AttributeBinder<Bool32>(KRO_ATTR_PRESERVE_PULSE_GEN_IO_STATE)));
    EXPECT_EQ(Write(AttributeBinder<String>(KRO_ATTR_CAMERA_MODEL, "X")), KRO_SUCCESS);
    EXPECT_EQ(Read(AttributeBinder<String>(KRO_ATTR_CAMERA_MODEL)), "X");

    EXPECT_EQ(Write(AttributeBinder<uint32_t>(KRO_ATTR_GAIN, 1)), KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(Read(AttributeBinder<uint32_t>(KRO_ATTR_GAIN, 1), KRO_ERR_UNKNOWN_ATTRIBUTE), 0u);
    EXPECT_EQ(Write(AttributeBinder<String>(KRO_ATTR_SENSOR_GAIN, "1")), KRO_ERR_UNKNOWN_ATTRIBUTE);
}

TEST_F(BinderUpdate, ReadOnlyAttributesAndKeylessBindersAreSkipped)
{
    EXPECT_EQ(Write(AttributeBinder<uint32_t>(KRO_ATTR_NUM_TAPS, 4)), KRO_SUCCESS);
    EXPECT_EQ(Write(AttributeBinder<uint32_t>(AttributeBinderBase::kNoKey, 4)), KRO_SUCCESS);
    EXPECT_EQ(Write(AttributeBinder<uint32_t>(KRO_ATTR_SENSOR_GAIN, 4), KRO_ERR_FILE_READ),
              KRO_ERR_FILE_READ);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 4u);
}

TEST_F(BinderUpdate, ReadingKeepsAnEarlierKeysError)
{
    AttributeBinder<uint32_t> binder(KRO_ATTR_HORZ_RESOLUTION);
    Status status = KRO_ERR_UNKNOWN_ATTRIBUTE;
    binder.Update(Unit(), AttributeBinderBase::UpdateTarget::Binder, status);
    EXPECT_EQ(binder.GetValue(), 640u);
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
}

TEST_F(BinderUpdate, AdaptorsConvertBothWays)
{
    OverrideAttribute<double>(Unit(), KRO_ATTR_WHITE_REF_VOLT, 0.0);
    const AttributeBinder<double, Multiply<double>> millivolts(KRO_ATTR_WHITE_REF_VOLT, 2500, {0.001});
    Write(millivolts);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_WHITE_REF_VOLT), 2.5);
    Set<double>(KRO_ATTR_WHITE_REF_VOLT, 1.2);
    EXPECT_DOUBLE_EQ(Read(millivolts), 1200);

    const AttributeBinder<uint32_t, Add<uint32_t>> zeroBased(KRO_ATTR_SENSOR_GAIN, 99, {1});
    EXPECT_EQ(Read(zeroBased), 0xFFFFFFFFu);
    Write(zeroBased);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 100u);
}

TEST_F(BinderUpdate, TheMillivoltLevelIsWrittenOnlyToLateRevisionsOfOneBus)
{
    const auto written = [](uint32_t busType, uint32_t revision) {
        Status status = KRO_SUCCESS;
        const BoardRef board =
            BoardDouble::Open(status, {.boardRevision = revision, .busType = busType, .acqUnitCount = 1});
        return WhiteBlackLevel_9523E_mV{0.5}.ToAttribute(3.0, board.GetAcqUnit());
    };
    EXPECT_EQ(written(0, 6), 1.5);
    EXPECT_EQ(written(0, 5), std::nullopt);
    EXPECT_EQ(written(1, 6), std::nullopt);
}

} // namespace
} // namespace zkvora::test
