#include "Platform/FileSystem.h"
#include "Platform/Thread.h"
#include "Shared/Registers/ThirdGenFPGA.h"
#include "User/Board/VORABoard.h"
#include "User/Interface/Configuration/BoardConfigCopy.h"
#include "support/Allocations.h"
#include "support/Eventually.h"
#include "support/OpenCamera.h"
#include "support/Paths.h"

#include <gmock/gmock.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <thread>

namespace zkvora::test {
namespace {

using testing::HasSubstr;

const std::string kData = "/c/zk-vora/data/";

class ConfigurationFiles : public OpenCamera {
protected:
    void SetUp() override
    {
        RunningModule::SetUp();
        Open("kro0");
    }

    void Reopen()
    {
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        Open("kro0");
    }

    static std::string CameraFile()
    {
        std::array<char, 256> name{};
        const uint32_t size = name.size();
        EXPECT_EQ(zkvorauGetCameraFileFromInterfaceFile("kro0.zid", 0, name.data(), &size), KRO_SUCCESS);
        return name.data();
    }

    static std::string TextOf(KroSessionId id)
    {
        char* text = nullptr;
        EXPECT_EQ(kroStoreCameraConfigToString(id, &text), KRO_SUCCESS);
        std::string copy = text ? text : "";
        EXPECT_EQ(kroDisposeBuffer(text), KRO_SUCCESS);
        return copy;
    }

    void ChangeSettings() const
    {
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS), KRO_SUCCESS);
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 77), KRO_SUCCESS);
        ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 20.0), KRO_SUCCESS);
    }

    /// The session's settings as a file from before windows were fitted, with a window wider than the image.
    std::string FileOlderThanWindowFitting() const
    {
        std::string old = TextOf(session);
        old.replace(old.find("6.64"), 4, "4.00");
        const std::size_t window = old.find("AcquisitionWindow");
        old.replace(window, old.find('\n', window) - window, "AcquisitionWindow (0, 0, 700, 480)");
        return old;
    }

    uint32_t State() const
    {
        uint32_t state = 0;
        zkvorauGetExecutionState(session, &state);
        return state;
    }

    /// Each attribute of the board and the unit, by id: the status of its reading and the bytes read, up to
    /// the last that is not zero.
    using Readings = std::map<uint32_t, std::pair<int32_t, std::vector<uint8_t>>>;

    Readings ReadEveryAttribute() const
    {
        uint32_t count = 0;
        EXPECT_EQ(zkvorauGetAttributeKeys(session, nullptr, &count), KRO_SUCCESS);
        std::vector<KroAttributeKey> keys(count);
        EXPECT_EQ(zkvorauGetAttributeKeys(session, keys.data(), &count), KRO_SUCCESS);
        Readings readings;
        for (const KroAttributeKey& key : keys) {
            std::vector<uint8_t> bytes(4096);
            const int32_t result = kroGetAttribute(session, key.id, bytes.data());
            const auto last = std::find_if(bytes.rbegin(), bytes.rend(), [](uint8_t byte) { return byte; });
            bytes.erase(last.base(), bytes.end());
            readings[key.id] = {result, std::move(bytes)};
        }
        return readings;
    }

    /// The names of the attributes whose readings differ.
    std::vector<std::string> Changed(const Readings& before, const Readings& after) const
    {
        std::vector<std::string> names;
        for (const auto& [id, reading] : before) {
            const auto found = after.find(id);
            if (found != after.end() && found->second == reading)
                continue;
            const char* name = "";
            zkvorauGetAttributeName(session, id, &name);
            names.emplace_back(name);
        }
        return names;
    }
};

using NothingDeployed = OpenCamera;

TEST_F(NothingDeployed, SettingsStillTravelAsText)
{
    char* text = nullptr;
    ASSERT_EQ(kroStoreCameraConfigToString(session, &text), KRO_SUCCESS);
    EXPECT_EQ(kroLoadCameraConfigFromString(session, text), KRO_SUCCESS);
}

// A failed open of "kro0" would silently write the defaults, so the file itself must not change either.
TEST_F(ConfigurationFiles, StoredSettingsSurviveAReopenWithTheFileUnchanged)
{
    ChangeSettings();
    ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
    const std::string stored = ReadTextFile(kData + CameraFile());

    Reopen();
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77U);
    EXPECT_EQ(Get(KRO_ATTR_ROI_HEIGHT), 240U);
    EXPECT_EQ(ReadTextFile(kData + CameraFile()), stored);
    void* pixels = nullptr;
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);

    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 5), KRO_SUCCESS);
    EXPECT_EQ(kroInterfaceReset(interfaceId), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 77U);
    EXPECT_EQ(State(), KRO_STATE_INITIALIZED);
}

// The first open of "kro0" stores the default camera file, which reads every attribute, the encoder's
// position among them. An attribute file holds every attribute too.
TEST_F(ConfigurationFiles, StoringAndOpeningLeaveTheEncoderAsItWas)
{
    const std::string attributes = kData + "attributes.txt";
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_ENABLE), 0U);
    TextOf(session);
    ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
    ASSERT_EQ(zkvorauWriteAttributes(session, attributes.c_str()), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_ENABLE), 0U);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(zkvorauReadAttributes(session, attributes.c_str()), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_ENABLE), 0U);

    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_ENCODER_ENABLE, 1), KRO_SUCCESS);
    TextOf(session);
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_ENABLE), 1U);
    Reopen();
    EXPECT_EQ(Get(KRO_ATTR_ENCODER_ENABLE), 0U);
}

TEST_F(ConfigurationFiles, StoreLoadStoreGivesTheSameTextAndLeavesNoFile)
{
    const auto before = directoryList(kData.c_str());
    ChangeSettings();
    const std::string text = TextOf(session);
    ASSERT_EQ(kroInterfaceReset(interfaceId), KRO_SUCCESS);
    ASSERT_NE(TextOf(session), text);

    EXPECT_EQ(kroLoadCameraConfigFromString(session, text.c_str()), KRO_SUCCESS);
    EXPECT_EQ(TextOf(session), text);
    EXPECT_EQ(State(), KRO_STATE_INITIALIZED);
    EXPECT_EQ(directoryList(kData.c_str()), before);
}

TEST_F(ConfigurationFiles, TextLoadsIntoASessionThatHasAcquiredOrStillDoes)
{
    const std::string text = TextOf(session);
    void* pixels = nullptr;
    ASSERT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
    EXPECT_EQ(kroLoadCameraConfigFromString(session, text.c_str()), KRO_SUCCESS);

    ASSERT_EQ(kroGrabSetup(session, true), KRO_SUCCESS);
    EXPECT_EQ(kroLoadCameraConfigFromString(session, text.c_str()), KRO_SUCCESS);
    EXPECT_EQ(State(), KRO_STATE_VALIDATED);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
}

