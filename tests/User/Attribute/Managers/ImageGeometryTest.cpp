/*
 * Checks how the layout of an image is derived when it is read: row length, image type, threshold,
 * regions, window height and the data lanes of the taps follow from other stored settings. The
 * tests store the inputs and read the derived attributes back, which tells a stored value from a
 * computed one. One test takes the unit to AcquisitionConfigured, where new geometry is accepted
 * without effect.
 */
#include "User/Attribute/Managers/WindowManagers.h"
#include "User/TapDemystify/TapDemystify.h"
#include "User/TapDemystify/TapDemystifyFactory.h"
#include "support/BoardDouble.h"
#include "support/RectPrinter.h"

namespace zkvora::test {
namespace {

using enum ExecutionState;

class ImageGeometry : public OpenedDouble {
protected:
    std::vector<uint32_t> Lanes() const
    {
        return {Get(KRO_ATTR_TAP_0_DATALANES), Get(KRO_ATTR_TAP_1_DATALANES), Get(KRO_ATTR_TAP_2_DATALANES),
                Get(KRO_ATTR_TAP_3_DATALANES)};
    }

    Status ReadStatus(uint32_t id) const
    {
        return StatusOf([&](Status& status) { Unit().GetAttributeValue<uint32_t>(id, status); });
    }
};

TEST_F(ImageGeometry, RowsFollowTheRegionUntilALengthIsStored)
{
    Set<Rect>(KRO_ATTR_USER_RECT, At(0, 0, 600, 10));
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 600u);
    // 600 pixels are rounded up to the next multiple of 64, which is 640.
    Set(KRO_ATTR_ROWPIXELS_ALIGNMENT, 64);
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 640u);

    Set(KRO_ATTR_BITSPERPIXEL, 10);
    // A 10-bit pixel takes two bytes, so 1301 bytes hold 650 whole pixels and read back as 1300.
    // The stored 650 is not rounded up to the alignment of 64.
    EXPECT_EQ(Set(KRO_ATTR_ROWBYTES, 1301), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 650u);
    EXPECT_EQ(Get(KRO_ATTR_ROWBYTES), 1300u);

    // With no bits per pixel a byte count cannot be turned into pixels, so the write is refused
    // and the stored 650 stays.
    Set(KRO_ATTR_BITSPERPIXEL, 0);
    EXPECT_EQ(Set(KRO_ATTR_ROWBYTES, 640), KRO_ERR_INVALID_BITS_PER_PIXEL);
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 650u);
}

TEST_F(ImageGeometry, ImageTypeAndThresholdFollowThePixelSize)
{
    const struct {
        uint32_t bits, type, threshold;
    } cases[] = {{8, KRO_IMAGE_U8, 0xFF},
                 {10, KRO_IMAGE_I16, 0x3FF},
                 {24, KRO_IMAGE_RGB32, 0xFFFFFF},
                 {32, KRO_IMAGE_RGB32, 0xFFFFFFFF}};
    for (const auto& each : cases) {
        Set(KRO_ATTR_BITSPERPIXEL, each.bits);
        EXPECT_EQ(Get(KRO_ATTR_IMAGE_TYPE), each.type);
        EXPECT_EQ(Get(KRO_ATTR_BIN_THRESHOLD_HIGH), each.threshold);
    }
    // A threshold of 64 bits does not fit the 32-bit attribute, so reading it fails while the
    // image type is still known.
    Set(KRO_ATTR_BITSPERPIXEL, 64);
    EXPECT_EQ(Get(KRO_ATTR_IMAGE_TYPE), KRO_IMAGE_RGB64);
    EXPECT_EQ(ReadStatus(KRO_ATTR_BIN_THRESHOLD_HIGH), KRO_ERR_INVALID_BITS_PER_PIXEL);

    Set(KRO_ATTR_BITSPERPIXEL, 16);
    Set<Bool32>(KRO_ATTR_UNSIGNED_16BIT_IMAGE, true);
    EXPECT_EQ(Get(KRO_ATTR_IMAGE_TYPE), KRO_IMAGE_U16);
}

TEST_F(ImageGeometry, CompatibilityModeFitsWhatIsReadAndLeavesWhatIsStored)
{
    Set<Rect>(KRO_ATTR_ACQWINDOW_RECT, At(8, 20, 301, 200));
    // Without a stored region the window's size is used, its width cut to a multiple of 8: 301
    // becomes 296.
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(0, 0, 296, 200));
    Set<Rect>(KRO_ATTR_USER_RECT,
              {.left = 10, .width = 100, .top = 20, .height = 50, .right = 1, .bottom = 1});

    Set<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, Bool32::FromWord(5));
    EXPECT_EQ(Get<Rect>(KRO_ATTR_ACQWINDOW_RECT), At(8, 20, 296, 200));
    // The edges at 10 and 110 move inwards to 16 and 104, which leaves 88 pixels; fitted larger,
    // they move outwards to 8 and 112, which gives 104.
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(16, 20, 88, 50));
    Set<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_FIT_LARGER, true);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(8, 20, 104, 50));

    Set<Bool32>(KRO_ATTR_ROI_COMPATIBILITY_MODE, false);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_ACQWINDOW_RECT), At(8, 20, 301, 200));
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(10, 20, 100, 50));
    Set<Rect>(KRO_ATTR_USER_RECT, AttributeManagers::kUnsetUserRect);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_USER_RECT), At(0, 0, 296, 200));
}

