#include "AttributeFixtures.h"
#include "support/Allocations.h"
#include "support/BoardDouble.h"
#include "support/OpenedUnit.h"

#include <gtest/gtest.h>

namespace zkvora::test {
namespace {

using enum ExecutionState;

class UnitAttributes : public OpenedUnit {
protected:
    Status Validate(AttributeId id)
    {
        return StatusOf([&](Status& status) { Unit().GetAttribute(id)->Validate(status); });
    }

    Status SetAndValidate(AttributeId id, uint32_t value)
    {
        EXPECT_EQ(Set(id, value), KRO_SUCCESS);
        return Validate(id);
    }

    Status ValidateAll()
    {
        return StatusOf([&](Status& status) { Unit().GetAttributeMap().ValidateAll(status); });
    }
};

TEST_F(UnitAttributes, ANewUnitHasValidDefaultsAndFallbacksForOtherIds)
{
    EXPECT_EQ(Unit().GetAttributeMap().Size(), 214u);
    EXPECT_EQ(ValidateAll(), KRO_SUCCESS);
    EXPECT_EQ(Get<String>(KRO_ATTR_CH0_CAMERA_FILE), "kro0.zcd");
    EXPECT_STREQ(Unit().GetAttribute(KRO_ATTR_LUT)->GetName(), "KRO_ATTR_LUT");
    EXPECT_EQ(Unit().GetAttribute(KRO_ATTR_SNAP_BUFFER)->GetSize(), sizeof(void*));
    EXPECT_EQ(Unit().GetAttribute(KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR)->GetSize(), sizeof(void*));

    EXPECT_STREQ(Unit().GetAttribute(KRO_ATTR_GAIN)->GetName(), "KRO_ATTR_INVALID_U32");
    EXPECT_EQ(Set<double>(KRO_ATTR_GAIN_VOLTAGE, 1.0), KRO_ERR_UNKNOWN_ATTRIBUTE);
}

TEST_F(UnitAttributes, AStoredValueIsCheckedLaterUnlessItAppliesNow)
{
    EXPECT_EQ(Set(KRO_ATTR_LUT, 2), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_MAX_BUF_LIST_ITER, 0), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_HSCALE, 2), KRO_SUCCESS);
    EXPECT_EQ(ValidateAll(), KRO_ERR_INVALID_LUT) << "the lowest id decides";
    Set(KRO_ATTR_LUT, KRO_LUT_NORMAL);
    Set(KRO_ATTR_MAX_BUF_LIST_ITER, 1);
    Set(KRO_ATTR_HSCALE, 1);

    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    const struct {
        AttributeId id;
        uint32_t good;
        uint32_t bad;
        Status error;
    } cases[] = {
        {KRO_ATTR_LUT, KRO_LUT_INVERSE_BINARY, 2, KRO_ERR_INVALID_LUT},
        {KRO_ATTR_COLOR_REP, 7, 8, KRO_ERR_INVALID_COLOR_REP},
        {KRO_ATTR_MAX_BUF_LIST_ITER, 1, 0, KRO_ERR_INVALID_LIST_ITERATIONS},
        {KRO_ATTR_CHANNEL, 0, 1, KRO_ERR_INVALID_CHANNEL},
        {KRO_ATTR_BIN_THRESHOLD_LOW, 255, 256, KRO_ERR_INVALID_THRESHOLD_LOW},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Set(c.id, c.good), KRO_SUCCESS);
        EXPECT_EQ(Set(c.id, c.bad), c.error);
        EXPECT_EQ(Get(c.id), c.good);
    }

    // A truth value is checked as the word it is.
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_PCLK_DETECT, Bool32::FromWord(2)), KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_PCLK_DETECT, true), KRO_SUCCESS);
}

