#include "Platform/FileSystem.h"

#include "PlatformHost/Paths.h"
#include "support/Paths.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

namespace zkvora::host {
namespace {

TEST(FileSystem, OnlyTheCameraDriveLiesUnderTheRoot)
{
    EXPECT_EQ(HostPath("/c/data/a.zcd"), RootDirectory() + "/c/data/a.zcd");
    EXPECT_EQ(HostPath("/camera/a.zcd"), "/camera/a.zcd");
    EXPECT_EQ(HostPath("c/a.zcd"), "c/a.zcd");

    ASSERT_TRUE(fileReplace("/c/a.txt", "text"));
    EXPECT_EQ(test::ReadTextFile(RootDirectory() + "/c/a.txt"), "text");
}

TEST(FileSystem, FailedReplaceLeavesTheEarlierFileAndNoDraft)
{
    ASSERT_TRUE(fileReplace("/c/a.txt", "earlier"));

    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    const rlimit tiny{.rlim_cur = 16, .rlim_max = original.rlim_max};
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool replaced = fileReplace("/c/a.txt", std::string(100, 'x'));
    setrlimit(RLIMIT_FSIZE, &original);

    EXPECT_FALSE(replaced);
    EXPECT_EQ(test::ReadTextFile("/c/a.txt"), "earlier");
    EXPECT_EQ(directoryList("/c/"), std::vector<std::string>{"a.txt"});
}

} // namespace
} // namespace zkvora::host