TEST_F(ConfigurationFiles, ARefusedTextLeavesTheSettingsAsTheyWere)
{
    ChangeSettings();
    void* pixels = nullptr;
    ASSERT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
    const std::string before = TextOf(session);
    const uint32_t state = State();

    // This camera has no master clock, so the action fails as the session is initialised.
    std::string clocked = before;
    const std::size_t window = clocked.find("AcquisitionWindow");
    clocked.replace(window, clocked.find('\n', window) - window, "AcquisitionWindow (0, 0, 6400, 480)");
    clocked.insert(clocked.rfind('}'), "CameraReset { Action (Clock) { Frequency (10.0) } }\n");
    WriteTextFile(kData + "clocked.zcd", clocked);

    EXPECT_EQ(kroLoadCameraConfigFromString(session, clocked.c_str()), KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(TextOf(session), before);
    EXPECT_EQ(State(), state);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);

    EXPECT_EQ(kroChangeCameraFile(session, "clocked.zcd"), KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(TextOf(session), before);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
}

// Each file gives settings other than the session's, so that what a load leaves of itself shows. The files
// that parse are refused while they are applied, on the way up, or for the camera file that they name.
TEST_F(ConfigurationFiles, ARefusedLoadLeavesEveryAttributeAsItWas)
{
    const std::string plain = TextOf(session);
    const std::string interfaceFile = ReadTextFile(kData + "kro0.zid");
    const auto edited = [](std::string text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return text.replace(at, from.size(), to);
    };
    std::string beyondADouble = plain;
    const std::size_t exposure = beyondADouble.find("ExposureTime (") + std::strlen("ExposureTime (");
    beyondADouble.replace(exposure, beyondADouble.find(')', exposure) - exposure, "1e400");
    std::string unclockable = plain;
    unclockable.insert(unclockable.rfind('}'), "CameraReset { Action (Clock) { Frequency (10.0) } }\n");
    WriteTextFile(kData + "garbage.zcd", "garbage");
    WriteTextFile(kData + "beyond.zcd", beyondADouble);
    WriteTextFile(kData + "unclockable.zcd", unclockable);
    WriteTextFile(kData + "garbage.zid", "garbage");
    const std::string lost = edited(interfaceFile, "Channel0 = \"kro0.zcd\"", "Channel0 = \"missing.zcd\"");
    WriteTextFile(kData + "lost.zid", lost);
    WriteTextFile(kData + "channel.zid", edited(lost, "DefaultChannel = 0", "DefaultChannel = 9"));
    WriteTextFile("/c/garbage.txt", "garbage");
    ASSERT_EQ(zkvorauWriteAttributes(session, "/c/opened.txt"), KRO_SUCCESS);
    const std::string opened = ReadTextFile("/c/opened.txt");
    WriteTextFile("/c/cut.txt", opened.substr(0, opened.size() - 40));
    ChangeSettings();
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);

    // The interface file that a reset goes back to names a camera file that is not there.
    const auto resetToLost = [](KroSessionId id, const char* lostFile) {
        WriteTextFile(kData + "kro0.zid", lostFile);
        return kroInterfaceReset(id);
    };
    struct Case {
        uint32_t state;
        int32_t (*load)(KroSessionId, const char*);
        std::string argument;
        int32_t refusal;
    };
    constexpr uint32_t kInit = KRO_STATE_INITIALIZED;
    constexpr uint32_t kPreinit = KRO_STATE_PREINITIALIZED;
    const Case cases[] = {
        {kInit, kroLoadCameraConfigFromString, "garbage", KRO_ERR_INVALID_FILE},
        {kInit, kroLoadCameraConfigFromString, beyondADouble, KRO_ERR_INVALID_FILE},
        {kInit, kroLoadCameraConfigFromString, unclockable, KRO_ERR_UNKNOWN_ATTRIBUTE},
        {kInit, kroChangeCameraFile, "missing.zcd", KRO_ERR_FILE_ACCESS},
        {kInit, kroChangeCameraFile, "garbage.zcd", KRO_ERR_INVALID_FILE},
        {kInit, kroChangeCameraFile, "beyond.zcd", KRO_ERR_INVALID_FILE},
        {kInit, kroChangeCameraFile, "unclockable.zcd", KRO_ERR_UNKNOWN_ATTRIBUTE},
        {kPreinit, zkvorauLoadCameraConfig, "missing.zcd", KRO_ERR_FILE_ACCESS},
        {kPreinit, zkvorauLoadCameraConfig, "garbage.zcd", KRO_ERR_INVALID_FILE},
        {kPreinit, zkvorauLoadCameraConfig, "beyond.zcd", KRO_ERR_INVALID_FILE},
        {kPreinit, zkvorauLoadInterfaceConfig, "missing.zid", KRO_ERR_FILE_ACCESS},
        {kPreinit, zkvorauLoadInterfaceConfig, "garbage.zid", KRO_ERR_INVALID_FILE},
        {kPreinit, zkvorauLoadConfiguration, "missing.zid", KRO_ERR_FILE_ACCESS},
        {kPreinit, zkvorauLoadConfiguration, "garbage.zid", KRO_ERR_INVALID_FILE},
        {kPreinit, zkvorauLoadConfiguration, "lost.zid", KRO_ERR_FILE_ACCESS},
        {kPreinit, zkvorauLoadConfiguration, "channel.zid", KRO_ERR_INVALID_CHANNEL},
        {kPreinit, zkvorauReadAttributes, "/c/missing.txt", KRO_ERR_FILE_READ},
        {kPreinit, zkvorauReadAttributes, "/c/garbage.txt", KRO_ERR_FILE_READ},
        {kPreinit, zkvorauReadAttributes, "/c/cut.txt", KRO_ERR_FILE_READ},
        {kInit, resetToLost, lost, KRO_ERR_FILE_ACCESS},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &each - cases);
        ASSERT_EQ(zkvorauChangeExecutionState(session, each.state), KRO_SUCCESS);
        const Readings before = ReadEveryAttribute();
        EXPECT_EQ(each.load(session, each.argument.c_str()), each.refusal);
        EXPECT_EQ(State(), each.state);
        EXPECT_THAT(Changed(before, ReadEveryAttribute()), testing::IsEmpty());
    }
}

