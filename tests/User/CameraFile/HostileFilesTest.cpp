// Files of the data directory that are not what their names promise, and stores that a crash interrupts.

#include "DataFiles.h"
#include "Platform/FileSystem.h"
#include "PlatformHost/Paths.h"
#include "Shared/File.h"
#include "Shared/Text.h"
#include "support/FullDisk.h"
#include "support/OpenCamera.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace zkvora::test {
namespace {

/// What another process writes at a path at the very moment that this one renames it, once.
struct WriteAtRename {
    std::string path;
    std::string content;
};
std::optional<WriteAtRename> writeAtRename;

} // namespace
} // namespace zkvora::test

// It stands in front of the C library's, for the whole program.
extern "C" int rename(const char* from, const char* to)
{
    static auto* const real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
    if (auto& writer = zkvora::test::writeAtRename; writer && writer->path == from) {
        std::ofstream(from) << writer->content;
        writer.reset();
    }
    return real(from, to);
}

namespace zkvora::test {
namespace {

using host::HostPath;

std::string HostData(const std::string& name)
{
    return HostPath(DataPath(name)).value();
}

/// The kind of what lies at the name, without following a link.
mode_t TypeAt(const std::string& name)
{
    struct stat info {};
    return lstat(HostData(name).c_str(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

std::string LinkTarget(const std::string& name)
{
    char target[PATH_MAX] = {};
    return readlink(HostData(name).c_str(), target, sizeof target - 1) > 0 ? target : "";
}

void MakeLink(const std::string& name, const std::string& target)
{
    ASSERT_EQ(symlink(target.c_str(), HostData(name).c_str()), 0) << name;
}

void MakePipe(const std::string& name)
{
    ASSERT_EQ(mkfifo(HostData(name).c_str(), 0666), 0) << name;
}

/// A file written as a store of another process would have left it: without a store, which would take the
/// drafts of the ended away first.
void PlaceFile(const std::string& path, const std::string& content)
{
    std::ofstream file(HostPath(path).value());
    file << content;
    ASSERT_TRUE(file.flush()) << path;
}

/// The number of a process that has ended, which left no draft itself; -1 when none could be started.
pid_t EndedProcess()
{
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    return ended > 0 && waitpid(ended, nullptr, 0) == ended ? ended : -1;
}

/// A regular file, larger than any file that the module reads, that takes no room on the disk.
void MakeHugeFile(const std::string& name)
{
    WriteData(name, "");
    ASSERT_EQ(truncate(HostData(name).c_str(), off_t(kMaxReadableFileSize) + 1), 0);
}

/// Every name that a file set aside from beside `name` may take, in the order in which they are taken.
std::vector<std::string> RefusedNames(const std::string& name)
{
    std::vector<std::string> names = {name + ".refused"};
    for (int copy = 1; copy < 10; ++copy)
        names.push_back(name + ".refused." + std::to_string(copy));
    return names;
}

std::string CameraFileOf(const char* interfaceFile)
{
    std::array<char, 256> name{};
    const uint32_t size = name.size();
    EXPECT_EQ(zkvorauGetCameraFileFromInterfaceFile(interfaceFile, 0, name.data(), &size), KRO_SUCCESS);
    return name.data();
}

class HostileFiles : public OpenCamera {
protected:
    void SetUp() override
    {
        OpenCamera::SetUp();
        directoryCreate(DataPath("").c_str());
        outside = HostPath("/c/notes.txt").value();
        WriteTextFile(outside, kNotes);
        byType = Format("interfaceType:%X", Get(KRO_ATTR_INTERFACE_TYPE));
    }

    /// Stores under "kro0" settings that are not the defaults from a unit without a camera, which names no
    /// serial number, and gives the camera file that holds them.
    std::string StoreWithoutACamera(uint32_t gain = 10)
    {
        Open(byType.c_str());
        EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, gain), KRO_SUCCESS);
        EXPECT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
        EXPECT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        return ReadData("kro0.zcd");
    }

    using Target = std::pair<const char*, std::string>; // a name as a caller gives it, and the path it names

    void ExpectEveryStoreFailsOnto(std::initializer_list<Target> targets)
    {
        struct Store {
            const char* what;
            std::function<int32_t(const char*)> store;
            Status failure;
        };
        const Store stores[] = {
            {"camera file", [this](const char* name) { return zkvorauStoreCameraConfig(session, name); },
             KRO_ERR_INVALID_FILE},
            {"interface file",
             [this](const char* name) { return zkvorauStoreInterfaceConfig(interfaceId, name); },
             KRO_ERR_FILE_ACCESS},
            {"configuration",
             [this](const char* name) { return zkvorauStoreConfiguration(interfaceId, name); },
             KRO_ERR_FILE_ACCESS},
            {"attribute file", [this](const char* name) { return zkvorauWriteAttributes(session, name); },
             KRO_ERR_FILE_WRITE},
            {"new section", [this](const char* name) { return zkvorauAddInterface(session, name); },
             KRO_ERR_FILE_ACCESS},
        };
        for (const Store& store : stores) {
            for (const auto& [name, path] : targets) {
                SCOPED_TRACE(std::string(store.what) + " onto " + name);
                const FileKind kind = fileKind(path.c_str());
                EXPECT_EQ(store.store(name), store.failure);
                EXPECT_EQ(fileKind(path.c_str()), kind);
                EXPECT_FALSE(fileExists((path + ".refused").c_str()));
            }
        }
    }

    static constexpr char kNotes[] = "a text that is no camera's\n";
    std::string outside;
    /// Opens a unit of the camera's type without the camera.
    std::string byType;
};

// The open first deploys, which refuses an unreadable "kro0.zid"; then its fallback refuses an unreadable
// "kro0.zcd". Either way the defaults take the name, and what was there is kept beside it, under the first
// name beside that no earlier one holds.
TEST_F(HostileFiles, OpenOfTheDefaultCameraSetsWhatItRefusesAsideAndWritesNewFiles)
{
    struct Case {
        const char* name;
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<void(const std::string&)> check;
    };
    const auto typo = [](const std::string& name) { WriteData(name, "[ZKVORA_HEADER\nVersion = 15\n"); };
    const auto keptTypo = [](const std::string& refused) {
        EXPECT_EQ(ReadData(refused), "[ZKVORA_HEADER\nVersion = 15\n");
    };
    const auto linkOutside = [&](const std::string& name) { MakeLink(name, outside); };
    const auto keptLinkOutside = [&](const std::string& refused) {
        EXPECT_EQ(LinkTarget(refused), outside);
        EXPECT_EQ(ReadTextFile(outside), kNotes);
    };
    const auto linkToZero = [](const std::string& name) { MakeLink(name, "/dev/zero"); };
    const auto keptLinkToZero = [](const std::string& refused) {
        EXPECT_EQ(LinkTarget(refused), "/dev/zero");
    };
    const auto pipe = [](const std::string& name) { MakePipe(name); };
    const auto keptPipe = [](const std::string& refused) { EXPECT_EQ(TypeAt(refused), S_IFIFO); };
    const auto huge = [](const std::string& name) { MakeHugeFile(name); };
    const auto keptHuge = [](const std::string& refused) { EXPECT_EQ(TypeAt(refused), S_IFREG); };

    const Case cases[] = {
        {"kro0.zid", "a typo", typo, keptTypo},
        {"kro0.zcd", "a typo", [](const std::string& name) { WriteData(name, "CameraFile (6.64) {"); },
         [](const std::string& refused) { EXPECT_EQ(ReadData(refused), "CameraFile (6.64) {"); }},
        {"kro0.zid", "a link to a text", linkOutside, keptLinkOutside},
        {"kro0.zcd", "a link to a text", linkOutside, keptLinkOutside},
        {"kro0.zid", "a link to a device", linkToZero, keptLinkToZero},
        {"kro0.zcd", "a link to a device", linkToZero, keptLinkToZero},
        {"kro0.zid", "a named pipe", pipe, keptPipe},
        {"kro0.zcd", "a named pipe", pipe, keptPipe},
        {"kro0.zid", "a huge file", huge, keptHuge},
        {"kro0.zcd", "a huge file", huge, keptHuge},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.name) + " is " + test.what);
        const std::string refused = std::string(test.name) + ".refused";
        Restart([&] {
            std::filesystem::remove_all(HostData(""));
            WriteData(refused, "an older refused file");
            test.make(test.name);
        });

        ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
        EXPECT_EQ(ReadData(refused), "an older refused file");
        test.check(refused + ".1");
        EXPECT_EQ(TypeAt("kro0.zid"), S_IFREG);
        EXPECT_EQ(TypeAt("kro0.zcd"), S_IFREG);
        EXPECT_PRED2(Contains, ReadData("kro0.zid"), "[PORT0]");
        EXPECT_PRED2(Contains, ReadData("kro0.zcd"), "CameraFile (6.64)");
    }
}

// A refused file that cannot be moved aside, here because full directories hold every name that it may take
// beside, stays as it was: the open fails rather than write the defaults over it.
TEST_F(HostileFiles, ARefusedFileThatCannotBeSetAsideIsNotWrittenOver)
{
    const auto fillEveryNameBeside = [](const std::string& name) {
        for (const std::string& refused : RefusedNames(name)) {
            directoryCreate(DataPath(refused).c_str());
            WriteData(refused + "/kept", "in the way");
        }
    };
    const auto everyNameBesideIsAsItWas = [](const std::string& name) {
        for (const std::string& refused : RefusedNames(name))
            EXPECT_EQ(ReadData(refused + "/kept"), "in the way") << refused;
    };
    for (const char* name : {"kro0.zid", "kro0.zcd"}) {
        SCOPED_TRACE(name);
        Restart([&] {
            std::filesystem::remove_all(HostData(""));
            fillEveryNameBeside(name);
            WriteData(name, "[ZKVORA_HEADER\nVersion = 15\n");
        });

        EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_FILE_ACCESS);
        EXPECT_EQ(ReadData(name), "[ZKVORA_HEADER\nVersion = 15\n");
        everyNameBesideIsAsItWas(name);
    }

