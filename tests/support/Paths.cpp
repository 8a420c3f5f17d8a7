#include "support/Paths.h"

#include "Shared/File.h"
#include "User/CameraFile/DataDirectory.h"

#include <gtest/gtest.h>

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

} // namespace zkvora::test