TEST_F(ConfigurationFiles, AWholeNumberGivesADecimalSettingItsSignAndOneBeyondADoubleFailsTheLoad)
{
    const std::string plain = TextOf(session);
    const auto withExposure = [&](const std::string& exposure) {
        std::string text = plain;
        const std::size_t at = text.find("ExposureTime (") + std::strlen("ExposureTime (");
        text.replace(at, text.find(')', at) - at, exposure);
        WriteTextFile(kData + "exposure.zcd", text);
        return zkvorauLoadCameraConfig(session, "exposure.zcd");
    };
    const auto exposure = [&] {
        double value = 0;
        EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_SENSOR_EXPOSURE, &value), KRO_SUCCESS);
        return value;
    };
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    ASSERT_EQ(withExposure("-1"), KRO_SUCCESS);
    EXPECT_EQ(exposure(), -1.0);
    ASSERT_EQ(withExposure("3"), KRO_SUCCESS);
    const double loaded = exposure();
    for (const char* beyond : {"1e400", "-1e400"}) {
        EXPECT_EQ(withExposure(beyond), KRO_ERR_INVALID_FILE) << beyond;
        EXPECT_EQ(exposure(), loaded) << beyond;
    }
}

// What the documentation says of the actions that this camera cannot run. A load into an initialised session
// initialises it again; one into a Preinitialized session leaves that to the snap.
TEST_F(ConfigurationFiles, ActionsThatThisCameraCannotRunFailWhereTheDocumentationSays)
{
    struct Case {
        const char* statement;
        int32_t load;
        int32_t snapAfterLoad;
        int32_t uninitialisedLoad;
        int32_t snapAfterUninitialisedLoad;
    };
    constexpr int32_t kOk = KRO_SUCCESS;
    constexpr int32_t kUnknown = KRO_ERR_UNKNOWN_ATTRIBUTE;
    const Case cases[] = {
        {"CameraReset { Action (Serial) { Command (x) } }", kOk, kUnknown, kOk, kUnknown},
        {"CameraReset { Action (Serial) { } }", kOk, kUnknown, kOk, kUnknown},
        {"CameraReset { Action (Clock) { Frequency (10.0) } }", kUnknown, kOk, kOk, kUnknown},
        {"Pattern { Action (PG) { Line (0) { Start (High) 10, 20 } } }", kUnknown, kOk, kOk, kUnknown},
        {"Pattern { Action (PG) { } }", kOk, kOk, kOk, kOk},
    };
    const std::string plain = TextOf(session);
    const auto snapTwice = [&](int32_t expected, const char* statement) {
        void* pixels = nullptr;
        for (int snap = 0; snap < 2; ++snap)
            EXPECT_EQ(kroSnap(session, &pixels), expected) << statement;
    };
    for (const Case& each : cases) {
        std::string text = plain;
        text.insert(text.rfind('}'), std::string(each.statement) + "\n");
        EXPECT_EQ(kroLoadCameraConfigFromString(session, text.c_str()), each.load) << each.statement;
        snapTwice(each.snapAfterLoad, each.statement);

        WriteTextFile(kData + "action.zcd", text);
        ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
        EXPECT_EQ(zkvorauLoadCameraConfig(session, "action.zcd"), each.uninitialisedLoad) << each.statement;
        snapTwice(each.snapAfterUninitialisedLoad, each.statement);
        ASSERT_EQ(kroLoadCameraConfigFromString(session, plain.c_str()), KRO_SUCCESS);
        ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    }
}

TEST_F(ConfigurationFiles, ResetAndANewCameraFileReviveACreatedSession)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    EXPECT_EQ(zkvorauLoadConfiguration(session, "kro0.zid"), KRO_ERR_NOT_PREINITIALIZED);
    EXPECT_EQ(zkvorauStoreConfiguration(session, "kro0.zid"), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(kroInterfaceReset(session), KRO_SUCCESS);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    EXPECT_EQ(kroChangeCameraFile(session, CameraFile().c_str()), KRO_SUCCESS);
    EXPECT_EQ(State(), KRO_STATE_INITIALIZED);
}

// Reading a camera file needs nothing of the unit's own settings; writing them does.
TEST_F(ConfigurationFiles, ACreatedSessionStillReadsCameraFilesAndRemovesSections)
{
    const std::string file = CameraFile();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    uint32_t supported = 0, makerSize = 0, modelSize = 0;
    EXPECT_EQ(zkvorauIsInterfaceSupported(session, file.c_str(), &supported), KRO_SUCCESS);
    EXPECT_EQ(supported, 1U);
    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, file.c_str(), 0, &supported, maker.data(), model.data()),
              KRO_SUCCESS);
    EXPECT_EQ(zkvorauGetManufacturerAndModel(session, file.c_str(), nullptr, &makerSize, nullptr, &modelSize),
              KRO_SUCCESS);
    EXPECT_EQ(makerSize, std::strlen(maker.data()) + 1);
    EXPECT_EQ(zkvorauGetCameraFileErrorText(session, file.c_str(), nullptr, nullptr), KRO_ERR_NOT_SUPPORTED);

    // A section is removed by the unit's board type alone.
    EXPECT_EQ(zkvorauRemoveInterface(session, file.c_str()), KRO_SUCCESS);
    EXPECT_EQ(zkvorauIsInterfaceSupported(session, file.c_str(), &supported), KRO_SUCCESS);
    EXPECT_EQ(supported, 0U);

    EXPECT_EQ(zkvorauStoreCameraConfig(session, file.c_str()), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(State(), KRO_STATE_CREATED);
}

