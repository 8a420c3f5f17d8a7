/*
 * Follows image settings through two stages: what a read derives from the stored values, and what
 * the attribute's own validation says of it. A setting is stored first, then read with Get or
 * judged with Validate, so a value that reads back plausibly can still be refused. Settings stay
 * in the unit between the steps of a test, and several steps build on those before them.
 */
#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"
#include "support/BoardDouble.h"

#include <array>

namespace zkvora::test {
namespace {

using enum ExecutionState;

class ImageManagers : public OpenedDouble {
protected:
    Status Validate(AttributeId id)
    {
        return StatusOf([&](Status& status) { Unit().GetAttribute(id)->Validate(status); });
    }

    Status StatusOfGet(AttributeId id)
    {
        return StatusOf([&](Status& status) { Unit().GetAttributeValue<uint32_t>(id, status); });
    }

    void UseTaps(uint32_t count)
    {
        // Tap 0 is in use from the start, so the loop begins at 1; another tap takes part once it
        // has a valid rectangle.
        for (uint32_t tap = 1; tap < count; ++tap)
            Set<Rect>(TapDemystify::TapValidRectAttrKey(tap), Rect::Of({.width = 8, .height = 8}));
    }

    using Lanes = std::array<uint32_t, 4>;
    Lanes DataLanes() const
    {
        return {Get(KRO_ATTR_TAP_0_DATALANES), Get(KRO_ATTR_TAP_1_DATALANES), Get(KRO_ATTR_TAP_2_DATALANES),
                Get(KRO_ATTR_TAP_3_DATALANES)};
    }
};

TEST_F(ImageManagers, ARowFollowsTheRegionUntilItsLengthIsStored)
{
    Set(KRO_ATTR_ROI_WIDTH, 601);
    // 601 pixels miss the default alignment; with one of 64 the row is rounded up to 640 and
    // passes.
    EXPECT_EQ(Validate(KRO_ATTR_ROWPIXELS), KRO_ERR_ROW_NOT_ALIGNED);
    Set(KRO_ATTR_ROWPIXELS_ALIGNMENT, 64);
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 640u);
    EXPECT_EQ(Validate(KRO_ATTR_ROWPIXELS), KRO_SUCCESS);

    Set(KRO_ATTR_BITSPERPIXEL, 10);
    EXPECT_EQ(Set(KRO_ATTR_ROWBYTES, 1201), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROWBYTES), 1200u);
    // 1201 bytes hold 600 pixels of two bytes, one fewer than the 601 of the region.
    EXPECT_EQ(Validate(KRO_ATTR_ROWPIXELS), KRO_ERR_ROW_TOO_SHORT);
    Set(KRO_ATTR_BITSPERPIXEL, 0);
    EXPECT_EQ(Set(KRO_ATTR_ROWBYTES, 640), KRO_ERR_INVALID_BITS_PER_PIXEL);
}

TEST_F(ImageManagers, AConfiguredUnitAcceptsAndIgnoresANewLayout)
{
    ConfigureRing(2);
    ASSERT_EQ(GoTo(BoardConfigured), KRO_SUCCESS);
    for (const AttributeId id : {KRO_ATTR_ROWPIXELS, KRO_ATTR_ROWBYTES, KRO_ATTR_BIN_THRESHOLD_HIGH,
                                 KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY}) {
        const uint32_t before = Get(id);
        // Success here means that the write was ignored, not stored, so the value read before has
        // to come back.
        EXPECT_EQ(Set(id, 0), KRO_SUCCESS);
        EXPECT_EQ(Get(id), before);
    }
    for (const AttributeId id : {KRO_ATTR_USER_RECT, KRO_ATTR_ACQWINDOW_RECT}) {
        EXPECT_EQ(Set<Rect>(id, Rect::Of({.width = 8, .height = 8})), KRO_SUCCESS);
        EXPECT_EQ(Get<Rect>(id).width, 640u);
    }
}

