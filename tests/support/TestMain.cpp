#include "PlatformHost/Overrides.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// Gives each test an empty camera file system and the platform's real answers.
class FreshPlatform : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        root_ = std::filesystem::temp_directory_path() / "zkvora-test-XXXXXX";
        ASSERT_NE(mkdtemp(root_.data()), nullptr);
        setenv("ZKVORA_ROOT", root_.c_str(), 1);
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        zkvora::host::ResetOverrides();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    std::string root_;
};

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshPlatform);
    return RUN_ALL_TESTS();
}