    // So do settings that a unit without a camera stored, when their copy cannot be kept beside.
    std::filesystem::remove(HostData("kro0.zcd"));
    const std::string stored = StoreWithoutACamera();
    EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_FILE_ACCESS);
    EXPECT_EQ(ReadData("kro0.zcd"), stored);
    everyNameBesideIsAsItWas("kro0.zcd");

    // And the stores of a file that they cannot load, a camera file's and an interface file's.
    Open();
    for (const char* name : {"typed.zcd", "typed.zid"}) {
        SCOPED_TRACE(name);
        fillEveryNameBeside(name);
        WriteData(name, "typed by hand");
        EXPECT_EQ(std::string_view(name).ends_with(".zid") ? zkvorauStoreInterfaceConfig(interfaceId, name)
                                                           : zkvorauStoreCameraConfig(session, name),
                  KRO_ERR_FILE_ACCESS);
        EXPECT_EQ(ReadData(name), "typed by hand");
        everyNameBesideIsAsItWas(name);
    }
}

// Each road that sets a file aside takes the first name beside it that is free, or one that holds the same
// content already, which loses nothing: a camera file that an interface file's store sets aside, then the
// interface text that the next open sets aside from under the same name, then settings that the open's
// defaults replace, and a file that a store of a camera file cannot load. A copy that holds other content is
// never replaced, and the same content set aside again makes no new one.
TEST_F(HostileFiles, ASetAsideNeverReplacesACopyThatHoldsOtherContent)
{
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string stored = StoreWithoutACamera();

    Open(byType.c_str());
    ASSERT_EQ(zkvorauStoreInterfaceConfig(interfaceId, "kro0.zcd"), KRO_SUCCESS);
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string interfaceText = ReadData("kro0.zcd");
    ASSERT_PRED2(Contains, interfaceText, "[PORT0]");
    EXPECT_EQ(ReadData("kro0.zcd.refused"), stored);

    for (int open = 0; open < 2; ++open) {
        // The second time, another process that falls back at once writes its defaults in the file's place
        // just as this one sets the file aside again: what it wrote must not take the place of the copy.
        if (open == 1) {
            WriteData("kro0.zcd", interfaceText);
            writeAtRename = WriteAtRename{HostData("kro0.zcd"), "the defaults of another process"};
        }
        ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        EXPECT_FALSE(writeAtRename);
        writeAtRename.reset();
        EXPECT_EQ(ReadData("kro0.zcd.refused"), stored);
        EXPECT_EQ(ReadData("kro0.zcd.refused.1"), interfaceText);
        EXPECT_FALSE(fileExists(DataPath("kro0.zcd.refused.2").c_str()));
    }

    const std::string storedAgain = StoreWithoutACamera(20);
    ASSERT_NE(storedAgain, stored);
    for (int open = 0; open < 2; ++open) {
        ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        EXPECT_EQ(ReadData("kro0.zcd.refused"), stored);
        EXPECT_EQ(ReadData("kro0.zcd.refused.1"), interfaceText);
        EXPECT_EQ(ReadData("kro0.zcd.refused.2"), storedAgain);
        EXPECT_FALSE(fileExists(DataPath("kro0.zcd.refused.3").c_str()));
    }

    Open();
    WriteData("typed.zcd.refused", "an earlier copy");
    for (int store = 0; store < 2; ++store) {
        WriteData("typed.zcd", "CameraFile (6.64) {");
        EXPECT_EQ(zkvorauStoreCameraConfig(session, "typed.zcd"), KRO_SUCCESS);
        EXPECT_EQ(ReadData("typed.zcd.refused"), "an earlier copy");
        EXPECT_EQ(ReadData("typed.zcd.refused.1"), "CameraFile (6.64) {");
        EXPECT_FALSE(fileExists(DataPath("typed.zcd.refused.2").c_str()));
    }
}