TEST_F(ConfigurationFiles, FailedLoadGivesItsReasonAndLeavesTheSessionUsable)
{
    WriteTextFile(kData + "cut.zcd", "CameraFile (6.64) {\n Manufacturer (x)\n");
    EXPECT_EQ(kroChangeCameraFile(session, "cut.zcd"), KRO_ERR_INVALID_FILE);
    EXPECT_EQ(kroChangeCameraFile(session, "missing.zcd"), KRO_ERR_FILE_ACCESS);
    EXPECT_EQ(kroChangeCameraFile(0, nullptr), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(zkvorauLoadCameraConfig(session, "cut.zcd"), KRO_ERR_NOT_PREINITIALIZED);
    EXPECT_EQ(State(), KRO_STATE_INITIALIZED);

    std::array<char, 64> error{};
    EXPECT_EQ(zkvorauParse((kData + "cut.zcd").c_str(), error.data(), error.size()), KRO_PARSE_FAILED);
    EXPECT_THAT(error.data(), testing::StartsWith("line "));
    EXPECT_EQ(zkvorauParse("/no/such/file", error.data(), 23), KRO_PARSE_FAILED);
    EXPECT_STREQ(error.data(), "Error: Cannot open /no");
    EXPECT_EQ(zkvorauParse((kData + CameraFile()).c_str(), nullptr, 0), KRO_SUCCESS);
}

// The camera file's settings are in force when the way up refuses its clock, also the one that a reset loads,
// and a whole configuration has reset the session when its camera file is found missing, so only the backup
// brings back the old; the camera's long name takes memory where it is put back.
TEST_F(ConfigurationFiles, ARefusedLoadKeepsTheSessionsSettingsAlsoWhenMemoryRunsOut)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    const char* const maker = "A maker whose name is longer than a short text";
    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_CAMERA_MANUFACTURER, reinterpret_cast<uintptr_t>(maker)),
              KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 6.0), KRO_SUCCESS);
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);
    std::string clocked = TextOf(session);
    clocked.insert(clocked.rfind('}'), "CameraReset { Action (Clock) { Frequency (10.0) } }\n");
    WriteTextFile(kData + "clocked.zcd", clocked);
    std::string lost = ReadTextFile(kData + "kro0.zid");
    const std::size_t named = lost.find("Channel0 = \"kro0.zcd\"");
    ASSERT_NE(named, std::string::npos);
    WriteTextFile(kData + "lost.zid",
                  lost.replace(named, std::strlen("Channel0 = \"kro0.zcd\""), "Channel0 = \"missing.zcd\""));
    std::string reset = ReadTextFile(kData + "kro0.zid");
    WriteTextFile(kData + "kro0.zid",
                  reset.replace(reset.find("\"kro0.zcd\""), std::strlen("\"kro0.zcd\""), "\"clocked.zcd\""));
    const auto everyAttribute = [&] {
        EXPECT_EQ(zkvorauWriteAttributes(session, "/c/attributes.txt"), KRO_SUCCESS);
        return ReadTextFile("/c/attributes.txt");
    };
    const std::string opened = everyAttribute();
    WriteTextFile("/c/cut.txt", opened.substr(0, opened.size() - 40));
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 3.0), KRO_SUCCESS);
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 48), KRO_SUCCESS);

    struct Case {
        uint32_t state;
        std::function<int32_t()> load;
        int32_t refusal;
    };
    const Case cases[] = {
        {KRO_STATE_INITIALIZED, [&] { return kroChangeCameraFile(session, "clocked.zcd"); },
         KRO_ERR_UNKNOWN_ATTRIBUTE},
        {KRO_STATE_PREINITIALIZED, [&] { return zkvorauLoadConfiguration(interfaceId, "lost.zid"); },
         KRO_ERR_FILE_ACCESS},
        {KRO_STATE_PREINITIALIZED, [&] { return zkvorauReadAttributes(session, "/c/cut.txt"); },
         KRO_ERR_FILE_READ},
        {KRO_STATE_INITIALIZED, [&] { return kroInterfaceReset(interfaceId); }, KRO_ERR_UNKNOWN_ATTRIBUTE},
        {KRO_STATE_CREATED, [&] { return kroInterfaceReset(interfaceId); }, KRO_ERR_UNKNOWN_ATTRIBUTE},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &each - cases);
        // A session stepped down to Created has no settings of its own to keep: it stays there, or has those
        // that the refusal gives it, which name no camera file of the refused interface file.
        const bool fromCreated = each.state == KRO_STATE_CREATED;
        const uint32_t compared = std::max(each.state, uint32_t{KRO_STATE_PREINITIALIZED});
        ASSERT_EQ(zkvorauChangeExecutionState(session, each.state), KRO_SUCCESS);
        if (fromCreated) {
            ASSERT_EQ(each.load(), each.refusal);
        }
        ASSERT_EQ(zkvorauChangeExecutionState(session, compared), KRO_SUCCESS);
        const std::string attributes = everyAttribute();
        EXPECT_THAT(attributes, testing::Not(HasSubstr("clocked.zcd")));
        ASSERT_EQ(zkvorauChangeExecutionState(session, each.state), KRO_SUCCESS);
        // Memory that runs out on the way up again leaves the session lower, which a caller can put right.
        int32_t result = KRO_SUCCESS;
        FailEachAllocation([&] { result = each.load(); },
                           [&](bool) {
                               EXPECT_TRUE(result == each.refusal || result == KRO_ERR_OUT_OF_MEMORY)
                                   << result;
                               if (!fromCreated || State() != KRO_STATE_CREATED) {
                                   ASSERT_EQ(zkvorauChangeExecutionState(session, compared), KRO_SUCCESS);
                                   EXPECT_EQ(everyAttribute(), attributes);
                               }
                               ASSERT_EQ(zkvorauChangeExecutionState(session, each.state), KRO_SUCCESS);
                           });
        if (!fromCreated) {
            double exposure = 0;
            EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_SENSOR_EXPOSURE, &exposure), KRO_SUCCESS);
            EXPECT_NEAR(exposure, 3.0, 0.1);
            EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), 48u);
        }
    }
}

