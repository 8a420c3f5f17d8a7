#include "DataFiles.h"
#include "Platform/FileSystem.h"
#include "support/Allocations.h"
#include "support/OpenCamera.h"

#include <array>
#include <functional>
#include <set>
#include <sstream>

namespace zkvora::test {
namespace {

class Deployment : public OpenCamera {
protected:
    Deployment() { options.cameras = 2; }
    void SetUp() override { RunningModule::SetUp(); }

    static uint32_t Serial(uint32_t camera) { return sim::Camera(camera).SerialNumber(); }

    static std::string InterfaceText(uint32_t serialNumber, const std::string& cameraFile = "line.zcd")
    {
        return "[ZKVORA_HEADER]\nVersion = 15\n[INTERFACE_DATA]\nInterfaceTypeEx = 131072\nSerialNumber = " +
               std::to_string(serialNumber) + "\nMine = kept\n[PORT0]\nChannel0 = " + cameraFile + "\n";
    }

    static void WriteCameraFile(const std::string& name = "line.zcd")
    {
        WriteData(name, "CameraFile (6.64) { InterfaceInfo (96xx) { SensorData { Gain (77) } } }");
    }

    static uint32_t SerialIn(const char* file)
    {
        uint32_t serialNumber = 0;
        EXPECT_EQ(zkvorauGetSerialNumberFromInterfaceFile(file, &serialNumber), KRO_SUCCESS) << file;
        return serialNumber;
    }

    static std::string CameraFileOf(const char* interfaceFile)
    {
        std::array<char, KRO_TEXT_SIZE> name{};
        uint32_t size = name.size();
        EXPECT_EQ(zkvorauGetCameraFileFromInterfaceFile(interfaceFile, 0, name.data(), &size), KRO_SUCCESS);
        return std::string(name.data());
    }

    /// After both cameras stored their gains: each interface file names a camera file of its own, from which
    /// its camera reopens with the gain it stored.
    void ExpectEachCameraReopensWithItsGain(uint32_t first, uint32_t second)
    {
        ASSERT_EQ(zkvorauCloseAll(), KRO_SUCCESS);
        EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
        EXPECT_EQ(CameraFileOf("kro1.zid"), "kro1.zcd");
        Open("kro0");
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), first);
        Open("kro1");
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), second);
        ASSERT_EQ(zkvorauCloseAll(), KRO_SUCCESS);
    }

    static std::string ActiveFile(uint32_t camera)
    {
        std::array<char, KRO_PATH_SIZE> name{};
        EXPECT_EQ(zkvorauGetActiveInterfaceFile(Serial(camera), name.data()), KRO_SUCCESS);
        return name.data();
    }
};

TEST_F(Deployment, GivesEachCameraAFileAndClosesWhatItOpened)
{
    WriteData("newer.zid", "[ZKVORA_HEADER]\nVersion = 16\n");
    WriteData("a.zid.zid", InterfaceText(1));
    std::set<std::string> names;
    std::array<char, KRO_PATH_SIZE> name{};
    while (kroInterfaceQueryNames(static_cast<uint32_t>(names.size()), name.data()) == KRO_SUCCESS)
        ASSERT_TRUE(names.insert(name.data()).second);

    EXPECT_EQ(names, (std::set<std::string>{"kro0.zid", "kro1.zid"}));
    EXPECT_EQ(SerialIn("kro0.zid"), Serial(0));
    EXPECT_EQ(SerialIn("kro1.zid"), Serial(1));
    EXPECT_EQ(ActiveFile(1), "kro1.zid");
    uint32_t open = 9;
    zkvorauGetNumOpenedInterfaces(&open);
    EXPECT_EQ(open, 0u);
}

