/*
 * Runs the load, store and header operations of CameraFileManager on a small ini-style file,
 * old.zcd, and checks the returned status, the unit's attributes and the text left on disk. A test
 * has the unit pass for a board model, writes the file and then runs an operation through the
 * fixture, which hands back its status. Write replaces the whole file, while the unit's attributes
 * carry over from one load to the next within a test.
 */
#include "DataFiles.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraFile/CameraFileManager.h"
#include "User/CameraFile/CameraSettingsBackup.h"
#include "support/BoardDouble.h"
#include "support/OldStyleBoard.h"

namespace zkvora::test {
namespace {

class OldStyleFile : public OpenedDouble {
protected:
    void PassFor(uint32_t model) { PassForOldStyleBoard(Unit(), model); }

    // Returns exactly what was written, so that a test can show that a refused operation left the
    // file alone.
    static std::string Write(const std::string& version, const std::string& keys)
    {
        const std::string text = "[ZKVORA_HEADER]\nVersion = " + version + "\n[CAMERA_DATA]\n" + keys;
        WriteData("old.zcd", text);
        return text;
    }

    // Fits only operations that take a unit, a path and a status; those with more arguments go
    // through StatusOf with a lambda of their own.
    Status Run(void (*operation)(VORAAcqUnit&, const char*, Status&))
    {
        return StatusOf([&](Status& status) { operation(Unit(), "old.zcd", status); });
    }
    Status Load() { return Run(CameraFileManager::LoadCameraConfig); }
    Status Store() { return Run(CameraFileManager::StoreCameraConfig); }
};

TEST_F(OldStyleFile, KeysReachTheAttributesOfTheirBoardAndOthersSurviveAStore)
{
    PassFor(kModel9523);
    // HCOUNTStartRef is one less than its attribute: 779 loads as 780, and 900 is stored as 899
    // below.
    Write("10", "InterfaceTypeEx = 2\nCameraType = 3\nHCOUNTStartRef = 779\nLMTBrightness = 0.5\nMine = 1");
    // The file has no Gain key, so this 4 has to outlast the load for the store to add it as a new
    // line.
    Set(KRO_ATTR_GAIN, 4);
    ASSERT_EQ(Load(), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_SAMPLES_PER_LINE_REF), 780u);
    EXPECT_EQ(Get<Rect>(KRO_ATTR_MAX_IMAGE_PRE_ASPECT_RATIO), Rect::Of({.width = 944, .height = 625}));

    Set(KRO_ATTR_SAMPLES_PER_LINE_REF, 900);
    ASSERT_EQ(Store(), KRO_SUCCESS);
    // The newlines at both ends make each match a whole line, so that "Gain = 40" would not pass
    // for "Gain = 4".
    for (const char* line : {"\nHCOUNTStartRef = 899\n", "\nGain = 4\n",
                             "\nLMTBrightness = 5.00000000000000e-01\n", "\nMine = 1\n"})
        EXPECT_PRED2(Contains, ReadData("old.zcd"), line);
}

TEST_F(OldStyleFile, Version9GainsItsBoardItsFieldAndAWindowThatFits)
{
    PassFor(kModel9521);
    const char* keys = "InterfaceTypeEx = 0\nCameraType = 2\nMode = 1\nStartField = 1\nWhiteLevel_mV = 700\n"
                       "ACQWinXoff = 0\nACQWinYoff = 0\nACQWinWidth = 5000\nACQWinHeight = 100\n";
    Write("9", keys);
    // Naming the camera is enough to upgrade the file: the version goes from 9 to 10 and
    // InterfaceTypeEx from 0 to 2048.
    EXPECT_EQ(StatusOf([&](Status& status) {
                  CameraFileManager::SetManufacturerAndModel(Unit(), "old.zcd", "Acme", "Eye", status);
              }),
              KRO_SUCCESS);
    for (const char* line : {"Version = 10\n", "InterfaceTypeEx = 2048\n", "CameraName = \"Eye\"\n"})
        EXPECT_PRED2(Contains, ReadData("old.zcd"), line);

    // The call above left a version 10 file, so the old text is written again for the load to
    // upgrade.
    Write("9", keys);
    // The file's width of 5000 has to come down to this limit.
    const uint32_t fullWidth = Get<Rect>(KRO_ATTR_MAX_IMAGE_RECT).width;
    ASSERT_EQ(Load(), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ACQUIRE_FIELD), KRO_FIELD_ODD);
    EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_WIDTH), fullWidth);
    EXPECT_DOUBLE_EQ(Get<double>(KRO_ATTR_WHITE_REF_VOLT), 0.7);
}