TEST_F(UnitAttributes, ChecksFollowTheHardwaresCapabilities)
{
    using Capabilities = ThirdGenCapabilities;
    auto& capabilities = const_cast<Capabilities&>(Unit().GetCapabilities());
    capabilities = {};
    EXPECT_EQ(SetAndValidate(KRO_ATTR_NUM_CAMERA_TAPS, 3), KRO_SUCCESS);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_TEST_IMAGE_TYPE, 0), KRO_ERR_TEST_IMAGE_REQUIRED);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_TEST_IMAGE_TYPE, 1), KRO_ERR_INVALID_TEST_IMAGE);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_SUPPORTS_PULSE_UPDATE));

    capabilities.fixed[Capabilities::CameraTaps] = true;
    capabilities.values.fill(2);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_NUM_CAMERA_TAPS, 3), KRO_ERR_INVALID_TAP_COUNT);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_NUM_CAMERA_TAPS, 2), KRO_SUCCESS);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_TEST_IMAGE_TYPE, 6), KRO_SUCCESS);
    EXPECT_EQ(SetAndValidate(KRO_ATTR_TEST_IMAGE_TYPE, 7), KRO_ERR_INVALID_TEST_IMAGE);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_SUPPORTS_PULSE_UPDATE));
}

TEST_F(UnitAttributes, ACallersRightAndBottomAreIgnored)
{
    EXPECT_EQ(Set<Rect>(KRO_ATTR_TAP_4_VALID_RECT, Rect{.right = 5, .bottom = 6}), KRO_SUCCESS);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_TAP_4_VALID_RECT), Rect{});
    EXPECT_EQ(Validate(KRO_ATTR_TAP_4_VALID_RECT), KRO_SUCCESS);
}

TEST_F(UnitAttributes, ViewsInvertAndNarrowTheirTargets)
{
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_EXTENDED_MEMORY_ALLOCATION));
    EXPECT_EQ(Set<Bool32>(KRO_ATTR_EXTENDED_MEMORY_ALLOCATION, false), KRO_SUCCESS);
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_PAGE_LOCK_WITH_KERNEL_ADDR));
    EXPECT_TRUE(Get<Bool32>(KRO_ATTR_DETECT_VIDEO));

    OverrideAttribute<uint64_t>(Unit(), KRO_ATTR_ENCODER_POSITION, 0x100000005);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_POSITION_AS_U32), 5u);
}

TEST_F(UnitAttributes, SidesChangeTheirRectangleOnlyBeforeConfiguration)
{
    const Rect region = Rect::Of({.left = 16, .top = 20, .width = 104, .height = 50});
    Set(KRO_ATTR_ROI_WIDTH, region.width);
    Set(KRO_ATTR_ROI_HEIGHT, region.height);
    Set(KRO_ATTR_ROI_LEFT, region.left);
    Set(KRO_ATTR_ROI_TOP, region.top);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), region);
    EXPECT_EQ(Get(KRO_ATTR_ROI_TOP_COERCED), region.top);

    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_ROI_WIDTH, 8), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_ROI_WIDTH_COERCED, 8), KRO_SUCCESS);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), region);
}

TEST_F(UnitAttributes, CoercedSidesAreFitted)
{
    EXPECT_EQ(Set(KRO_ATTR_ROI_WIDTH_COERCED, 10000), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), 640u);
    EXPECT_EQ(Set(KRO_ATTR_ROI_LEFT_COERCED, static_cast<uint32_t>(-5)), KRO_SUCCESS);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), Rect::Of({.width = 640, .height = 480}));
}

TEST_F(UnitAttributes, AFailedReadOrFitStoresNoRectangle)
{
    const Rect region = Rect::Of({.left = 16, .top = 20, .width = 104, .height = 50});
    Set(KRO_ATTR_HSCALE, 0);
    const Rect unset = Get<Rect>(KRO_ATTR_USER_RECT_INTERNAL);
    EXPECT_EQ(Set(KRO_ATTR_ROI_WIDTH, 8), KRO_ERR_INVALID_SCALE);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT_INTERNAL), unset);

    Set<Rect>(KRO_ATTR_USER_RECT, region);
    EXPECT_EQ(Set(KRO_ATTR_ROI_WIDTH_COERCED, 8), KRO_ERR_INVALID_SCALE);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT_INTERNAL), region);
}