// The clock in the camera file's reset is refused only once the file is in force, as the session goes up
// again, so every road that loads and then goes up must take back what it loaded: the settings, and the
// camera attributes and actions under the ids that a tool holds. A session stepped down to Created has no
// settings left to take back: it goes up with those that no file has set, and not with the camera file that
// the refused interface file names, where the next store would write.
TEST_F(ConfigurationFiles, ALoadRefusedOnTheWayUpLeavesTheSessionAsItWas)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    uint32_t attribute = 0, action = 0;
    ASSERT_EQ(zkvorauCameraAttributeNumericCreate(session, "Brightness", &attribute), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraActionPGCreate(session, KRO_DEFAULT_ACTIONS, &action), KRO_SUCCESS);
    const auto heldIds = [&] {
        uint32_t count = 0, roots = 0;
        EXPECT_EQ(zkvorauCameraAttributeGetActionIds(session, KRO_DEFAULT_ACTIONS, &count, nullptr),
                  KRO_SUCCESS);
        EXPECT_EQ(zkvorauCameraAttributeGetNumRoots(session, &roots), KRO_SUCCESS);
        std::vector<uint32_t> ids(count + roots);
        EXPECT_EQ(zkvorauCameraAttributeGetActionIds(session, KRO_DEFAULT_ACTIONS, &count, ids.data()),
                  KRO_SUCCESS);
        EXPECT_EQ(zkvorauCameraAttributeGetRootIds(session, ids.data() + count), KRO_SUCCESS);
        return ids;
    };
    ASSERT_EQ(heldIds(), (std::vector<uint32_t>{action, attribute}));
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    const Readings defaults = ReadEveryAttribute();
    ASSERT_EQ(CameraFile(), "kro0.zcd");

    std::string unclockable = TextOf(session);
    unclockable.insert(unclockable.rfind('}'), "CameraReset { Action (Clock) { Frequency (10.0) } }\n");
    WriteTextFile(kData + "unclockable.zcd", unclockable);
    std::string interfaceFile = ReadTextFile(kData + "kro0.zid");
    const std::string named = "Channel0 = \"kro0.zcd\"";
    ASSERT_NE(interfaceFile.find(named), std::string::npos);
    WriteTextFile(kData + "kro0.zid", interfaceFile.replace(interfaceFile.find(named), named.size(),
                                                            "Channel0 = \"unclockable.zcd\""));
    Readings namedByTheFile = defaults;
    const std::string unclockableName = "unclockable.zcd";
    namedByTheFile[KRO_ATTR_CH0_CAMERA_FILE].second.assign(unclockableName.begin(), unclockableName.end());
    ChangeSettings();
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);
    const std::string original = TextOf(session);

    const auto reset = [&] { return kroInterfaceReset(interfaceId); };
    const auto resetToLost = [&] {
        const std::string kept = ReadTextFile(kData + "kro0.zid");
        std::string lost = kept;
        WriteTextFile(kData + "kro0.zid",
                      lost.replace(lost.find(unclockableName), unclockableName.size(), "missing.zcd"));
        const int32_t result = kroInterfaceReset(interfaceId);
        WriteTextFile(kData + "kro0.zid", kept);
        return result;
    };
    const auto change = [&] { return kroChangeCameraFile(session, "unclockable.zcd"); };
    const auto fromText = [&] { return kroLoadCameraConfigFromString(session, unclockable.c_str()); };
    struct Row {
        const char* road;
        std::function<int32_t()> load;
        uint32_t state;
        uint32_t after;
        /// What a session that was stepped down to Created goes up with.
        const Readings* fresh = nullptr;
        int32_t refusal = KRO_ERR_UNKNOWN_ATTRIBUTE;
    };
    constexpr uint32_t kCreated = KRO_STATE_CREATED;
    constexpr uint32_t kPreinit = KRO_STATE_PREINITIALIZED;
    constexpr uint32_t kInit = KRO_STATE_INITIALIZED;
    constexpr uint32_t kValidated = KRO_STATE_VALIDATED;
    constexpr uint32_t kRunning = KRO_STATE_RUNNING;
    const Row rows[] = {
        {"reset", reset, kCreated, kInit, &defaults},
        {"reset to a lost file", resetToLost, kCreated, kInit, &defaults, KRO_ERR_FILE_ACCESS},
        {"reset", reset, kPreinit, kInit},
        {"reset", reset, kInit, kInit},
        {"reset", reset, kValidated, kInit},
        {"reset", reset, kRunning, kInit},
        {"change", change, kCreated, kInit, &namedByTheFile},
        {"change", change, kPreinit, kInit},
        {"change", change, kRunning, kInit},
        {"text", fromText, kInit, kInit},
        {"text", fromText, kValidated, kValidated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.road << " from state " << std::hex << row.state);
        ASSERT_EQ(kroLoadCameraConfigFromString(session, original.c_str()), KRO_SUCCESS);
        ASSERT_EQ(zkvorauChangeExecutionState(session, kInit), KRO_SUCCESS);
        const std::vector<uint32_t> before = heldIds();
        ASSERT_EQ(zkvorauChangeExecutionState(session, row.after), KRO_SUCCESS);
        const Readings expected = ReadEveryAttribute();
        if (row.state == kRunning) {
            ASSERT_EQ(kroGrabSetup(session, 1), KRO_SUCCESS);
        }
        ASSERT_EQ(zkvorauChangeExecutionState(session, row.state), KRO_SUCCESS);
        ASSERT_EQ(State(), row.state);

        EXPECT_EQ(row.load(), row.refusal);
        EXPECT_EQ(State(), row.after);
        EXPECT_EQ(heldIds(), before);
        EXPECT_THAT(Changed(row.fresh ? *row.fresh : expected, ReadEveryAttribute()), testing::IsEmpty());
    }
}

TEST_F(ConfigurationFiles, HeaderAndSectionsCanBeEdited)
{
    const std::string file = CameraFile();
    ASSERT_EQ(zkvorauSetManufacturerAndModel(session, file.c_str(), "Acme", "Eye 2"), KRO_SUCCESS);

    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    uint32_t makerSize = 0, modelSize = 0, supported = 0;
    EXPECT_EQ(zkvorauGetManufacturerAndModel(session, file.c_str(), nullptr, &makerSize, nullptr, &modelSize),
              KRO_SUCCESS);
    EXPECT_EQ(makerSize, 5U);
    --modelSize;
    EXPECT_EQ(zkvorauGetManufacturerAndModel(session, file.c_str(), maker.data(), &makerSize, model.data(),
                                             &modelSize),
              KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, file.c_str(), 0, &supported, maker.data(), model.data()),
              KRO_SUCCESS);
    EXPECT_STREQ(model.data(), "Eye 2");
    EXPECT_EQ(supported, 1U);

    EXPECT_EQ(zkvorauRemoveInterface(session, file.c_str()), KRO_SUCCESS);
    zkvorauIsInterfaceSupported(session, file.c_str(), &supported);
    EXPECT_EQ(supported, 0U);
}

// Files before version 5.0 could hold a window that the image does not fit.
TEST_F(ConfigurationFiles, AnUpgradeOnRequestRefitsTheWindowAsALoadWould)
{
    const std::string old = FileOlderThanWindowFitting();
    WriteTextFile(kData + "loaded.zcd", old);
    WriteTextFile(kData + "upgraded.zcd", old);
    ASSERT_EQ(kroChangeCameraFile(session, "loaded.zcd"), KRO_SUCCESS);
    const uint32_t fitted = Get(KRO_ATTR_ACQWINDOW_WIDTH);
    EXPECT_LT(fitted, 700U);

    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    uint32_t supported = 0;
    ASSERT_EQ(zkvorauGetCameraHeaderInfo(session, "upgraded.zcd", 1, &supported, maker.data(), model.data()),
              KRO_SUCCESS);
    EXPECT_THAT(ReadTextFile(kData + "upgraded.zcd"), testing::StartsWith("CameraFile (6.64)"));
    ASSERT_EQ(kroChangeCameraFile(session, "upgraded.zcd"), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_WIDTH), fitted);
    void* pixels = nullptr;
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
}