TEST_F(Deployment, CameraKeepsItsOwnFileAndAReplacementTakesOverTheOther)
{
    WriteCameraFile();
    WriteData("kro0.zid", InterfaceText(Serial(1)));
    WriteData("kro1.zid", InterfaceText(12345));
    WriteData("blank.zid", InterfaceText(0));

    Open("kro1");
    EXPECT_EQ(Get(KRO_ATTR_GETSERIAL), Serial(0));
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77u);
    EXPECT_EQ(ReadData("kro0.zid"), InterfaceText(Serial(1)));
    EXPECT_PRED2(Contains, ReadData("kro1.zid"), "Mine = kept");
    EXPECT_EQ(ActiveFile(0), "kro1.zid");
    EXPECT_EQ(SerialIn("blank.zid"), Serial(0));
}

TEST_F(Deployment, FileThatDoesNotOpenIsMadeAnewOncePerStart)
{
    WriteData("kro0.zid", "garbage = 1\n");
    WriteData("kro1.zid", InterfaceText(Serial(1), "missing.zcd"));
    EXPECT_EQ(SerialIn("kro0.zid"), Serial(0));
    EXPECT_EQ(SerialIn("kro1.zid"), Serial(1));
    EXPECT_FALSE(Contains(ReadData("kro1.zid"), "missing.zcd"));

    WriteData("kro0.zid", "garbage = 1\n");
    zkvorauDeployInterfaceFiles();
    EXPECT_EQ(ReadData("kro0.zid"), "garbage = 1\n");
}

// A deployment records the active files anew, and without a camera only the first after the start runs.
TEST_F(Deployment, WithoutACameraOnlyTheFirstDeploymentRuns)
{
    options.cameras = 0;
    Restart();
    zkvorauDeployInterfaceFiles();
    ASSERT_EQ(zkvorauSetActiveInterfaceFile(12345, "kro0.zid"), KRO_SUCCESS);
    zkvorauDeployInterfaceFiles();
    std::array<char, KRO_PATH_SIZE> name{};
    EXPECT_EQ(zkvorauGetActiveInterfaceFile(12345, name.data()), KRO_SUCCESS);
    EXPECT_STREQ(name.data(), "kro0.zid");
}

TEST_F(Deployment, ActiveFileStaysOnlyWhileItOpensItsCamera)
{
    WriteCameraFile();
    WriteData("left.zid", InterfaceText(Serial(0)));
    WriteData("right.zid", InterfaceText(12345));
    ASSERT_EQ(zkvorauSetActiveInterfaceFile(Serial(0), "left.zid"), KRO_SUCCESS);
    ASSERT_EQ(zkvorauSetActiveInterfaceFile(Serial(1), "right.zid"), KRO_SUCCESS);
    zkvorauDeployInterfaceFiles();
    EXPECT_EQ(ActiveFile(0), "left.zid");
    EXPECT_EQ(ActiveFile(1), "kro1.zid");
}

TEST_F(Deployment, CameraThatIsAcquiringKeepsItsFileAndGoesOn)
{
    WriteCameraFile();
    WriteData("kro0.zid", InterfaceText(Serial(0)));
    Open("boardIndex:0");
    ASSERT_EQ(kroGrabSetup(session, 1), KRO_SUCCESS);

    zkvorauDeployInterfaceFiles();
    EXPECT_EQ(ReadData("kro0.zid"), InterfaceText(Serial(0)));
    uint32_t state = 0;
    zkvorauGetExecutionState(session, &state);
    EXPECT_EQ(state, KRO_STATE_RUNNING);
}

TEST_F(Deployment, EachCameraStoresItsSettingsInACameraFileOfItsOwn)
{
    EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
    EXPECT_EQ(CameraFileOf("kro1.zid"), "kro1.zcd");

    Open("kro0");
    const uint32_t gain = Get(KRO_ATTR_SENSOR_GAIN);
    KroInterfaceId second = 0;
    ASSERT_EQ(kroInterfaceOpen("kro1", &second), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute(second, KRO_ATTR_SENSOR_GAIN, gain + 7), KRO_SUCCESS);
    ASSERT_EQ(zkvorauStoreConfiguration(second, "kro1.zid"), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCloseAll(), KRO_SUCCESS);

    Open("kro0");
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), gain);
    ASSERT_EQ(kroInterfaceOpen("kro1", &second), KRO_SUCCESS);
    uint32_t secondGain = 0;
    EXPECT_EQ(kroGetAttribute(second, KRO_ATTR_SENSOR_GAIN, &secondGain), KRO_SUCCESS);
    EXPECT_EQ(secondGain, gain + 7);
}