TEST_F(ImageGeometry, AConfiguredUnitAcceptsAndIgnoresANewGeometry)
{
    ConfigureRing(2);
    ASSERT_EQ(GoTo(AcquisitionConfigured), KRO_SUCCESS);
    for (const uint32_t id : {KRO_ATTR_USER_RECT, KRO_ATTR_ACQWINDOW_RECT}) {
        EXPECT_EQ(Set<Rect>(id, At(0, 0, 64, 8)), KRO_SUCCESS);
        EXPECT_EQ(Get<Rect>(id), At(0, 0, 640, 480));
    }
    for (const uint32_t id : {KRO_ATTR_ROWPIXELS, KRO_ATTR_ROWBYTES, KRO_ATTR_BIN_THRESHOLD_HIGH}) {
        const uint32_t before = Get(id);
        EXPECT_EQ(Set(id, 128), KRO_SUCCESS);
        EXPECT_EQ(Get(id), before);
    }
    EXPECT_EQ(State(), AcquisitionConfigured);
}

TEST_F(ImageGeometry, OnlyAnInterlacedCameraTradesWindowHeightForFields)
{
    Set<Bool32>(KRO_ATTR_INTERLACED, true);
    Set(KRO_ATTR_FRAME_FIELD_USER_ONLY, KRO_FRAME_MODE);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_INTERLACED));
    EXPECT_EQ(Get(KRO_ATTR_FRAME_FIELD_USER_ONLY), KRO_FIELD_MODE);
    EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_HEIGHT), 480u);

    Set<Bool32>(KRO_ATTR_INTERLACED_CAPABLE, true);
    Set(KRO_ATTR_ACQWINDOW_HEIGHT, 401);
    // Field mode halves 401 to 200 and frame mode doubles that to 400, so the odd line is lost.
    // The first entry repeats the stored mode and must leave the height alone.
    for (const auto& [mode, height] :
         {std::pair{KRO_FRAME_MODE, 401u}, {KRO_FIELD_MODE, 200u}, {KRO_FRAME_MODE, 400u}}) {
        EXPECT_EQ(Set(KRO_ATTR_FRAME_FIELD_USER_ONLY, mode), KRO_SUCCESS);
        EXPECT_EQ(Get(KRO_ATTR_FRAME_FIELD_USER_ONLY), mode);
        EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_HEIGHT), height);
    }

    OverrideAttribute(Unit(), KRO_ATTR_LOCK_SELECT, 0xFFFFFFFC);
    EXPECT_FALSE(Get<Bool32>(KRO_ATTR_INTERLACED));
}

TEST_F(ImageGeometry, AnUnknownTapLayoutKeepsThePresentOne)
{
    constexpr auto kQuadrants = static_cast<uint32_t>(TapLayout::FourQuadrant);
    ASSERT_EQ(Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, kQuadrants), KRO_SUCCESS);
    EXPECT_EQ(Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, kQuadrants + 1), KRO_ERR_INVALID_TAP_LAYOUT);
    EXPECT_EQ(Get(KRO_ATTR_TAP_DEMYSTIFY_TYPE), kQuadrants);
    // Quadrants of the 640 x 480 image are 320 x 240, which shows that the earlier layout is still
    // in use.
    EXPECT_EQ(Unit().GetTapDemystify().GetSyncRect(), At(0, 0, 320, 240));
}

TEST_F(ImageGeometry, EachTapTakesALaneForEveryByteOfItsPixels)
{
    using Masks = std::vector<uint32_t>;
    Set<Rect>(KRO_ATTR_TAP_1_VALID_RECT, At(0, 0, 8, 8));
    EXPECT_EQ(Lanes(), (Masks{1, 2, 0, 0}));

    Set(KRO_ATTR_BITSPERPIXEL, 24);
    Set(KRO_ATTR_TAP_1_FIRST_DATALANE, 5);
    EXPECT_EQ(Lanes(), (Masks{0x07, 0xE0, 0, 0}));
    // Three bytes from lane 6 would need lanes 6 to 8, but the lanes end at 7.
    Set(KRO_ATTR_TAP_1_FIRST_DATALANE, 6);
    EXPECT_EQ(ReadStatus(KRO_ATTR_TAP_1_DATALANES), KRO_ERR_INVALID_DATA_LANES);

    Set(KRO_ATTR_BITSPERPIXEL, 8);
    Set<Rect>(KRO_ATTR_TAP_2_VALID_RECT, At(0, 0, 8, 8));
    Set<Rect>(KRO_ATTR_TAP_3_VALID_RECT, At(0, 0, 8, 8));
    OverrideAttribute<Bool32>(Unit(), KRO_ATTR_SWAP_COLUMNS, true);
    // Tap 1 still starts at lane 6, hence 0x40. Swapping reverses the order of the four masks 1,
    // 0x40, 4 and 8; with SplitAdjacent they trade places within each half instead.
    EXPECT_EQ(Lanes(), (Masks{8, 4, 0x40, 1}));
    Set(KRO_ATTR_TAP_DEMYSTIFY_TYPE, static_cast<uint32_t>(TapLayout::SplitAdjacent));
    EXPECT_EQ(Lanes(), (Masks{0x40, 1, 8, 4}));
}

} // namespace
} // namespace zkvora::test