TEST_F(HostileFiles, ReadersOpenOnlyRegularFilesOfAReasonableSize)
{
    const auto readInterfaceFile = [](const char* name) {
        uint32_t serialNumber = 0;
        return zkvorauGetSerialNumberFromInterfaceFile(name, &serialNumber);
    };
    const auto readCameraFile = [this](const char* name) {
        return zkvorauGetCameraFileErrorText(session, name, nullptr, nullptr);
    };
    const auto checkCameraFile = [](const char* name) { return zkvorauParse(name, nullptr, 0); };
    const auto readAttributeFile = [this](const char* name) {
        EXPECT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
        return zkvorauReadAttributes(session, name);
    };
    struct Reader {
        const char* name;
        std::function<int32_t(const char*)> read;
        int32_t cannotOpen;
    };
    const Reader readers[] = {
        {"a.zid", readInterfaceFile, KRO_ERR_FILE_ACCESS},
        {"a.zcd", readCameraFile, KRO_ERR_FILE_ACCESS},
        {"b.zcd", checkCameraFile, KRO_PARSE_FAILED},
        {"a.txt", readAttributeFile, KRO_ERR_FILE_READ},
    };
    struct File {
        const char* what;
        std::function<void(const std::string&)> make;
        bool tooLarge;
    };
    const File files[] = {
        {"a named pipe", MakePipe, false},
        {"a link to a device", [](const std::string& name) { MakeLink(name, "/dev/zero"); }, false},
        {"a directory", [](const std::string& name) { directoryCreate(DataPath(name).c_str()); }, false},
        {"a huge file", MakeHugeFile, true},
    };
    for (const Reader& reader : readers) {
        for (const File& file : files) {
            SCOPED_TRACE(std::string(reader.name) + " is " + file.what);
            std::filesystem::remove(HostData(reader.name));
            file.make(reader.name);
            EXPECT_EQ(reader.read(reader.name), file.tooLarge ? KRO_ERR_INVALID_FILE : reader.cannotOpen);
        }
    }
}