// A Created unit has no image to fit a window to, so it refuses the upgrade as it refuses a store.
TEST_F(ConfigurationFiles, AnUpgradeThatCannotRefitTheWindowLeavesTheFileAsItWas)
{
    const std::string old = FileOlderThanWindowFitting();
    WriteTextFile(kData + "old.zcd", old);
    // Removing the first of two sections for this camera leaves the second to be fitted.
    std::string twice = old;
    const std::size_t section = twice.find("   InterfaceInfo");
    const std::string sectionEnd = "\n   }\n";
    twice.insert(section,
                 twice.substr(section, twice.find(sectionEnd, section) + sectionEnd.size() - section));
    WriteTextFile(kData + "twice.zcd", twice);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    uint32_t supported = 0;
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "old.zcd", 1, &supported, maker.data(), model.data()),
              KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(supported, 1U);
    EXPECT_EQ(ReadTextFile(kData + "old.zcd"), old);
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "old.zcd", 0, &supported, maker.data(), model.data()),
              KRO_SUCCESS);
    EXPECT_EQ(zkvorauRemoveInterface(session, "twice.zcd"), KRO_ERR_NOT_INITIALIZED);
    EXPECT_EQ(ReadTextFile(kData + "twice.zcd"), twice);

    void* pixels = nullptr;
    for (const char* file : {"old.zcd", "twice.zcd"}) {
        EXPECT_EQ(kroChangeCameraFile(session, file), KRO_SUCCESS) << file;
        EXPECT_LT(Get(KRO_ATTR_ACQWINDOW_WIDTH), 700U) << file;
        EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS) << file;
    }
    EXPECT_EQ(zkvorauRemoveInterface(session, "twice.zcd"), KRO_SUCCESS);
    EXPECT_EQ(kroChangeCameraFile(session, "twice.zcd"), KRO_SUCCESS);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
}

// The session's present image stands in for the one that the file gives only when the two are alike: a binned
// file fitted to the full image would hold a window that its own image does not.
TEST_F(ConfigurationFiles, AnUpgradeForAnotherImageThanThePresentOneLeavesTheFileAsItWas)
{
    const std::string plain = TextOf(session);
    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS), KRO_SUCCESS);
    const std::string old = FileOlderThanWindowFitting();
    WriteTextFile(kData + "binned.zcd", old);
    WriteTextFile(kData + "twice.zcd",
                  old.substr(0, old.rfind('}')) + old.substr(old.find("   InterfaceInfo")));
    ASSERT_EQ(kroLoadCameraConfigFromString(session, plain.c_str()), KRO_SUCCESS);

    std::array<char, KRO_HEADER_TEXT_SIZE> maker{}, model{};
    uint32_t supported = 0;
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "binned.zcd", 1, &supported, maker.data(), model.data()),
              KRO_ERR_WINDOW_OUTSIDE_IMAGE);
    EXPECT_EQ(supported, 1U);
    EXPECT_EQ(ReadTextFile(kData + "binned.zcd"), old);
    EXPECT_EQ(zkvorauRemoveInterface(session, "twice.zcd"), KRO_ERR_WINDOW_OUTSIDE_IMAGE);

    // Loaded, the file gives the session its image, which an upgrade then fits the window to.
    void* pixels = nullptr;
    ASSERT_EQ(kroChangeCameraFile(session, "binned.zcd"), KRO_SUCCESS);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
    EXPECT_EQ(zkvorauGetCameraHeaderInfo(session, "binned.zcd", 1, &supported, maker.data(), model.data()),
              KRO_SUCCESS);
    EXPECT_THAT(ReadTextFile(kData + "binned.zcd"), testing::StartsWith("CameraFile (6.64)"));
    ASSERT_EQ(kroLoadCameraConfigFromString(session, plain.c_str()), KRO_SUCCESS);
    ASSERT_EQ(kroChangeCameraFile(session, "binned.zcd"), KRO_SUCCESS);
    EXPECT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
}

// The window fitted, or found unfit, for the camera's section of an old file is the one that saving the file
// would give that section. A removal takes the section away and a store gives it the session's own window:
// after either, neither that section nor the section of another board that takes its place gets it.
TEST_F(ConfigurationFiles, AnOldFileThatIsEditedGetsNoWindowThatNoLongerBelongs)
{
    const std::string plain = TextOf(session);
    const std::string other =
        "   InterfaceInfo (9573) {\n      BitDepth (8)\n      AcquisitionWindow (0, 0, 50, 60)\n"
        "   }\n";
    for (const bool removes : {true, false}) {
        for (const bool binned : {false, true}) {
            SCOPED_TRACE(testing::Message() << "removes " << removes << ", binned " << binned);
            if (binned) {
                ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_BINNING, KRO_BINNING_LINE_PAIRS),
                          KRO_SUCCESS);
            }
            std::string old = FileOlderThanWindowFitting();
            old.insert(old.rfind('}'), other);
            WriteTextFile(kData + "old.zcd", old);
            ASSERT_EQ(kroLoadCameraConfigFromString(session, plain.c_str()), KRO_SUCCESS);
            ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_ACQWINDOW_WIDTH, 320), KRO_SUCCESS);

            EXPECT_EQ(removes ? zkvorauRemoveInterface(session, "old.zcd")
                              : zkvorauStoreCameraConfig(session, "old.zcd"),
                      KRO_SUCCESS);
            EXPECT_THAT(ReadTextFile(kData + "old.zcd"),
                        testing::HasSubstr("AcquisitionWindow (0, 0, 50, 60)"));
            uint32_t supported = removes;
            EXPECT_EQ(zkvorauIsInterfaceSupported(session, "old.zcd", &supported), KRO_SUCCESS);
            EXPECT_EQ(supported, uint32_t{!removes});
            if (!removes) {
                ASSERT_EQ(kroLoadCameraConfigFromString(session, plain.c_str()), KRO_SUCCESS);
                ASSERT_EQ(kroChangeCameraFile(session, "old.zcd"), KRO_SUCCESS);
                EXPECT_EQ(Get(KRO_ATTR_ACQWINDOW_WIDTH), 320U);
            }
        }
    }
}

