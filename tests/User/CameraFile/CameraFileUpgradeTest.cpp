/*
 * Takes camera files of older versions through their upgrade by three routes: loading them in an
 * open session, the header query that can rewrite them on disk, and promotion of a parsed document
 * in memory. The loading tests judge the outcome by the returned status and by attributes read
 * back from the board, the promotion tests by the printed text. Sections for 96xx reach the
 * session's board; sections for other boards matter only for what the upgrade makes of them.
 */
#include "User/CameraFile/CameraFileUpgrade.h"

#include "DataFiles.h"
#include "support/CameraText.h"
#include "support/OpenCamera.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zkvora::test {
namespace {

class Upgrade : public OpenCamera {
protected:
    static std::string File(const std::string& version, const std::string& statements)
    {
        return "CameraFile (" + version + ") { " + statements + " }";
    }

    // Writes over the same file each time, so a case sees nothing of the one before it except what
    // that one left on the board.
    Status Load(const std::string& version, const std::string& statements) const
    {
        WriteData("old.zcd", File(version, statements));
        return kroChangeCameraFile(session, "old.zcd");
    }

    /// The upgraded document on one line, after a second parse has accepted it.
    std::string Upgraded(const std::string& version, const std::string& statements)
    {
        Document document(File(version, statements));
        // The assignment clears the member and passes it on, so each promotion starts from zero
        // and the tests can read its result after the call.
        PromoteToLatestVersion(document, status = 0);
        return OnOneLine(Document(document.Text()).Text());
    }

    Status status = 0;
};

TEST_F(Upgrade, EveryOlderVersionLoadsOnTheCameraAndANewerOneDoesNot)
{
    const std::string section = "InterfaceInfo (96xx) { BitDepth (8) SensorData { Gain (77) } }";
    for (const char* version : {"3.0", "4.1", "5.0", "5.12", "5.71", "6.4", "6.62"}) {
        // Puts the gain back to 1 before each load, so that a 77 read afterwards must come from
        // this file and not from the previous version's.
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 1), KRO_SUCCESS);
        EXPECT_EQ(Load(version, section), KRO_SUCCESS) << version;
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77u) << version;
    }
    // Upgrades end at 6.64, so 6.65 is the first version past the newest one and is refused rather
    // than read as if it were current.
    EXPECT_EQ(Load("6.65", section), KRO_ERR_CAMERA_FILE_TOO_NEW);
}

// An old file's 9587 section is converted for each newer board that the file lacks, and then the 9591's and
// the 9629's in turn. Converting asks a board of the new kind for its attributes, which this module cannot
// open: a file loads only when it holds every section that its upgrade would make.
TEST_F(Upgrade, AnOldFileLoadsOnlyWhenItHoldsEverySectionThatItsUpgradeWouldMake)
{
    const std::vector<std::string> derived = {"9591", "9629", "9511", "9581", "9601", "9603"};
    // `missing` names the derived sections that the file leaves out. At 5.0 leaving out a single
    // one is enough to fail, while a 5.5 file may lack both 9591 and 9629, because the steps that
    // would make them no longer run.
    const struct {
        const char* version;
        std::vector<std::string> missing;
        Status expected;
    } cases[] = {
        {"5.0", {}, KRO_SUCCESS},
        {"5.0", {"9591"}, KRO_ERR_UNKNOWN_DEVICE},
        {"5.0", {"9629"}, KRO_ERR_UNKNOWN_DEVICE},
        {"5.0", {"9511"}, KRO_ERR_UNKNOWN_DEVICE},
        {"5.0", {"9581"}, KRO_ERR_UNKNOWN_DEVICE},
        {"5.0", {"9601"}, KRO_ERR_UNKNOWN_DEVICE},
        {"5.0", {"9603"}, KRO_ERR_UNKNOWN_DEVICE},
        // A step runs only for a file below its own version.
        {"5.5", {"9591", "9629"}, KRO_SUCCESS},
        {"5.7", {"9511"}, KRO_SUCCESS},
        {"6.4", {"9581"}, KRO_SUCCESS},
        {"6.6", {"9601", "9603"}, KRO_SUCCESS},
    };
    for (const auto& [version, missing, expected] : cases) {
        std::string statements = "InterfaceInfo (96xx) { BitDepth (8) SensorData { Gain (77) } } "
                                 "InterfaceInfo (9587) { BitDepth (8) }";
        for (const std::string& type : derived) {
            // Each section that is present carries a bitstream, because the upgrade of a 9581
            // section without one fails with an unknown attribute and would hide the result that
            // the case is about.
            if (std::ranges::find(missing, type) == missing.end())
                statements += " InterfaceInfo (" + type + ") { AcquisitionBitstream (Class07.dat) }";
        }
        SCOPED_TRACE(statements);
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 1), KRO_SUCCESS);
        EXPECT_EQ(Load(version, statements), expected) << version;
        // After a refusal the gain is still 1: the 96xx section needs no conversion itself, but
        // none of it may reach the board when another section fails to upgrade.
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), expected == KRO_SUCCESS ? 77u : 1u) << version;
    }
}

TEST_F(Upgrade, WindowOfAFileBelowVersion5IsFittedIntoTheImage)
{
    const std::string section = "InterfaceInfo (96xx) { BitDepth (8) AcquisitionWindow (0, 0, 2000, 100) }";
    // A window 2000 wide does not make the load fail; it is cut to the 640 columns of the image.
    ASSERT_EQ(Load("4.9", section), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_WIDTH), 640u);
}