// A store onto a directory must not move it aside, and with it all that it holds, nor one onto a device take
// it from the system. Each fails as it fails where no file can be created: a camera file's write with
// KRO_ERR_INVALID_FILE, an interface file's with KRO_ERR_FILE_ACCESS; a new section first reads the file,
// which cannot be opened. "../data" names the data directory itself.
TEST_F(HostileFiles, AStoreOntoADirectoryFailsAndLeavesItAsItWas)
{
    WriteTextFile("/c/elsewhere/kept", "kept");
    WriteData("kept", "kept");
    ExpectEveryStoreFailsOnto({{"/c/elsewhere", "/c/elsewhere"}, {"../data", DataPath("../data")}});
    EXPECT_EQ(ReadTextFile("/c/elsewhere/kept"), "kept");
    EXPECT_EQ(ReadData("kept"), "kept");
}

TEST_F(HostileFiles, AStoreOntoADeviceFailsAndLeavesItAsItWas)
{
    if (mknod(HostData("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 && errno == EPERM)
        GTEST_SKIP() << "making a device like /dev/null takes a privilege that this process lacks";
    ASSERT_EQ(TypeAt("null"), S_IFCHR);
    ExpectEveryStoreFailsOnto({{"null", DataPath("null")}});
}

TEST_F(HostileFiles, AttributeFilesAreWrittenWholeAndOnlyAsRegularFiles)
{
    MakePipe("pipe");
    EXPECT_EQ(zkvorauWriteAttributes(session, "pipe"), KRO_ERR_FILE_WRITE);
    EXPECT_EQ(TypeAt("pipe"), S_IFIFO);

    WriteData("attributes.txt", "earlier");
    {
        const FullDisk full(64);
        EXPECT_EQ(zkvorauWriteAttributes(session, "attributes.txt"), KRO_ERR_FILE_WRITE);
    }
    EXPECT_EQ(ReadData("attributes.txt"), "earlier");

    ASSERT_EQ(zkvorauWriteAttributes(session, "attributes.txt"), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(zkvorauReadAttributes(session, "attributes.txt"), KRO_SUCCESS);
}

TEST_F(HostileFiles, ACheckOfAFileTooLargeSaysWhyInTheErrorText)
{
    MakeHugeFile("huge.zcd");
    std::array<char, 64> error{};
    error.fill('x');
    EXPECT_EQ(zkvorauParse("huge.zcd", error.data(), error.size()), KRO_ERR_INVALID_FILE);
    EXPECT_TRUE(std::string(error.data(), strnlen(error.data(), error.size())).starts_with("Error: "))
        << std::string(error.data(), error.size());
}

// Another camera's file, which may have been typed by hand, is kept beside the defaults that take its place:
// by the deployment at the start, and by the fallback of an open after it. So is a legacy board's file of the
// flat layout, which names no camera.
TEST_F(HostileFiles, AnInterfaceFileOfAnotherCameraThatOpeningRewritesIsKeptBeside)
{
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string own = ReadData("kro0.zid");
    uint32_t serialNumber = 0;
    ASSERT_EQ(kroGetSerialNumber(0, &serialNumber), KRO_SUCCESS);
    const std::string ownSerial = "SerialNumber = " + std::to_string(serialNumber) + "\n";
    ASSERT_PRED2(Contains, own, ownSerial);
    std::string another = own;
    another.replace(another.find(ownSerial), ownSerial.size(), "SerialNumber = 12345\nTypedByHand = 1\n");
    const std::string flat = "[ZKVORA_HEADER]\nType = 1\nVersion = 10\n\n[INTERFACE_DATA]\n"
                             "InterfaceName = \"kro0.zid\"\nInterfaceTypeEx = 1\nCamera0 = \"typed.zcd\"\n"
                             "SerialNumber = 0\nFrameTimeOut = 777\n";

    for (const bool atTheStart : {false, true}) {
        for (const std::string& file : {another, flat}) {
            SCOPED_TRACE((atTheStart ? "at the start: " : "after it: ") + file);
            for (const std::string& refused : RefusedNames("kro0.zid"))
                std::filesystem::remove(HostData(refused));
            std::string text = file;
            const std::string ownType = "InterfaceTypeEx = 131072";
            if (atTheStart && Contains(text, ownType))
                text.replace(text.find(ownType), ownType.size(), "InterfaceTypeEx = 0");
            if (atTheStart)
                Restart([&] { WriteData("kro0.zid", text); });
            else
                WriteData("kro0.zid", text);
            ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
            EXPECT_EQ(ReadData("kro0.zid.refused"), text);
            EXPECT_PRED2(Contains, ReadData("kro0.zid"), ownSerial);
            ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        }
    }
}

// When "kro0" does not open the camera that its file names, the open falls back on the first camera and
// writes its defaults into the camera file that "kro0.zid" names. Whoever stored settings there, a unit
// without a camera or another camera, finds them kept beside; a link that holds the first name beside, which
// may be a file set aside before, stays, and what it names stays as it was.
TEST_F(HostileFiles, SettingsThatTheDefaultsOfAnOpenReplaceAreKeptBeside)
{
    const uint32_t another = sim::Camera().SerialNumber() + 1;
    const std::pair<std::string, uint32_t> cases[] = {{byType, 0}, {"kro0", another}};
    for (const auto& [storer, named] : cases) {
        SCOPED_TRACE(storer);
        Restart([&] { std::filesystem::remove_all(HostData("")); });
        // The first open of a camera deploys the interface files, which takes no fallback.
        ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        Open(storer.c_str());
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_GAIN, 10), KRO_SUCCESS);
        ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        if (named != 0) {
            ASSERT_EQ(zkvorauSetSerialNumberInInterfaceFile("kro0.zid", named), KRO_SUCCESS);
        }
        uint32_t serialNumber = 1;
        ASSERT_EQ(zkvorauGetSerialNumberFromInterfaceFile("kro0.zid", &serialNumber), KRO_SUCCESS);
        ASSERT_EQ(serialNumber, named);
        const std::string storedInterface = ReadData("kro0.zid");
        const std::string stored = ReadData("kro0.zcd");
        MakeLink("kro0.zcd.refused", outside);

        Open("kro0");
        EXPECT_NE(Get(KRO_ATTR_SENSOR_GAIN), 10U);
        EXPECT_EQ(LinkTarget("kro0.zcd.refused"), outside);
        EXPECT_EQ(TypeAt("kro0.zcd.refused.1"), S_IFREG);
        EXPECT_EQ(ReadData("kro0.zcd.refused.1"), stored);
        EXPECT_EQ(ReadTextFile(outside), kNotes);
        EXPECT_NE(ReadData("kro0.zcd"), stored);
        // The file of another camera is kept too; one of no camera still names the same camera file.
        if (named != 0) {
            EXPECT_EQ(ReadData("kro0.zid.refused"), storedInterface);
        }
        EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
        ASSERT_EQ(zkvorauGetSerialNumberFromInterfaceFile("kro0.zid", &serialNumber), KRO_SUCCESS);
        EXPECT_EQ(serialNumber, sim::Camera().SerialNumber());
    }
}

// Where "kro0.zid" cannot be written, each open of "kro0" falls back and fails. The defaults that the first
// wrote into the camera file replace nothing the next time, so the copy of what was stored there stays.
TEST_F(HostileFiles, AFallbackThatComesAgainKeepsTheCopyOfTheStoredSettings)
{
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string stored = StoreWithoutACamera();
    std::filesystem::remove(HostData("kro0.zid"));
    directoryCreate(DataPath("kro0.zid").c_str());

    for (int open = 0; open < 2; ++open) {
        EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_FILE_ACCESS);
        EXPECT_EQ(ReadData("kro0.zcd.refused"), stored);
        EXPECT_NE(ReadData("kro0.zcd"), stored);
    }
}

// A camera file that "kro0.zid" names and that no file can take the place of, that lies outside the data
// directory, or that is an interface file's, gives way to the initial "kro0.zcd" when the open falls back on
// the first camera, so that "kro0" opens again and again. What the name stood for stays as it was, and the
// file typed by hand is kept whole beside.
TEST_F(HostileFiles, TheDefaultInterfaceOpensWhereItsCameraFileCannotBeWritten)
{
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string own = ReadData("kro0.zid");
    const std::string ownChannel = "Channel0 = \"kro0.zcd\"\n";
    ASSERT_PRED2(Contains, own, ownChannel);
    directoryCreate(DataPath("folder").c_str());
    WriteData("folder/kept", "in the folder");
    // Another camera's file, as typed by hand.
    uint32_t serialNumber = 0;
    ASSERT_EQ(kroGetSerialNumber(0, &serialNumber), KRO_SUCCESS);
    std::string another = own;
    for (const auto& [was, is] :
         {std::pair<std::string, std::string>{"kro0.", "kro1."},
          {"SerialNumber = " + std::to_string(serialNumber), "SerialNumber = 12345"}}) {
        for (size_t at = another.find(was); at != std::string::npos; at = another.find(was, at + is.size()))
            another.replace(at, was.size(), is);
    }
    another += "TypedByHand = 1\n";

    const auto isFolder = [](const std::string& path) {
        return fileKind(path.c_str()) == FileKind::Directory;
    };
    const auto isMissing = [](const std::string& path) { return fileKind(path.c_str()) == FileKind::None; };
    const auto isAnotherAsItWas = [&] {
        return ReadData("kro1.zid") == another && isMissing(DataPath("kro1.zid.refused"));
    };
    // Outside the data directory, by its path, by going up, through a linked folder or a link to a file.
    MakeLink("linked", HostPath("/c").value());
    MakeLink("notes.zcd", outside);
    const auto isOutsideAsItWas = [&] {
        return ReadTextFile(outside) == kNotes && isMissing(outside + ".refused");
    };
    const std::pair<std::string, std::function<bool()>> cases[] = {
        {"folder",
         [&] { return isFolder(DataPath("folder")) && ReadData("folder/kept") == "in the folder"; }},
        {"../data", [&] { return isFolder(DataPath("")); }},
        {"/dev/null", [] { return fileKind("/dev/null") == FileKind::Device; }},
        {"missing/kro0.zcd", [&] { return isMissing(DataPath("missing")); }},
        {"../../elsewhere/kro0.zcd", [&] { return isMissing("/c/elsewhere"); }},
        {"/c/notes.txt", isOutsideAsItWas},
        {"../../notes.txt", isOutsideAsItWas},
        {"linked/notes.txt", isOutsideAsItWas},
        {"notes.zcd", [&] { return TypeAt("notes.zcd") == S_IFLNK && isOutsideAsItWas(); }},
        // An interface file's name is no camera file's, this one's or another camera's, in any case: an open
        // of "KRO1.ZID" opens "kro1.zid".
        {"kro0.zid", [] { return true; }},
        {"./kro0.zid", [] { return true; }},
        {"kro1.zid", isAnotherAsItWas},
        {"KRO1.ZID", [&] { return isAnotherAsItWas() && isMissing(DataPath("KRO1.ZID")); }},
    };
    // At the start, the deployment writes the file anew, as the camera's interface does not open with it.
    for (const bool atTheStart : {false, true}) {
        for (const auto& [cameraFile, isAsItWas] : cases) {
            SCOPED_TRACE(cameraFile + (atTheStart ? " at the start" : ""));
            std::string named = own;
            named.replace(named.find(ownChannel), ownChannel.size(), "Channel0 = \"" + cameraFile + "\"\n");
            std::filesystem::remove(HostData("kro0.zid.refused"));
            std::filesystem::remove(HostData("kro1.zid.refused"));
            std::filesystem::remove(outside + ".refused");
            WriteTextFile(outside, kNotes);
            const auto write = [&] {
                WriteData("kro0.zid", named);
                WriteData("kro1.zid", another);
            };
            if (atTheStart)
                Restart(write);
            else
                write();

            for (int open = 0; open < 2; ++open) {
                ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
                ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
            }
            EXPECT_TRUE(isAsItWas());
            EXPECT_EQ(ReadData("kro0.zid.refused"), named);
            EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
            EXPECT_PRED2(Contains, ReadData("kro0.zcd"), "CameraFile (6.64)");
        }
    }

    // "kro0.zcd" itself, or "kro0.zid", a link to a file elsewhere while the interface file names another
    // camera, is set aside as a link, and the defaults take its name; the file that it names stays as it was.
    for (const std::string name : {"kro0.zcd", "kro0.zid"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(zkvorauSetSerialNumberInInterfaceFile("kro0.zid", 12345), KRO_SUCCESS);
        const std::string shared = HostPath("/c/shared-" + name).value();
        std::string sharedText = ReadData(name);
        sharedText += name == "kro0.zcd" ? "// kept elsewhere\n" : "; kept elsewhere\n";
        WriteTextFile(shared, sharedText);
        std::filesystem::remove(HostData(name));
        for (const std::string& refused : RefusedNames(name))
            std::filesystem::remove(HostData(refused));
        MakeLink(name, shared);
        ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
        EXPECT_EQ(ReadTextFile(shared), sharedText);
        EXPECT_EQ(LinkTarget(name + ".refused"), shared);
        EXPECT_EQ(TypeAt(name), S_IFREG);
        EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    }
}

// On a full disk the open of "kro0" that falls back fails, and leaves "kro0.zid" in place for the opens that
// come once there is room again; the copy that it keeps of the file is made then.
TEST_F(HostileFiles, AFallbackOnAFullDiskLeavesTheInterfaceFileInPlace)
{
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    std::string named = ReadData("kro0.zid");
    const std::string ownChannel = "Channel0 = \"kro0.zcd\"\n";
    ASSERT_PRED2(Contains, named, ownChannel);
    named.replace(named.find(ownChannel), ownChannel.size(), "Channel0 = \"folder\"\n");
    directoryCreate(DataPath("folder").c_str());
    WriteData("kro0.zid", named);

    {
        const FullDisk full;
        for (int open = 0; open < 2; ++open) {
            EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_FILE_ACCESS);
            EXPECT_EQ(ReadData("kro0.zid"), named);
        }
    }
    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    EXPECT_EQ(ReadData("kro0.zid.refused"), named);
    EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zcd");
}

// A camera file is never stored in the place of an interface file: neither one that a caller names, in any
// spelling, nor the one that a unit names as its camera file, which the same store writes first. A name of
// that extension where no file is yet may take a camera file.
TEST_F(HostileFiles, AStoreOfACameraFileLeavesAnInterfaceFileUnderItsNameAsItWas)
{
    const std::string typed = ReadData("kro0.zid") + "TypedByHand = 1\n";
    WriteData("kro1.zid", typed);
    WriteData("Other.ZID", typed);
    const std::pair<std::string, std::string> names[] = {{"kro1.zid", "kro1.zid"},
                                                         {"./kro1.zid", "kro1.zid"},
                                                         {DataPath("kro1.zid"), "kro1.zid"},
                                                         {"Other.ZID", "Other.ZID"}};
    for (const auto& [name, file] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(zkvorauStoreCameraConfig(session, name.c_str()), KRO_ERR_INVALID_FILE);
        EXPECT_EQ(ReadData(file), typed);
        EXPECT_FALSE(fileExists(DataPath(file + ".refused").c_str()));
    }
    EXPECT_EQ(zkvorauStoreCameraConfig(session, "new.zid"), KRO_SUCCESS);
    EXPECT_PRED2(Contains, ReadData("new.zid"), "CameraFile (6.64)");

    ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
    const std::string ownChannel = "Channel0 = \"kro0.zcd\"\n";
    std::string itself = typed;
    ASSERT_PRED2(Contains, itself, ownChannel);
    itself.replace(itself.find(ownChannel), ownChannel.size(), "Channel0 = \"kro0.zid\"\n");
    WriteData("kro0.zid", itself);
    Open();
    for (int store = 0; store < 2; ++store) {
        EXPECT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_ERR_INVALID_FILE);
        EXPECT_EQ(CameraFileOf("kro0.zid"), "kro0.zid");
        EXPECT_PRED2(Contains, ReadData("kro0.zid"), "TypedByHand = 1\n");
        EXPECT_FALSE(fileExists(DataPath("kro0.zid.refused").c_str()));
    }
}

