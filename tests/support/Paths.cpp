#include "support/Paths.h"

#include "Shared/File.h"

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
    const std::optional<std::string> content = ReadWholeFile(path);
    EXPECT_TRUE(content) << path;
    return content.value_or("");
}

} // namespace zkvora::test