// Whatever name opens the second camera, it stores into its own camera file and never into the first one's.
// An open by number that comes first after loading still finds the files that its camera will be given.
TEST_F(Deployment, ACameraOpenedByNumberStoresIntoItsOwnCameraFile)
{
    const auto openAndStore = [](const std::string& name, uint32_t gain, const char* interfaceFile) {
        KroInterfaceId id = 0;
        ASSERT_EQ(kroInterfaceOpen(name.c_str(), &id), KRO_SUCCESS) << name;
        ASSERT_EQ(kroSetAttribute(id, KRO_ATTR_SENSOR_GAIN, gain), KRO_SUCCESS);
        ASSERT_EQ(zkvorauStoreConfiguration(id, interfaceFile), KRO_SUCCESS);
    };
    std::ostringstream serial;
    serial << "serial:" << std::hex << Serial(1);
    for (const std::string& second : {std::string("boardIndex:1"), serial.str()}) {
        SCOPED_TRACE(second);
        openAndStore(second, 99, "kro1.zid");
        openAndStore("kro0", 11, "kro0.zid");
        ExpectEachCameraReopensWithItsGain(11, 99);
    }
}

// The first open after loading finds the camera's files also by serial number, whatever file it then stores.
TEST_F(Deployment, ACameraOpenedFirstBySerialNumberStoresIntoItsOwnCameraFile)
{
    std::ostringstream serial;
    serial << "serial:" << std::hex << Serial(1);
    KroInterfaceId id = 0;
    ASSERT_EQ(kroInterfaceOpen(serial.str().c_str(), &id), KRO_SUCCESS);
    ASSERT_EQ(zkvorauStoreConfiguration(id, "mine.zid"), KRO_SUCCESS);
    EXPECT_EQ(CameraFileOf("mine.zid"), "kro1.zcd");
    EXPECT_FALSE(fileExists(DataPath("kro0.zcd").c_str()));
}

// The second camera takes the first one's settings, by a copy or through the first one's attribute file, but
// not the first one's camera file: a store of it leaves what the first camera keeps as it was.
TEST_F(Deployment, ACameraGivenAnothersSettingsStoresIntoItsOwnCameraFile)
{
    const auto copy = [](KroInterfaceId first, KroInterfaceId second) {
        return zkvorauCopyBoardConfig(first, second);
    };
    const auto readFile = [](KroInterfaceId first, KroInterfaceId second) {
        for (const int32_t step : {zkvorauWriteAttributes(first, "first.txt"),
                                   zkvorauChangeExecutionState(second, KRO_STATE_PREINITIALIZED),
                                   zkvorauReadAttributes(second, "first.txt")}) {
            if (step != KRO_SUCCESS)
                return step;
        }
        return KRO_SUCCESS;
    };
    for (const std::function<int32_t(KroInterfaceId, KroInterfaceId)>& take :
         {std::function<int32_t(KroInterfaceId, KroInterfaceId)>(copy), {readFile}}) {
        KroInterfaceId first = 0;
        KroInterfaceId second = 0;
        ASSERT_EQ(kroInterfaceOpen("kro0", &first), KRO_SUCCESS);
        ASSERT_EQ(kroSetAttribute(first, KRO_ATTR_SENSOR_GAIN, 11), KRO_SUCCESS);
        ASSERT_EQ(zkvorauStoreConfiguration(first, "kro0.zid"), KRO_SUCCESS);
        ASSERT_EQ(kroInterfaceOpen("boardIndex:1", &second), KRO_SUCCESS);
        ASSERT_EQ(take(first, second), KRO_SUCCESS);
        uint32_t gain = 0;
        ASSERT_EQ(kroGetAttribute(second, KRO_ATTR_SENSOR_GAIN, &gain), KRO_SUCCESS);
        EXPECT_EQ(gain, 11u);

        ASSERT_EQ(kroSetAttribute(second, KRO_ATTR_SENSOR_GAIN, 99), KRO_SUCCESS);
        ASSERT_EQ(zkvorauStoreConfiguration(second, "kro1.zid"), KRO_SUCCESS);
        ExpectEachCameraReopensWithItsGain(11, 99);
    }
}