TEST_F(HostileFiles, DraftsOfEndedProcessesGoWhenTheDataDirectoryIsFirstUsed)
{
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string abandoned = DraftPrefix(ended) + "1";
    const std::string ours = DraftPrefix(getpid()) + "1";
    // A draft is a regular file: what else bears the name of an ended one is another's.
    const std::pair<std::string, mode_t> others[] = {
        {DraftPrefix(ended) + "2", S_IFLNK},
        {DraftPrefix(ended) + "3", S_IFIFO},
        {DraftPrefix(ended) + "4", S_IFDIR},
    };
    Restart([&] {
        PlaceFile(DataPath(abandoned), "half");
        PlaceFile(DataPath(ours), "being written");
        PlaceFile(DataPath(".draft-x-1"), "no draft of ours");
        MakeLink(others[0].first, outside);
        MakePipe(others[1].first);
        directoryCreate(DataPath(others[2].first).c_str());
    });

    ASSERT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_SUCCESS);
    EXPECT_FALSE(fileExists(DataPath(abandoned).c_str()));
    EXPECT_TRUE(fileExists(DataPath(ours).c_str()));
    EXPECT_TRUE(fileExists(DataPath(".draft-x-1").c_str()));
    for (const auto& [name, type] : others)
        EXPECT_EQ(TypeAt(name), type) << name;
    EXPECT_EQ(ReadTextFile(outside), kNotes);
}