// A Created unit has no image to fit the window of a file that old to, so the upgrade is refused as it is for
// every other camera file, and the file stays as it was.
TEST_F(OldStyleFile, ACreatedUnitRefusesToRefitTheWindowOfAVersion9File)
{
    PassFor(kModel9521);
    const std::string old = Write("9", "InterfaceTypeEx = 0\nCameraType = 2\nMode = 1\nACQWinXoff = 0\n"
                                       "ACQWinYoff = 0\nACQWinWidth = 5000\nACQWinHeight = 100\n");
    ASSERT_EQ(StatusOf([&](Status& status) { Unit().ChangeExecutionState(ExecutionState::Created, status); }),
              KRO_SUCCESS);
    uint32_t supported = 0;
    std::string manufacturer, model;
    EXPECT_EQ(StatusOf([&](Status& status) {
                  // Even a call that asks only for header information needs the upgrade first, and
                  // so meets the refusal.
                  CameraFileManager::GetCameraHeaderInfo(Unit(), "old.zcd", true, supported, manufacturer,
                                                         model, status);
              }),
              KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(ReadData("old.zcd"), old);
}

TEST_F(OldStyleFile, ADecimalKeyTakesAWholeNumberWithItsSignAndRefusesWhatNoDoubleHolds)
{
    PassFor(kModel9521);
    // 2050 is 2048 + 2, the values that go with the 9521 and the 9523 in the tests above.
    const auto load = [&](const std::string& brightness) {
        // Served by the 9521 and the 9523 alike.
        Write("10", "InterfaceTypeEx = 2050\nCameraType = 3\nLMTBrightness = " + brightness + "\n");
        return Load();
    };
    // The -1 also serves as a marker: it must still be there after each refused load below.
    ASSERT_EQ(load("-1"), KRO_SUCCESS);
    EXPECT_EQ(Get<double>(KRO_ATTR_COLOR_BRIGHTNESS), -1.0);
    // 1e400 is past the largest double, about 1.8e308, while inf and nan are spellings that the
    // standard number parsers accept.
    for (const char* beyond : {"1e400", "-1e400", "inf", "nan"}) {
        EXPECT_EQ(load(beyond), KRO_ERR_INVALID_FILE) << beyond;
        EXPECT_EQ(Get<double>(KRO_ATTR_COLOR_BRIGHTNESS), -1.0) << beyond;
    }

    // A key that stands for no attribute on this board never reaches the unit, and stays the file's own.
    PassFor(kModel9523);
    for (const char* beyond : {"1e400", "nan"}) {
        ASSERT_EQ(load(beyond), KRO_SUCCESS) << beyond;
        EXPECT_EQ(Store(), KRO_SUCCESS) << beyond;
        // Loads what the store has just written, so a store that spoiled the foreign key would
        // show here.
        EXPECT_EQ(Load(), KRO_SUCCESS) << beyond;
    }
}

// An ini file holds no camera attributes, so the unit keeps its own, with their identifiers, whether the load
// succeeds or is refused.
TEST_F(OldStyleFile, ALoadLeavesTheUnitItsOwnCameraAttributesAndDefaultActions)
{
    PassFor(kModel9523);
    Status status = KRO_SUCCESS;
    const uint32_t attribute = Unit().GetCameraAttributes().CreateNumericAttribute("Gain", status);
    const uint32_t action = Unit().GetDefaultActions().CreateAction(CameraActionType::PG, status);
    ASSERT_EQ(status, KRO_SUCCESS);
    // Version 10 loads and version 11 is too new, so the two rounds take the settled and the
    // restored path.
    for (const char* version : {"10", "11"}) {
        Write(version, "InterfaceTypeEx = 2\nCameraType = 3\n");
        // Taken before the load, since Restore has to bring back the state from before it.
        CameraSettingsBackup backup(Unit(), status);
        ASSERT_EQ(status, KRO_SUCCESS);
        const Status loaded = Load();
        backup.Settle(Unit(), loaded == KRO_SUCCESS);
        if (loaded != KRO_SUCCESS)
            backup.Restore(Unit(), status);
        // Looked up by identifier, so a restored attribute of the same name under a new identifier
        // would fail.
        EXPECT_NE(Unit().GetCameraAttributes().FindActionListFromId(attribute), nullptr) << version;
        EXPECT_NE(Unit().GetDefaultActions().FindActionFromId(action), nullptr) << version;
    }
}

TEST_F(OldStyleFile, FileThatDoesNotLoadIsNotReplacedByAStore)
{
    // The keys are the same in every row: the first two differ in version alone, the last two in
    // model alone.
    const struct {
        uint32_t model;
        const char *version, *keys;
        Status expected;
    } cases[] = {
        {kModel9523, "11", "InterfaceTypeEx = 2\n", KRO_ERR_CAMERA_FILE_TOO_NEW},
        {kModel9523, "9", "InterfaceTypeEx = 2\n", KRO_ERR_INVALID_FILE},
        {kModel9571, "10", "InterfaceTypeEx = 2\n", KRO_ERR_INTERFACE_NOT_IN_FILE},
        {kModel9587, "10", "InterfaceTypeEx = 2\n", KRO_ERR_INVALID_INTERFACE},
    };
    for (const auto& [model, version, keys, expected] : cases) {
        PassFor(model);
        const std::string text = Write(version, keys);
        EXPECT_EQ(Store(), expected);
        EXPECT_EQ(ReadData("old.zcd"), text);
    }
    // Runs with the model and the file of the last row, 9587 and version 10, still in place.
    EXPECT_EQ(Run(CameraFileManager::AddInterface), KRO_ERR_NOT_SUPPORTED);
}

} // namespace
} // namespace zkvora::test