TEST_F(ImageManagers, ThePixelSizeDecidesTheImageTypeAndTheThreshold)
{
    const struct {
        uint32_t bits, type, threshold;
        Status validation;
    } cases[] = {
        {7, KRO_IMAGE_U8, 127, KRO_ERR_INVALID_BITS_PER_PIXEL},
        {8, KRO_IMAGE_U8, 255, KRO_SUCCESS},
        {24, KRO_IMAGE_RGB32, 0xFFFFFF, KRO_ERR_INVALID_BITS_PER_PIXEL},
        {32, KRO_IMAGE_RGB32, 0xFFFFFFFF, KRO_ERR_INVALID_BITS_PER_PIXEL},
        {10, KRO_IMAGE_I16, 1023, KRO_ERR_INVALID_BITS_PER_PIXEL},
    };
    // The order of the cases matters: the last one leaves 10 bits stored, from which the unsigned
    // type is read after the loop. Type and threshold are derived even for sizes that validation
    // refuses.
    for (const auto& c : cases) {
        Set(KRO_ATTR_BITSPERPIXEL, c.bits);
        EXPECT_EQ(Get(KRO_ATTR_IMAGE_TYPE), c.type) << c.bits;
        EXPECT_EQ(Get(KRO_ATTR_BIN_THRESHOLD_HIGH), c.threshold);
        EXPECT_EQ(Validate(KRO_ATTR_BITS_PER_PIXEL_INTERNAL), c.validation) << c.bits;
    }
    Set<Bool32>(KRO_ATTR_UNSIGNED_16BIT_IMAGE, true);
    EXPECT_EQ(Get(KRO_ATTR_IMAGE_TYPE), KRO_IMAGE_U16);

    Set(KRO_ATTR_BITSPERPIXEL, 64);
    EXPECT_EQ(StatusOfGet(KRO_ATTR_BIN_THRESHOLD_HIGH), KRO_ERR_INVALID_BITS_PER_PIXEL);
    // The pixel size goes back to 8 bits, whose largest value is 255, so 256 is the first
    // threshold too high.
    Set(KRO_ATTR_BITSPERPIXEL, 8);
    Set(KRO_ATTR_BIN_THRESHOLD_HIGH, 256);
    EXPECT_EQ(Validate(KRO_ATTR_BIN_THRESHOLD_HIGH), KRO_ERR_INVALID_THRESHOLD_HIGH);
}

TEST_F(ImageManagers, FieldsHalveTheWindowOfAnInterlacedCamera)
{
    Set<Bool32>(KRO_ATTR_INTERLACED, true);
    Set(KRO_ATTR_FRAME_FIELD_USER_ONLY, KRO_FRAME_MODE);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_INTERLACED)) << "the camera is not capable";
    EXPECT_EQ(Get(KRO_ATTR_FRAME_FIELD_USER_ONLY), KRO_FIELD_MODE);

    Set<Bool32>(KRO_ATTR_INTERLACED_CAPABLE, true);
    const std::pair<uint32_t, uint32_t> heights[] = {
        {KRO_FRAME_MODE, 480}, {KRO_FIELD_MODE, 240}, {KRO_FRAME_MODE, 480}, {2, 480}};
    // Mode 2 is stored without an error and leaves the height at 480. It comes last so that the
    // validation after the loop finds it.
    for (const auto& [mode, height] : heights) {
        EXPECT_EQ(Set(KRO_ATTR_FRAME_FIELD_USER_ONLY, mode), KRO_SUCCESS);
        EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_HEIGHT), height);
    }
    EXPECT_EQ(Validate(KRO_ATTR_FRAME_FIELD_INTERNAL), KRO_ERR_INVALID_FRAME_FIELD);

    OverrideAttribute(Unit(), KRO_ATTR_LOCK_SELECT, 0xFFFFFFFC);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_INTERLACED));
}

TEST_F(ImageManagers, ATapTakesOneLaneForEachByteOfItsPixels)
{
    UseTaps(2);
    EXPECT_EQ(DataLanes(), (Lanes{0b1, 0b10, 0, 0}));
    Set(KRO_ATTR_BITSPERPIXEL, 24);
    Set(KRO_ATTR_TAP_1_FIRST_DATALANE, 5);
    // Three bytes per pixel take three lanes: 0 to 2 for tap 0, and 5 to 7 for tap 1, which is as
    // far as the lanes go.
    EXPECT_EQ(DataLanes(), (Lanes{0b111, 0b11100000, 0, 0}));
    Set(KRO_ATTR_TAP_1_FIRST_DATALANE, 6);
    EXPECT_EQ(StatusOfGet(KRO_ATTR_TAP_1_DATALANES), KRO_ERR_INVALID_DATA_LANES);
}

TEST_F(ImageManagers, SwappedColumnsReverseTheLanes)
{
    UseTaps(4);
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_SWAP_COLUMNS, true);
    // Four taps of one byte own the masks 1, 2, 4 and 8. Swapped columns reverse the list; with
    // SplitAdjacent the two taps of a pair trade lanes, which gives 2, 1, 8 and 4.
    EXPECT_EQ(DataLanes(), (Lanes{8, 4, 2, 1}));
    Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(TapLayout::SplitAdjacent));
    EXPECT_EQ(DataLanes(), (Lanes{2, 1, 8, 4}));
}

TEST_F(ImageManagers, TheDataLinesCannotBeRemapped)
{
    auto lines = Get<MaxLinesVector>(KRO_ATTR_DATALINES);
    std::swap(lines[0], lines[1]);
    EXPECT_EQ(Set<MaxLinesVector>(KRO_ATTR_DATALINES, lines), KRO_SUCCESS);
    EXPECT_EQ(GoTo(Validated), KRO_ERR_INVALID_DATA_LINES);
}

} // namespace
} // namespace zkvora::test