// A store that was cut short leaves its draft beside its target, wherever that lies. A store there takes away
// the drafts of ended processes, and leaves those of the living and of processes whose numbers are another
// namespace's, as the first use of the data directory does.
TEST_F(HostileFiles, DraftsOfEndedProcessesGoWhereverAStoreWrites)
{
    const pid_t ended = EndedProcess();
    ASSERT_GT(ended, 0);
    const std::string abandoned = DraftPrefix(ended) + "1";
    // Besides a live process's draft and another namespace's, names that only look like drafts of the ended.
    const std::string kept[] = {DraftPrefix(getpid()) + "1",
                                ".draft-" + std::to_string(ended) + "-1-1",
                                ".draft-x-1",
                                ".draft-0" + DraftPrefix(ended).substr(std::string(".draft-").size()) + "1",
                                DraftPrefix(ended) + "notes.txt",
                                DraftPrefix(ended) + "1notes.txt"};
    directoryCreate("/c/elsewhere");
    directoryCreate("/c/linked");
    ASSERT_EQ(zkvorauStoreCameraConfig(session, "/c/linked/target.zcd"), KRO_SUCCESS);
    MakeLink("linked.zcd", HostPath("/c/linked/target.zcd").value());

    struct Case {
        const char* what;
        std::string directory;
        std::function<int32_t()> store;
    };
    const Case cases[] = {
        {"a camera file by its path", "/c/elsewhere/",
         [&] { return zkvorauStoreCameraConfig(session, "/c/elsewhere/a.zcd"); }},
        {"an interface file by its path", "/c/elsewhere/",
         [&] { return zkvorauStoreInterfaceConfig(interfaceId, "/c/elsewhere/a.zid"); }},
        {"an attribute file by its path", "/c/elsewhere/",
         [&] { return zkvorauWriteAttributes(session, "/c/elsewhere/a.txt"); }},
        {"a camera file through a link", "/c/linked/",
         [&] { return zkvorauStoreCameraConfig(session, "linked.zcd"); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        PlaceFile(test.directory + abandoned, "half");
        for (const std::string& name : kept)
            PlaceFile(test.directory + name, "not to be swept");

        EXPECT_EQ(test.store(), KRO_SUCCESS);
        EXPECT_FALSE(fileExists((test.directory + abandoned).c_str()));
        for (const std::string& name : kept)
            EXPECT_EQ(ReadTextFile(test.directory + name), "not to be swept") << name;
    }
    EXPECT_EQ(TypeAt("linked.zcd"), S_IFLNK);
}

// A relative name lies in the data directory, for either kind of file; an absolute one is used as it is.
TEST_F(HostileFiles, RelativeNamesLieInTheDataDirectoryAndAbsoluteOnesStay)
{
    const std::string workingDirectory = std::filesystem::current_path();
    std::filesystem::current_path(HostPath("/c/").value());
    directoryCreate(DataPath("sub").c_str());
    directoryCreate("/c/elsewhere");
    const std::pair<const char*, std::string> cases[] = {
        {"plain.zcd", DataPath("plain.zcd")},
        {"sub/deeper.zcd", DataPath("sub/deeper.zcd")},
        {"back\\slash.zcd", DataPath("back\\slash.zcd")},
        {"/c/elsewhere/absolute.zcd", "/c/elsewhere/absolute.zcd"},
        {"sub/deeper.zid", DataPath("sub/deeper.zid")},
        {"/c/elsewhere/absolute.zid", "/c/elsewhere/absolute.zid"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        const bool isInterfaceFile = std::string_view(name).ends_with(".zid");
        EXPECT_EQ(isInterfaceFile ? zkvorauStoreInterfaceConfig(interfaceId, name)
                                  : zkvorauStoreCameraConfig(session, name),
                  KRO_SUCCESS);
        EXPECT_TRUE(fileExists(path.c_str()));
    }
    uint32_t serialNumber = 0;
    EXPECT_EQ(zkvorauGetSerialNumberFromInterfaceFile("/c/elsewhere/absolute.zid", &serialNumber),
              KRO_SUCCESS);
    EXPECT_EQ(zkvorauParse("sub/deeper.zcd", nullptr, 0), KRO_SUCCESS);
    EXPECT_EQ(zkvorauParse("/c/elsewhere/absolute.zcd", nullptr, 0), KRO_SUCCESS);
    EXPECT_EQ(zkvorauWriteAttributes(session, "sub/attributes.txt"), KRO_SUCCESS);
    EXPECT_TRUE(fileExists(DataPath("sub/attributes.txt").c_str()));
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(zkvorauReadAttributes(session, "sub/attributes.txt"), KRO_SUCCESS);
    EXPECT_EQ(directoryList("/c/")->size(), 3u) << "zk-vora, elsewhere and notes.txt";
    std::filesystem::current_path(workingDirectory);
}

// The name ends where a page that may not be read begins.
TEST_F(HostileFiles, ActiveFileNameIsReadNoFurtherThanWhereItIsRefused)
{
    const long page = sysconf(_SC_PAGESIZE);
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    char* const guard = static_cast<char*>(pages) + page;
    ASSERT_EQ(mprotect(guard, page, PROT_NONE), 0);
    std::memset(guard - KRO_WIDE_PATH_SIZE, 'k', KRO_WIDE_PATH_SIZE);

    EXPECT_EQ(zkvorauSetActiveInterfaceFile(1, guard - KRO_WIDE_PATH_SIZE), KRO_ERR_INVALID_ARGUMENT);
    guard[-1] = '\0';
    EXPECT_EQ(zkvorauSetActiveInterfaceFile(1, guard - KRO_WIDE_PATH_SIZE), KRO_SUCCESS);
    munmap(pages, 2 * page);
}

} // namespace
} // namespace zkvora::test