TEST_F(ConfigurationFiles, InterfaceFileUnderANewNameOpensTheSameCamera)
{
    ASSERT_EQ(zkvorauStoreInterfaceConfig(interfaceId, "line1.zid"), KRO_SUCCESS);
    uint32_t serialNumber = 0;
    EXPECT_EQ(zkvorauGetSerialNumberFromInterfaceFile("line1.zid", &serialNumber), KRO_SUCCESS);
    EXPECT_EQ(serialNumber, sim::Camera().SerialNumber());
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    Open("LINE1");
}

TEST_F(ConfigurationFiles, SampleOfTheDocumentationSwitchesTheExposureByName)
{
    const std::string page = ReadTextFile(SourcePath("docs/camera-files.md"));
    const std::size_t start = page.find("CameraFile (");
    const std::string sample = page.substr(start, page.find("```", start) - start);
    ASSERT_EQ(kroLoadCameraConfigFromString(session, sample.c_str()), KRO_SUCCESS);
    ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
    Reopen();

    // One step of this sensor is 0.0312 ms.
    for (const auto& [surface, steps] : {std::pair{"Dark", 321U}, std::pair{"Bright", 32U}}) {
        ASSERT_EQ(kroSetCameraAttributeString(session, "Surface", surface), KRO_SUCCESS);
        void* pixels = nullptr;
        ASSERT_EQ(kroSnap(session, &pixels), KRO_SUCCESS);
        EXPECT_EQ(sim::Camera().Peek(Registers::ThirdGenFPGA::ExposureCounterWidth::Offset), steps);
    }
}

class TwoCameras : public ConfigurationFiles {
protected:
    TwoCameras() { options.cameras = 2; }

    void SetUp() override
    {
        ConfigurationFiles::SetUp();
        ASSERT_EQ(kroInterfaceOpen("kro1", &other), KRO_SUCCESS);
    }

    KroInterfaceId other = 0;
};

TEST_F(TwoCameras, CopyMakesTheSecondBehaveLikeTheFirst)
{
    uint32_t attribute = 0;
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraAttributeNumericCreate(session, "Focus", &attribute), KRO_SUCCESS);
    ChangeSettings();
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 100, 320), KRO_SUCCESS);
    void* mine = nullptr;
    ASSERT_EQ(kroSnap(session, &mine), KRO_SUCCESS);

    EXPECT_EQ(zkvorauCopyBoardConfig(interfaceId, session), KRO_SUCCESS);
    EXPECT_EQ(zkvorauCopyBoardConfig(interfaceId, 0), KRO_ERR_INVALID_INTERFACE);
    ASSERT_EQ(zkvorauCopyBoardConfig(interfaceId, other), KRO_SUCCESS);
    EXPECT_EQ(TextOf(other), TextOf(session));
    EXPECT_THAT(TextOf(other), HasSubstr("Focus"));

    void* theirs = nullptr;
    ASSERT_EQ(kroSnap(other, &theirs), KRO_SUCCESS);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(std::memcmp(theirs, mine, 100 * 320), 0);
}

// Both ids are looked up before the source is read, so that a copy to nowhere says so, whatever the source's
// state, and leaves the source as it was.
TEST_F(TwoCameras, ACopyToAnUnknownIdSaysSoAndLeavesTheSourceAlone)
{
    ASSERT_EQ(kroClose(other, false), KRO_SUCCESS);
    for (const uint32_t sourceState : {KRO_STATE_PREINITIALIZED, KRO_STATE_CREATED}) {
        ASSERT_EQ(zkvorauChangeExecutionState(session, sourceState), KRO_SUCCESS);
        for (const KroInterfaceId unknown : {KroInterfaceId{0}, other}) {
            SCOPED_TRACE(testing::Message() << "state " << sourceState << ", id " << unknown);
            EXPECT_EQ(zkvorauCopyBoardConfig(session, unknown), KRO_ERR_INVALID_INTERFACE);
            uint32_t state = 0;
            EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
            EXPECT_EQ(state, sourceState);
        }
    }
}

// The first copy waits for its destination's board when the opposite copy begins. Had the opposite one read
// that board before the first wrote it, each camera would end with the other's configuration, which no order
// of the two copies gives.
TEST_F(TwoCameras, OppositeCopiesAtOnceEndAsOneAfterTheOther)
{
    const auto gain = [](KroInterfaceId id) {
        uint32_t value = 0;
        EXPECT_EQ(kroGetAttribute(id, KRO_ATTR_SENSOR_GAIN, &value), KRO_SUCCESS);
        return value;
    };
    ASSERT_EQ(kroSetAttribute(interfaceId, KRO_ATTR_SENSOR_GAIN, 77), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute(other, KRO_ATTR_SENSOR_GAIN, 33), KRO_SUCCESS);
    std::future<int32_t> forth, back;
    {
        const BoardRef held = VORABoard::LookupAndAcquire(other);
        AccessManager& access = held->GetAccessManager();
        forth = std::async(std::launch::async, [&] { return zkvorauCopyBoardConfig(interfaceId, other); });
        ASSERT_TRUE(Eventually([&] { return access.GetNumPending() == 1; }));

        std::atomic<uint32_t> backThread = 0;
        back = std::async(std::launch::async, [&] {
            backThread = tThreadUtility::getCurrentThreadId();
            return zkvorauCopyBoardConfig(other, interfaceId);
        });
        ASSERT_TRUE(
            Eventually([&] { return access.GetNumPending() == 2 || BoardConfigCopy::GetNumWaiting() == 1; }));
        // Where the opposite copy waits for the board too, it is served first, as it would be had it come
        // first.
        if (access.GetNumPending() == 2)
            access.TransferAccess(backThread);
    }
    EXPECT_EQ(forth.get(), KRO_SUCCESS);
    EXPECT_EQ(back.get(), KRO_SUCCESS);
    EXPECT_EQ(std::tuple(gain(interfaceId), gain(other)), std::tuple(77U, 77U));
}

