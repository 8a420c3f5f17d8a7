#include "User/CameraFile/InterfaceFile.h"

#include "DataFiles.h"
#include "Platform/FileSystem.h"
#include "PlatformHost/Paths.h"
#include "User/Buffer/BufferManager.h"
#include "User/CameraFile/TemporaryFile.h"
#include "support/RunningModule.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace zkvora::test {
namespace {

class InterfaceFiles : public RunningModule {
protected:
    void SetUp() override
    {
        RunningModule::SetUp();
        directoryCreate(DataPath("").c_str());
    }

    static std::string Flat(const std::string& version, const std::string& keys)
    {
        return "[ZKVORA_HEADER]\nVersion = " + version + "\n[INTERFACE_DATA]\n" + keys;
    }

    /// The text after the file has been opened and saved.
    std::string Resaved(const std::string& text)
    {
        WriteData("a.zid", text);
        status = 0;
        if (const auto file = InterfaceFile::Open("a.zid", status))
            file->Save(status);
        return ReadData("a.zid");
    }

    Status status = 0;
};

TEST_F(InterfaceFiles, NewFileHasTheRequiredKeysInOrder)
{
    const std::string port =
        "Channel0 = \"\"\nChannel1 = \"\"\nChannel2 = \"\"\nChannel3 = \"\"\nDefaultChannel = 0\n\n";
    ASSERT_TRUE(InterfaceFile::Create("a.zid", false, status, false));
    const std::string text = ReadData("a.zid");
    EXPECT_EQ(text, "[ZKVORA_HEADER]\nType = 1\nVersion = 15\n\n[INTERFACE_DATA]\nInterfaceName = \"a.zid\"\n"
                    "InterfaceTypeEx = 0\nSerialNumber = 0\n\n[PORT0]\n" +
                        port + "[PORT1]\n" + port);
    EXPECT_EQ(Resaved(text), text);

    InterfaceFile::Create("a.zid", true, status, false);
    EXPECT_EQ(std::ranges::count(ReadData("a.zid"), '='), 25);
}

TEST_F(InterfaceFiles, FileOfA9533KeepsItsFlatLayout)
{
    InterfaceFile::Create("a.zid", true, status, true);
    const std::string text = ReadData("a.zid");
    EXPECT_EQ(std::ranges::count(text, '='), 43);
    EXPECT_PRED2(Contains, text, "Version = 10\n");
    EXPECT_PRED2(Contains, text, "Camera3 = \"rs170.zcd\"\n");
    EXPECT_EQ(Resaved(text), text);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(InterfaceFiles, KeysAreFoundByPortAndUnknownOnesSurviveASave)
{
    const std::string text =
        Resaved(Flat("15", "serialnumber = 77\nMine = \"\"\n[PORT0]\nLUT = x\n[PORT1]\nChannel0 = b.zcd"));
    EXPECT_PRED2(Contains, text, "serialnumber = 77\nMine = \"\"\n");
    EXPECT_PRED2(Contains, text, "LUT = x\n");

    const auto file = InterfaceFile::Open("a.zid", status);
    EXPECT_EQ(file->GetSerialNumber(status), 77u);
    EXPECT_EQ(file->GetCameraFileName(0, status), "");
    EXPECT_EQ(file->GetCameraFileName(1, status), "b.zcd");
    EXPECT_EQ(file->GetU32("LUT", status), 0u);
    EXPECT_EQ(status, KRO_ERR_UNKNOWN_ATTRIBUTE);
}

TEST_F(InterfaceFiles, OlderLayoutsMoveTheirKeysAndConvertTheirLockMode)
{
    const struct {
        const char *version, *keys, *lockMode, *pixelClock;
    } cases[] = {
        {"12", "SlaveAcqMode = 2\nPCLKSelect = 0\n", "2", "0"},
        {"9", "InterfaceTypeEx = 0\nSlaveAcqMode = 2\nPCLKSelect = 0\n", "4294967293", "2"},
        {"9", "InterfaceTypeEx = 2\nSlaveAcqMode = 4\nPCLKSelect = 1\n", "4294967291", "1"},
        {"9", "InterfaceTypeEx = 2048\nSlaveAcqMode = 2\nPCLKSelect = 1\n", "4294967295", "2"},
    };
    for (const auto& [version, keys, lockMode, pixelClock] : cases) {
        const std::string text =
            Resaved(Flat(version, std::string(keys) + "Camera2 = c.zcd\nHorzCounter = 2\n"));
        const std::string port0 = text.substr(text.find("[PORT0]"));
        EXPECT_PRED2(Contains, text, "Version = 15\n");
        EXPECT_PRED2(Contains, port0, "Channel2 = \"c.zcd\"\n");
        EXPECT_PRED2(Contains, port0, std::string("SlaveAcqMode = ") + lockMode + "\n");
        EXPECT_PRED2(Contains, port0, std::string("PCLKSelect = ") + pixelClock + "\n");
        EXPECT_FALSE(Contains(text, "HorzCounter") || Contains(text, "Camera2"));
    }
}

TEST_F(InterfaceFiles, UnusableFileGivesItsReason)
{
    const std::pair<std::string, Status> cases[] = {
        {Flat("16", ""), KRO_ERR_INTERFACE_FILE_TOO_NEW},
        {Flat("-1", ""), KRO_ERR_INTERFACE_FILE_TOO_NEW},
        {"[ZKVORA_HEADER]\nType = 1\n", KRO_ERR_INVALID_FILE},
        {"Version = 15\n", KRO_ERR_INVALID_FILE},
        {Flat("9", ""), KRO_ERR_INVALID_FILE},
        {Flat("9", "InterfaceTypeEx = 0\nSlaveAcqMode = 5\n"), KRO_ERR_INVALID_FILE},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(Resaved(text), text);
        EXPECT_EQ(status, expected) << text;
    }
    directoryCreate(DataPath("folder.zid").c_str());
    for (const std::string& name : {std::string("missing.zid"), std::string("folder.zid")}) {
        EXPECT_FALSE(InterfaceFile::Open(name, status = 0));
        EXPECT_EQ(status, KRO_ERR_FILE_ACCESS) << name;
    }
}

TEST_F(InterfaceFiles, ValueThatCannotBeWrittenLeavesTheFileWhole)
{
    const auto file = InterfaceFile::Create("a.zid", false, status, false);
    file->SetString("Channel0", std::string(253, 'x'), status);
    file->Save(status);
    ASSERT_EQ(status, KRO_SUCCESS);
    const std::string before = ReadData("a.zid");
    for (const std::string& value : {std::string(254, 'x'), std::string("x\n[PORT1]")}) {
        file->SetString("Channel0", value, status = 0);
        file->Save(status);
        EXPECT_EQ(status, KRO_ERR_INVALID_FILE);
        EXPECT_EQ(ReadData("a.zid"), before);
    }
}

TEST_F(InterfaceFiles, TemporaryFileIsNewAndItsOwnAndGoesWithItsObject)
{
    const std::vector<std::string> before = directoryList(DataPath("").c_str()).value();
    {
        TemporaryFile file;
        TemporaryFile other;
        EXPECT_TRUE(std::string(file.GetPath()).starts_with(DataPath(""))) << file.GetPath();
        EXPECT_STRNE(file.GetPath(), other.GetPath());
        EXPECT_EQ(ReadTextFile(file.GetPath()), "");
        EXPECT_TRUE(file.WriteString("new text"));
        EXPECT_TRUE(other.WriteString("other text"));
        char* text = nullptr;
        EXPECT_FALSE(file.ReadAll(nullptr));
        ASSERT_TRUE(file.ReadAll(&text));
        EXPECT_STREQ(text, "new text");
        EXPECT_TRUE(FreeBuffer(reinterpret_cast<uintptr_t>(text)));
    }
    EXPECT_EQ(directoryList(DataPath("").c_str()), before);
}

// The name is known to whoever shares the directory, who may put a link or a pipe in the file's place; the
// file is then no longer its own, and the text goes nowhere else.
TEST_F(InterfaceFiles, TemporaryFileIsNeverWrittenThroughWhatTakesItsPlace)
{
    const std::string outside = host::HostPath("/c/outside.txt").value();
    WriteTextFile(outside, "kept");
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a link");
        TemporaryFile file;
        const std::string path = host::HostPath(file.GetPath()).value();
        ASSERT_EQ(unlink(path.c_str()), 0);
        ASSERT_EQ(pipe ? mkfifo(path.c_str(), 0666) : symlink(outside.c_str(), path.c_str()), 0);
        EXPECT_FALSE(file.WriteString("text"));
        EXPECT_EQ(ReadTextFile(outside), "kept");
    }
}

} // namespace
} // namespace zkvora::test
