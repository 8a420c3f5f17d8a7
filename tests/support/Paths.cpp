#include "support/Paths.h"

#include "Shared/File.h"
#include "User/CameraFile/DataDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zkvora::test {

std::string SourcePath(const std::string& relative)
{
    return ZKVORA_SOURCE_DIR "/" + relative;
}

std::string BuildPath(const std::string& relative)
{
    return ZKVORA_BINARY_DIR "/" + relative;
}

void WriteTextFile(const std::string& path, const std::string& content)
{
    directoryCreate(path.substr(0, path.rfind('/') + 1).c_str());
    EXPECT_TRUE(fileReplace(path.c_str(), content)) << path;
}

std::string ReadTextFile(const std::string& path)
{
    Status status = 0;
    std::string content = ReadDataFile(path, KRO_ERR_FILE_READ, status);
    EXPECT_FALSE(IsError(status)) << path;
    return content;
}

std::string DraftPrefix(long process)
{
    struct stat info {};
    const unsigned long long space = stat("/proc/self/ns/pid", &info) == 0 ? info.st_ino : 0;
    return ".draft-" + std::to_string(process) + "-" + std::to_string(space) + "-";
}

} // namespace zkvora::test