TEST_F(UnitAttributes, BitsPerComponentFollowThePixelFormat)
{
    constexpr uint32_t kNone = 0xFFFFFFFF;
    constexpr Status kBad = KRO_ERR_INVALID_BITS_PER_COMPONENT;
    const struct {
        uint32_t bitsPerPixel, components, phantoms, stored, read;
        Status validation;
    } cases[] = {
        {24, 3, 0, kNone, 8, KRO_SUCCESS},
        {8, 0, 0, kNone, 0, KRO_SUCCESS},
        {8, 1, 0xFFFFFFFF, kNone, 0, KRO_SUCCESS},
        {16, 1, 0, 10, 16, KRO_SUCCESS},
        {32, 3, 1, 10, 8, KRO_SUCCESS},
        {32, 2, 0, 10, 10, KRO_SUCCESS},
        {32, 2, 0, 12, 12, kBad},
        {16, 2, 0, 10, 10, kBad},
        {16, 0x20000000, 0, 8, 8, kBad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Set(KRO_ATTR_BITS_PER_PIXEL_INTERNAL, c.bitsPerPixel);
        Set(KRO_ATTR_NUM_COMPONENTS, c.components);
        Set(KRO_ATTR_PHANTOM_COMPONENTS, c.phantoms);
        EXPECT_EQ(SetAndValidate(KRO_ATTR_BITS_PER_COMPONENT, c.stored), c.validation);
        EXPECT_EQ(Get(KRO_ATTR_FRONT_END_BITS_PER_COMPONENT), c.read);
    }
}

TEST_F(UnitAttributes, ASecondTapIsCountedAndRefused)
{
    Set<Rect>(KRO_ATTR_TAP_1_VALID_RECT, Rect::Of({.width = 8, .height = 8}));
    EXPECT_EQ(Get(KRO_ATTR_NUM_TAPS), 2u);
    EXPECT_EQ(Validate(KRO_ATTR_NUM_TAPS), KRO_ERR_INVALID_TAP_COUNT);
}

TEST_F(UnitAttributes, AnAttributeFileRestoresAUnitThatCanRun)
{
    Set(KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS);
    Set(KRO_ATTR_SENSOR_GAIN, 77);
    Set(KRO_ATTR_ROI_WIDTH, 320);
    Set<double>(KRO_ATTR_SENSOR_EXPOSURE, 12.0);
    Set<String>(KRO_ATTR_CAMERA_MODEL, " model");
    const AttributeMap& map = Unit().GetAttributeMap();
    FileText(map); // Reading the encoder's position enables it, which the next listing shows.
    const std::string saved = FileText(map);

    GoTo(Created);
    GoTo(Preinitialized);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 0u);
    EXPECT_EQ(ReadFileText(map, saved), KRO_SUCCESS);
    EXPECT_EQ(FileText(map), saved);
    ConfigureRing(2);
    EXPECT_EQ(GoTo(Running), KRO_SUCCESS);
}

TEST_F(UnitAttributes, ReadingNumbersAllocatesNothing)
{
    std::vector<AttributeKey> keys;
    Status status = KRO_SUCCESS;
    Unit().GetAttributeMap().GetKeys(keys, status, true);
    for (const AttributeKey& key : keys) {
        if (key.type == AttributeType::String)
            continue;
        MaxLinesVector room;
        const auto read = [&] { Unit().GetAttribute(key.id)->GetAsVoidPtr(&room, status = KRO_SUCCESS); };
        read();
        const uint64_t before = AllocationCount();
        read();
        EXPECT_EQ(AllocationCount(), before) << Unit().GetAttribute(key.id)->GetName();
    }
}

} // namespace
} // namespace zkvora::test