// A signal's callback runs holding no board, so it may copy a configuration as any caller may. In the
// sanitizer builds, the copy checks that its caller holds no board.
TEST_F(TwoCameras, ASignalsCallbackCopiesAConfiguration)
{
    struct Copy {
        KroInterfaceId from = 0, to = 0;
        std::promise<int32_t> result;
    } copy{.from = interfaceId, .to = other};
    const KroSignalCallback2 copying = [](uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t,
                                          void* data) -> uint32_t {
        auto& copy = *static_cast<Copy*>(data);
        copy.result.set_value(zkvorauCopyBoardConfig(copy.from, copy.to));
        return 0;
    };
    ASSERT_EQ(kroSetAttribute(interfaceId, KRO_ATTR_SENSOR_GAIN, 77), KRO_SUCCESS);
    std::future<int32_t> copied = copy.result.get_future();
    // A line that the camera lacks ends the wait at once, and the callback is called.
    ASSERT_EQ(
        kroSessionWaitSignalAsync2(session, KRO_SIGNAL_ISO_IN, 9, KRO_SIGNAL_STATE_RISING, copying, &copy),
        KRO_SUCCESS);
    EXPECT_EQ(copied.get(), KRO_SUCCESS);
    uint32_t gain = 0;
    EXPECT_EQ(kroGetAttribute(other, KRO_ATTR_SENSOR_GAIN, &gain), KRO_SUCCESS);
    EXPECT_EQ(gain, 77U);
}

#if defined(ZKVORA_CHECK_INVARIANTS)
using TwoCamerasDeathTest = TwoCameras;

// The copy that has the turn may be waiting for the very board that such a caller holds, and the two would
// then wait for each other for ever.
TEST_F(TwoCamerasDeathTest, ACopyByAThreadThatHoldsABoardEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            const BoardRef held = VORABoard::LookupAndAcquire(other);
            zkvorauCopyBoardConfig(interfaceId, session);
        },
        "a thread that holds a board waits for the copies' turn");
}
#endif

TEST_F(TwoCameras, OppositeCopiesDoNotDeadlock)
{
    const auto copyOften = [](KroInterfaceId from, KroInterfaceId to) {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(zkvorauCopyBoardConfig(from, to), KRO_SUCCESS);
    };
    const std::jthread opposite(copyOften, other, interfaceId);
    copyOften(interfaceId, other);
}

// A copy holds one board at a time, so it never begins again however often the other camera's threads take
// their boards, and setting the destination, which walks it down and back, never waits while the source is
// held; the test's watchdog is the bound.
TEST_F(TwoCameras, OppositeCopiesFinishWhileBothCamerasKeepSettingUp)
{
    std::atomic<bool> over{false};
    const auto setUpOften = [&](KroInterfaceId id) {
        std::vector<void*> buffers(2);
        while (!over) {
            EXPECT_EQ(kroRingSetup(id, 2, buffers.data(), 0, false), KRO_SUCCESS);
            EXPECT_EQ(kroSessionStartAcquisition(id), KRO_SUCCESS);
            EXPECT_EQ(kroSessionStopAcquisition(id), KRO_SUCCESS);
        }
    };
    const auto copyOften = [](KroInterfaceId from, KroInterfaceId to) {
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(zkvorauCopyBoardConfig(from, to), KRO_SUCCESS);
    };
    {
        const std::jthread first(setUpOften, interfaceId), second(setUpOften, other);
        {
            const std::jthread opposite(copyOften, other, interfaceId);
            copyOften(interfaceId, other);
        }
        over = true;
    }
}

/// One process's part of the test below: `rounds` stores of its own gain as text, each loaded back. It opens
/// the camera, says so through `ready`, and begins when `go` closes. The number of calls that failed or gave
/// it anything but its own settings.
int StoreAndLoadOwnGains(uint32_t firstGain, uint32_t rounds, int ready, int go)
{
    sim::Configure({.scene = sim::Scene::Ramp, .pacing = sim::Pacing::Off});
    const ModuleRun module;
    KroInterfaceId interfaceId = 0;
    KroSessionId session = 0;
    if (kroInterfaceOpen("boardIndex:0", &interfaceId) != KRO_SUCCESS ||
        kroSessionOpen(interfaceId, &session) != KRO_SUCCESS)
        return 255;
    char byte = 0;
    if (write(ready, &byte, 1) != 1 || read(go, &byte, 1) != 0)
        return 255;

    constexpr uint32_t kNoneOfTheirs = 1;
    int wrong = 0;
    for (uint32_t gain = firstGain; gain < firstGain + rounds; ++gain) {
        char* text = nullptr;
        kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, gain);
        const bool stored = kroStoreCameraConfigToString(session, &text) == KRO_SUCCESS && text &&
                            std::strstr(text, ("Gain (" + std::to_string(gain) + ")").c_str());
        kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, kNoneOfTheirs);
        uint32_t loaded = 0;
        const bool reloaded = stored && kroLoadCameraConfigFromString(session, text) == KRO_SUCCESS &&
                              kroGetAttribute(session, KRO_ATTR_SENSOR_GAIN, &loaded) == KRO_SUCCESS &&
                              loaded == gain;
        wrong += reloaded ? 0 : 1;
        kroDisposeBuffer(text);
    }
    return wrong;
}

// Session ids repeat from one process to the next, so the two processes have the same ids here; the data
// directory is the test's own, and both use it. The test runs no module itself, so that the process that
// forks has no thread that a fork would leave behind.
TEST(TextStores, TwoProcessesThatShareADataDirectoryEachKeepToTheirOwnSettings)
{
    constexpr uint32_t kRounds = 20;
    constexpr auto kTimeLimit = std::chrono::seconds(100);
    std::array<int, 2> ready{};
    std::array<int, 2> go{};
    ASSERT_EQ(pipe(ready.data()), 0);
    ASSERT_EQ(pipe(go.data()), 0);
    std::array<pid_t, 2> processes{};
    for (size_t index = 0; index < processes.size(); ++index) {
        processes[index] = fork();
        ASSERT_GE(processes[index], 0);
        if (processes[index] == 0) {
            close(ready[0]);
            close(go[1]);
            const uint32_t firstGain = 10 + 40 * static_cast<uint32_t>(index);
            _exit(std::min(StoreAndLoadOwnGains(firstGain, kRounds, ready[1], go[0]), 255));
        }
        // One after the other, so that they do not deploy the camera's files at the same time.
        char byte = 0;
        pollfd opened{.fd = ready[0], .events = POLLIN, .revents = 0};
        EXPECT_TRUE(poll(&opened, 1, 60'000) == 1 && read(ready[0], &byte, 1) == 1) << "no camera opened";
    }
    close(ready[1]);
    close(go[0]);
    const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
    close(go[1]);

    for (const pid_t process : processes) {
        int result = 0;
        pid_t ended = 0;
        while ((ended = waitpid(process, &result, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ended != process) {
            kill(process, SIGKILL);
            waitpid(process, &result, 0);
            ADD_FAILURE() << "a process did not end in time";
            continue;
        }
        EXPECT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0)
            << "calls that failed or gave another's settings: " << WEXITSTATUS(result);
    }
    close(ready[0]);
}

} // namespace
} // namespace zkvora::test