// Without the file that deployment gave it, a camera still has the camera file of that file's number.
TEST_F(Deployment, ACameraWhoseInterfaceFileIsGoneStillStoresIntoItsOwnCameraFile)
{
    zkvorauDeployInterfaceFiles();
    ASSERT_TRUE(fileRemove(DataPath("kro1.zid").c_str()));
    KroInterfaceId second = 0;
    ASSERT_EQ(kroInterfaceOpen("boardIndex:1", &second), KRO_SUCCESS);
    ASSERT_EQ(zkvorauStoreConfiguration(second, "kro1.zid"), KRO_SUCCESS);
    EXPECT_EQ(CameraFileOf("kro1.zid"), "kro1.zcd");
    EXPECT_FALSE(fileExists(DataPath("kro0.zcd").c_str()));
}

// The new file names the camera file that the same store writes, so it opens what was stored.
TEST_F(Deployment, InterfaceFileThatAStoreMakesOpensWithTheStoredSettings)
{
    Open("kro0");
    const uint32_t gain = Get(KRO_ATTR_SENSOR_GAIN) + 3;
    ASSERT_EQ(kroSetAttribute(interfaceId, KRO_ATTR_SENSOR_GAIN, gain), KRO_SUCCESS);
    ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro5.zid"), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCloseAll(), KRO_SUCCESS);

    ASSERT_EQ(kroInterfaceOpen("kro5", &interfaceId), KRO_SUCCESS);
    uint32_t reopened = 0;
    EXPECT_EQ(kroGetAttribute(interfaceId, KRO_ATTR_SENSOR_GAIN, &reopened), KRO_SUCCESS);
    EXPECT_EQ(reopened, gain);
}

// The open of "kro0" for the second camera fails on its camera file. The fallback onto the first camera would
// make that open succeed and rewrite "kro0.zid" for the first camera, which "kro1.zid" already names.
TEST_F(Deployment, FileIsValidOnlyWhenItOpensItsOwnCamera)
{
    WriteData("broken.zcd", "CameraFile (6.64) {");
    WriteCameraFile();
    WriteData("kro0.zid", InterfaceText(Serial(1), "broken.zcd"));
    WriteData("kro1.zid", InterfaceText(Serial(0)));
    zkvorauDeployInterfaceFiles();

    EXPECT_EQ(SerialIn("kro0.zid"), Serial(1));
    EXPECT_EQ(SerialIn("kro1.zid"), Serial(0));
    EXPECT_EQ(ReadData("broken.zcd"), "CameraFile (6.64) {");
    EXPECT_FALSE(fileExists(DataPath("kro0.zcd").c_str())) << "the fallback wrote it";
}

// An open of "kro0" that blames its files writes the defaults over them.
TEST_F(Deployment, OpenThatRunsOutOfMemoryLeavesBothFilesAlone)
{
    WriteCameraFile("kro0.zcd");
    WriteData("kro0.zid", InterfaceText(Serial(0), "kro0.zcd"));
    const std::string before = ReadData("kro0.zid") + ReadData("kro0.zcd");
    zkvorauDeployInterfaceFiles();

    int32_t result = 0;
    FailEachAllocation([&] { result = kroInterfaceOpen("kro0", &interfaceId); },
                       [&](bool) {
                           if (result == KRO_SUCCESS)
                               kroClose(interfaceId, 1);
                           ASSERT_EQ(ReadData("kro0.zid") + ReadData("kro0.zcd"), before);
                       });
    EXPECT_EQ(result, KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
