// A data root that leaves no room for the camera's paths, or that no home starts from: every call that
// reaches a file or the registry refuses it, and nothing is written, neither under the root nor in the
// machine's own "/c/" or "/registry".

#include "DataFiles.h"
#include "PlatformHost/Paths.h"
#include "support/OpenCamera.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>

namespace zkvora::test {
namespace {

namespace fs = std::filesystem;

/// The regular files below the directory, with their content.
std::map<std::string, std::string> FilesBelow(const std::string& directory)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    for (fs::recursive_directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error)) {
            std::ostringstream content;
            content << std::ifstream(entry->path()).rdbuf();
            files[entry->path()] = content.str();
        }
    }
    EXPECT_FALSE(error) << error.message();
    return files;
}

/// Sets the variable, or unsets it for null.
void SetVariable(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

std::optional<std::string> Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

class UnusableRoot : public OpenCamera {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenCamera::SetUp());
        home = host::RootDirectory().value();
    }

    void TearDown() override
    {
        UseRoot(home);
        OpenCamera::TearDown();
    }

    void UseRoot(const std::string& root) const
    {
        setenv("ZKVORA_ROOT", root.c_str(), 1);
        SetVariable("HOME", userHome ? userHome->c_str() : nullptr);
        SetVariable("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    }

    /// No root of its own: the root lies in the data home, or else in the home.
    static void UseHome(const char* homeDirectory, const char* dataHomeDirectory)
    {
        unsetenv("ZKVORA_ROOT");
        SetVariable("HOME", homeDirectory);
        SetVariable("XDG_DATA_HOME", dataHomeDirectory);
    }

    /// Directories that exist, below the test's own root, `length` characters in all.
    std::string MakeRootOfLength(std::size_t length) const
    {
        std::string root = home;
        while (root.size() < length) {
            root += '/' + std::string(std::min<std::size_t>(200, length - root.size() - 1), 'd');
            EXPECT_EQ(mkdir(root.c_str(), 0777), 0) << root.size();
        }
        return root;
    }

    std::string home;
    const std::optional<std::string> userHome = Variable("HOME");
    const std::optional<std::string> dataHome = Variable("XDG_DATA_HOME");
};

TEST_F(UnusableRoot, EveryCallThatReachesAFileRefusesItAndNothingIsWritten)
{
    const std::string dataDirectory = DataPath("");
    std::string longer = home;
    while (longer.size() <= PATH_MAX)
        longer += '/' + std::string(200, 'r');
    const std::string shorter = MakeRootOfLength(PATH_MAX - dataDirectory.size() - 2);
    struct Root {
        const char* what;
        std::function<void()> use;
        std::optional<std::string> usable;
    };
    const Root roots[] = {
        {"longer than a path", [&] { UseRoot(longer); }, std::nullopt},
        // The data directory fits beneath it, its files do not.
        {"no room for a file", [&] { UseRoot(shorter); }, shorter},
        // Without a home or a data home that a path can start from, the root would lie at this machine's "/"
        // or under the working directory, wherever the program was started.
        {"no home", [] { UseHome(nullptr, nullptr); }, std::nullopt},
        {"an empty home", [] { UseHome("", ""); }, std::nullopt},
        {"a relative home", [] { UseHome("home", "home/.data"); }, std::nullopt},
    };

    char* text = nullptr;
    uint32_t number = 0;
    char name[KRO_PATH_SIZE] = {};
    struct Call {
        const char* what;
        int32_t refusal;
        std::function<int32_t()> run;
    };
    const Call calls[] = {
        {"store camera file", KRO_ERR_INVALID_FILE,
         [&] { return zkvorauStoreCameraConfig(session, "a.zcd"); }},
        {"store interface file", KRO_ERR_FILE_ACCESS,
         [&] { return zkvorauStoreInterfaceConfig(interfaceId, "a.zid"); }},
        {"store both", KRO_ERR_FILE_ACCESS, [&] { return zkvorauStoreConfiguration(interfaceId, "b.zid"); }},
        {"store to text", KRO_ERR_INVALID_FILE, [&] { return kroStoreCameraConfigToString(session, &text); }},
        {"load from text", KRO_ERR_FILE_WRITE, [&] { return kroLoadCameraConfigFromString(session, "x"); }},
        {"change camera file", KRO_ERR_FILE_ACCESS, [&] { return kroChangeCameraFile(session, "kro0.zcd"); }},
        {"load interface file", KRO_ERR_FILE_ACCESS,
         [&] { return zkvorauLoadInterfaceConfig(interfaceId, "kro0.zid"); }},
        {"write attributes", KRO_ERR_FILE_WRITE, [&] { return zkvorauWriteAttributes(session, "a.txt"); }},
        {"read attributes", KRO_ERR_FILE_READ, [&] { return zkvorauReadAttributes(session, "a.txt"); }},
        {"set serial number", KRO_ERR_FILE_ACCESS,
         [&] { return zkvorauSetSerialNumberInInterfaceFile("kro0.zid", 5); }},
        {"get serial number", KRO_ERR_FILE_ACCESS,
         [&] { return zkvorauGetSerialNumberFromInterfaceFile("kro0.zid", &number); }},
        {"parse", KRO_PARSE_FAILED, [&] { return zkvorauParse("kro0.zcd", nullptr, 0); }},
        {"record active file", KRO_ERR_SERVICE_UNAVAILABLE,
         [&] { return zkvorauSetActiveInterfaceFile(7, "x.zid"); }},
        {"read active file", KRO_ERR_SERVICE_UNAVAILABLE,
         [&] { return zkvorauGetActiveInterfaceFile(7, name); }},
    };

    for (const auto& [what, use, usable] : roots) {
        SCOPED_TRACE(what);
        // Files for the loads to find, had they reached the test's own root.
        ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
        const auto before = FilesBelow(home);

        use();
        // Taken for an empty one, it would put the camera's files in this machine's "/": nothing below may
        // run then.
        ASSERT_EQ(host::RootDirectory(), usable);
        for (const Call& call : calls) {
            SCOPED_TRACE(call.what);
            ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
            EXPECT_EQ(call.run(), call.refusal);
        }
        EXPECT_EQ(text, nullptr);

        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        EXPECT_EQ(zkvorauDeployInterfaceFiles(), KRO_SUCCESS) << "which reports no failure";
        EXPECT_EQ(kroInterfaceOpen("kro0", &interfaceId), KRO_ERR_FILE_ACCESS);
        EXPECT_EQ(interfaceId, 0u);
        EXPECT_EQ(FilesBelow(home), before);

        UseRoot(home);
        ASSERT_NO_FATAL_FAILURE(Open());
    }
}

} // namespace
} // namespace zkvora::test
