/*
 * Converts sections written for one kind of board into sections for another and compares the
 * printed statements. CanBeBuilt is asked first, and Build runs only for the pairs it accepts. The
 * table test supplies the target's attribute keys itself and so needs no board, while the keys of
 * a real kind are collected in a running module. The last test looks at one part of the conversion
 * alone, the mapping of second-generation taps to zones.
 */
#include "User/CameraFile/Description/InterfaceBuilder.h"

#include "User/Attribute/AttributeMap.h"
#include "User/CameraFile/Description/BoardModels.h"
#include "support/CameraText.h"
#include "support/RunningModule.h"

#include <zkvora/private.h>

#include <algorithm>

namespace zkvora::test {
namespace {

// Stands in for the list that GetAttributeKeys would collect from a board of the target kind.
// DataFPGAControl is not in it, and a section that had it is built without it.
const InterfaceBuilder::Keys kTargetKeys = {
    {AttributeType::U32, KRO_ATTR_LUT},
    {AttributeType::U32, KRO_ATTR_BITSPERPIXEL},
    {AttributeType::Bool32, KRO_ATTR_LINESCAN},
    {AttributeType::String, KRO_ATTR_ACQUISITION_BITSTREAM},
};

std::string Tap(const std::string& position, const std::string& start)
{
    return "Tap (0) { Position (" + position + ") Start (" + start + ") }";
}

TEST(InterfaceBuilder, ConvertsOrRefusesEachKindOfSection)
{
    const std::string halves = Tap("HalfLeft", "Left, Top") + Tap("HalfRight", "Right, Top");
    // Null marks a pair that CanBeBuilt must turn down; the loop then skips Build.
    const char* refused = nullptr;
    // The halves start at opposite edges, so they become two X zones with one tap each, read from
    // the line ends, and a single Normal tap remains. The table keeps a pointer into this string,
    // which therefore has to outlive it.
    const std::string joinedHalves = "BitDepth (10) Interlaced (No) TestImageType (None) NumCameraTaps (2) "
                                     "NumCameraXZones (2) NumCameraTapsPerXZone (1) "
                                     "NumCameraYZones (1) NumCameraTapsPerYZone (1) XZonePixelExtractor "
                                     "(LineEnds) YZonePixelExtractor (Top) NeedYChip (No) NeedZChip (No) "
                                     "AcquisitionBitstream (EP1S20_CL_TCxTx_Base.dat) " +
                                     Tap("Normal", "Left, Top");
    // The limits lie close together: 10 bits convert where 14 are refused, and a DataFPGAControl
    // of 4 passes where 8 does not. The `_alt1` in a bitstream name counts in either case and
    // gives TenTapAlt1 on a 9581 but Standard on a 9601. A section without a bitstream gets none.
    const struct {
        uint32_t from;
        uint32_t to;
        std::string statements;
        const char* expected;
    } cases[] = {
        {kModel9557, kModel9591, "LUT (Normal)", refused},
        {kModel9557, kModel9587, "DataFPGAControl (8)", refused},
        {kModel9557, kModel9587, "DataFPGAControl (4) LUT (Binary)", "LUT (Binary)"},
        {kModel9557, kModel9587, "LUT (Log)", "LUT (Normal)"},
        {kModel9587, kModel9511, "LUT (Binary) ScanType (LineScan)",
         "LUT (Normal) ScanType (LineScan) FastRearm (Yes)"},
        {kModel9587, kModel9629, "LUT (Normal) SwapColumns (Yes)", refused},
        {kModel9587, kModel9629, "Scaling (2)", refused},
        {kModel9587, kModel9591, "BitDepth (14)" + halves, refused},
        {kModel9587, kModel9591, "BitDepth (10)" + halves, joinedHalves.c_str()},
        {kModel9591, kModel9581, "AcquisitionBitstream (x_alt1.dat)",
         "BitMapping (TenTapAlt1) AcquisitionBitstream (Class07.dat)"},
        {kModel9591, kModel9601, "AcquisitionBitstream (x_ALT1.dat)",
         "BitMapping (Standard) AcquisitionBitstream (Class08.dat)"},
        {kModel9591, kModel9601, "BitDepth (8)", "BitDepth (8)"},
        {kModel9629, kModel9603, "AcquisitionBitstream (x)", "AcquisitionBitstream (Class09.dat)"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.statements);
        const InterfaceInfo section = ParseSection(each.statements);
        const InterfaceType from = ExactInterfaceType(each.from);
        const InterfaceType to = ExactInterfaceType(each.to);
        ASSERT_EQ(InterfaceBuilder::CanBeBuilt(from, to, section, kTargetKeys), each.expected != refused);
        if (each.expected == refused)
            continue;
        Status status = 0;
        const InterfaceInfo built = InterfaceBuilder::Build(from, to, section, kTargetKeys, status);
        EXPECT_EQ(status, 0);
        // The full mask makes all four digits count, so the new section fits this one kind of
        // board and no family.
        EXPECT_EQ(built.interfaceType, (InterfaceType{each.to, 0xFFFF}));
        EXPECT_EQ(StatementsOf(built), each.expected);
    }
}

using InterfaceBuilderOnModule = RunningModule;

// The keys of a kind of board come from a board of that kind, made for the purpose and closed again.
TEST_F(InterfaceBuilderOnModule, KeysOfABoardKindLeaveNoBoardOpen)
{
    constexpr uint32_t kSmartCamera = 0x9602;
    InterfaceBuilder::Keys keys;
    Status status = 0;
    InterfaceBuilder::GetAttributeKeys(ExactInterfaceType(kSmartCamera), keys, status);
    EXPECT_EQ(status, KRO_SUCCESS);
    // Exactly one entry also shows that the key was not collected twice.
    EXPECT_EQ(
        std::ranges::count(keys, InterfaceBuilder::Keys::value_type{AttributeType::U32, KRO_ATTR_ROI_WIDTH}),
        1);
    // Starts at a value other than 0, so that a call which wrote nothing could not pass for "none
    // open".
    uint32_t open = 9;
    EXPECT_EQ(zkvorauGetNumOpenedInterfaces(&open), KRO_SUCCESS);
    EXPECT_EQ(open, 0u);
}

TEST(InterfaceBuilder, TapLayoutsMapToZones)
{
    using TapConfigMappings::CameraZones;
    Status status = 0;
    const auto map = [&](const InterfaceInfo& section) {
        // Clears the status on each call, so it tells of the latest mapping only.
        status = 0;
        return InterfaceBuilder::GetThirdGenTapDataFromSecondGenBaseCameraLink(section, status);
    };

    const ThirdGenTapData rows =
        map(ParseSection(Tap("HalfTop", "Left, Top") + Tap("HalfBottom", "Left, Bottom")));
    // Two taps, one X zone with one tap, two Y zones with one tap each; the last two numbers
    // choose the pixel extractors.
    EXPECT_EQ(rows.zones, (CameraZones{2, 1, 1, 2, 1, 0, 0}));
    EXPECT_EQ(rows.layout.positions[1], TapPosition::HalfBottom);
    EXPECT_TRUE(rows.layout.bitsPerPixelAbsent);

    InterfaceInfo section =
        ParseSection("BitDepth (12)" + Tap("Normal", "Left, Bottom") + Tap("Normal", "Left, Bottom"));
    // Two equal Normal taps share the one X zone and leave a layout of one tap. With simultaneous
    // interlacing the same pair counts along Y instead, and both taps stay in the layout.
    EXPECT_EQ(map(section).zones, (CameraZones{2, 1, 2, 1, 1, 0, 0}));
    EXPECT_EQ(map(section).layout.numTaps, 1u);
    section.simultaneousInterlacing = true;
    EXPECT_EQ(map(section).zones, (CameraZones{2, 1, 1, 1, 2, 0, 0}));
    EXPECT_EQ(map(section).layout.numTaps, 2u);
    EXPECT_EQ(status, 0);

    // The mapping needs each tap's direction, so a tap whose slot is filled but whose direction is
    // gone is an error and gets no default.
    section.RemoveAttribute(KRO_ATTR_TAP_1_DIRECTION);
    map(section);
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    map(ParseSection(Tap("Normal", "Right, Top")));
    EXPECT_EQ(status, KRO_ERR_NOT_SUPPORTED);
}

} // namespace
} // namespace zkvora::test