TEST_F(Upgrade, HeaderQueryRewritesAnOldFileOnlyOnRequest)
{
    const std::string old = File("6.0", "Model (M) InterfaceInfo (96xx) { SensorData { Gain (77) } }");
    WriteData("old.zcd", old);
    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    uint32_t supported = 0;
    // The third argument asks for the rewrite. With 0 the old file must stay the same to the byte,
    // although the query itself succeeds.
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "old.zcd", 0, &supported, maker.data(), model.data()), 0);
    EXPECT_EQ(ReadData("old.zcd"), old);

    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "old.zcd", 1, &supported, maker.data(), model.data()), 0);
    EXPECT_PRED2(Contains, ReadData("old.zcd"), "CameraFile (6.64)");
    // Loading the rewritten file shows that the text on disk is a complete camera file, with its
    // settings kept, and not just a new version number.
    EXPECT_EQ(kroChangeCameraFile(session, "old.zcd"), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77u);
}

TEST_F(Upgrade, StepsRewriteTheSettingsWhoseMeaningChanged)
{
    // Entries 9 and 12 hold 3 where the others hold their own index, which makes the repair
    // visible. At 8 bits both become 11; at 10 bits entry 9 stays 3 and entry 12 becomes 12; at 16
    // bits with the named maker and model each gets its own index.
    const std::string lines = "LUTTransform (0, 1, 2, 3, 4, 5, 6, 7, 8, 3, 10, 11, 3, 13, 14, 15) ";
    // The left half is on lane 2. A `secondLane` of 1 puts the pair in crossed order, which adds a
    // 9573 section to a 4.0 file; with 2, or from version 4.1 on, none is added.
    const auto taps = [](const std::string& secondLane) {
        return "InterfaceInfo (9561) { BitDepth (8) Tap (2) { Position (HalfLeft) Start (Left, Top) } Tap (" +
               secondLane + ") { Position (HalfRight) Start (Left, Top) } }";
    };
    const struct {
        const char* version;
        std::string statements;
        const char* expected;
        // False turns the case round: the upgrade must succeed and `expected` must not appear in
        // its text.
        bool present = true;
    } cases[] = {
        {"4.0", taps("1"), "InterfaceInfo (9573)"},
        {"4.0", taps("2"), "InterfaceInfo (9573)", false},
        {"4.1", taps("1"), "InterfaceInfo (9573)", false},
        {"4.1", "InterfaceInfo (9561) { BitDepth (24) BinaryThreshold (63, 200) }",
         "BinaryThreshold (63, 8) BitDepth (32) NumComponents (3) NumPhantomComponents (1) SwapRGB (Yes)"},
        {"4.1", "InterfaceInfo (9561) { BitDepth (32) BinaryThreshold (63, 200) }",
         "BinaryThreshold (63, 200) BitDepth (32) NumComponents (3) NumPhantomComponents (1) SwapRGB (Yes)"},
        {"4.1", "InterfaceInfo (9561) { BitDepth (8) " + lines + "}", "7, 8, 11, 10, 11, 11, 13"},
        {"4.1", "InterfaceInfo (9561) { BitDepth (10) " + lines + "}", "7, 8, 3, 10, 11, 12, 13"},
        {"4.1", "Manufacturer (COHU) Model (dspx-2000) InterfaceInfo (9561) { BitDepth (16) " + lines + "}",
         "7, 8, 9, 10, 11, 12, 13"},
        {"4.1", "InterfaceInfo (9561) { BitDepth (8) AnalogParams { BoardData { CameraType (5) } } }",
         "ScanType (LineScan)"},
        {"6.4", "InterfaceInfo (9581) { AcquisitionBitstream (Class08_Alt1.dat) }",
         "BitMapping (TenTapAlt1) AcquisitionBitstream (Class07.dat)"},
        {"6.62", "InterfaceInfo (9581) { Bayer { Pattern (RG) RedGain (2.0) } }",
         "Pattern (None) RedGain (1.000000)"},
    };
    for (const auto& [version, statements, expected, present] : cases) {
        const std::string text = Upgraded(version, statements);
        EXPECT_EQ(status, KRO_SUCCESS) << statements;
        EXPECT_EQ(Contains(text, expected), present) << text;
        EXPECT_PRED2(Contains, text, "CameraFile (6.64)");
    }
}

TEST_F(Upgrade, StepFailsWithoutTheSettingOrTheBoardThatItNeeds)
{
    // The section has no BitDepth, which the 4.1 cases for this board in the table above all give;
    // the 9581 section below lacks its bitstream.
    Upgraded("4.1", "InterfaceInfo (9561) { LUT (Normal) }");
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
    Upgraded("6.4", "InterfaceInfo (9581) { LUT (Normal) }");
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);

    // A conversion asks a board of the new kind for its attributes, and the module has no class for a 9587.
    const std::string text =
        Upgraded("4.1", "InterfaceInfo (9557) { BitDepth (8) SignalLevels { PixelClock (TTL, Low) } }");
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_DEVICE);
    // The pixel clock has already been rewritten when the conversion fails, so a failed promotion
    // leaves a partly changed document. Its text is of use only after the status has been checked.
    EXPECT_PRED2(Contains, text, "SignalLevels { PixelClock (RS422, High) }");
}

} // namespace
} // namespace zkvora::test
