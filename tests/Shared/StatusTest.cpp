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
    constexpr auto kFirstImageServicesError = static_cast<Status>(0xBFF60400);
    constexpr auto kLastImageServicesError = static_cast<Status>(0xBFF607FF);
    constexpr Status kFirstDriverError = KRO_ERR_NOT_SUPPORTED;
    constexpr Status kLastDriverError = KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED;
    const struct {
        Status inside, outside;
    } cases[] = {
        {KRO_SUCCESS, KRO_SUCCESS},
        {kWarningCounterRanBackwards, kWarningCounterRanBackwards},
        {kFirstDriverError - 1, KRO_ERR_INTERNAL},
        {kLastDriverError, kLastDriverError},
        {kLastDriverError + 1, KRO_ERR_INTERNAL},
        {kFirstImageServicesError, kFirstImageServicesError},
        {kLastImageServicesError, kLastImageServicesError},
        {kLastImageServicesError + 1, KRO_ERR_INTERNAL},
        {-1, KRO_ERR_INTERNAL},
        {kStatusOutOfMemory, KRO_ERR_OUT_OF_MEMORY},
        {kStatusBadPointer, KRO_ERR_INVALID_ARGUMENT},
        {kStatusBadOffset, KRO_ERR_REGISTER_OUT_OF_RANGE},
        {kStatusTimeout, KRO_ERR_TIMEOUT},
        {kStatusMemoryLockFailed, KRO_ERR_MEMORY_LOCK_FAILED},
    };
    for (const auto [inside, outside] : cases)
        EXPECT_EQ(TranslateStatus(inside), outside) << inside;
}

} // namespace
} // namespace zkvora
