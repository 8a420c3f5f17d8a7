#include "Shared/Status.h"

#include <gtest/gtest.h>

namespace zkvora {
namespace {

TEST(Status, MergeKeepsTheFirstErrorAndTheFirstWarning)
{
    const struct {
        Status held, other, merged;
    } cases[] = {{0, 5, 5}, {0, -5, -5}, {5, 0, 5}, {5, 6, 5}, {5, -5, -5}, {-5, -6, -5}, {-5, 0, -5}};
    for (auto [held, other, merged] : cases) {
        MergeStatus(held, other);
        EXPECT_EQ(held, merged);
    }
}

TEST(Status, PlatformErrorsBecomeModuleErrors)
{
    const struct {
        uint32_t inside, outside;
    } cases[] = {
        {0, 0},
        {0x3FF60001, 0x3FF60001},
        {0xBFF60000, 0xBFF600ED},
        {0xBFF60174, 0xBFF60174},
        {0xBFF60175, 0xBFF600ED},
        {0xBFF60400, 0xBFF60400},
        {0xBFF607FF, 0xBFF607FF},
        {0xBFF60800, 0xBFF600ED},
        {0xFFFFFFFF, 0xBFF600ED},
        {0U - 50352, 0xBFF60003},
        {0U - 50004, 0xBFF6009D},
        {0U - 50007, 0xBFF600EE},
        {0U - 50550, 0xBFF60022},
        {0U - 50353, 0xBFF6002D},
    };
    for (const auto [inside, outside] : cases)
        EXPECT_EQ(static_cast<uint32_t>(TranslateStatus(static_cast<Status>(inside))), outside) << inside;
}

} // namespace
} // namespace zkvora
