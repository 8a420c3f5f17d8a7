#include "Shared/ImageServices.h"

#include "PlatformHost/Libraries.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zkvora {
namespace {

int Answer()
{
    return 42;
}

void* Find(const char* name)
{
    return name == std::string_view("Answer") ? reinterpret_cast<void*>(Answer) : nullptr;
}

TEST(ImageServices, FailedLoadIsNotTriedAgainUntilTheNextStart)
{
    ForgetMerrowServices();
    host::AnnounceLibrary("zkmrwsvc", nullptr);
    EXPECT_EQ(GetMerrowServicesFunction("Answer"), nullptr);
    host::AnnounceLibrary("zkmrwsvc", Find);
    EXPECT_EQ(GetMerrowServicesFunction("Answer"), nullptr);

    ForgetMerrowServices();
    EXPECT_EQ(GetMerrowServicesFunction<int()>("Answer"), &Answer);
    EXPECT_EQ(GetMerrowServicesFunction("Question"), nullptr);

    ForgetMerrowServices();
    host::WithdrawLibrary("zkmrwsvc");
}

// This program is not linked with the library.
TEST(ImageServices, LibraryIsFoundWithoutAnySetUp)
{
    ForgetMerrowServices();
    EXPECT_EQ(ImageServices::IsImage(reinterpret_cast<void*>(1)), 0);
    ForgetMerrowServices();
}

} // namespace
} // namespace zkvora
