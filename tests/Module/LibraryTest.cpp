#include "Kernel/Interface/KernelFrame.h"
#include "Kernel/Interface/KernelStub.h"
#include "Module/Version.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace zkvora::test {
namespace {

// Asks the loaded library, not the copy of the module that this program is linked with.
uint32_t CountDevices(void* library)
{
    const auto dispatch =
        reinterpret_cast<decltype(&SingleModeDispatch)>(dlsym(library, "SingleModeDispatch"));
    Status status = 0;
    Status transport = 0;
    std::byte bytes[Kernel::FrameLayout<>::kSize] = {};
    const Kernel::Frame frame(bytes);
    frame.Store<Status&>(Kernel::Frame::kStatusOffset, status);
    dispatch(bytes, sizeof bytes, &transport);
    EXPECT_EQ(status, KRO_SUCCESS);
    return frame.Load<uint32_t>(Kernel::Frame::kResultOffset);
}

TEST(Library, StartsWhenLoadedAndGoesWhenUnloaded)
{
    for (int round = 0; round < 6; ++round) {
        void* library = dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW);
        ASSERT_NE(library, nullptr) << dlerror();
        // Every other round unloads at once, under the initialiser's hands.
        if (round % 2 != 0) {
            EXPECT_EQ(CountDevices(library), 1u);
        }
        EXPECT_EQ(dlclose(library), 0);
        EXPECT_EQ(dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

TEST(Library, ProcessMayExitRightAfterLoadingIt)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::exit(dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW) ? 0 : 1), testing::ExitedWithCode(0), "");
}

TEST(Library, ExportsItsVersionRecord)
{
    void* library = dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    const auto getVersion = reinterpret_cast<decltype(&nZKVersion_ZKVORA_getVersionStringArray)>(
        dlsym(library, "nZKVersion_ZKVORA_getVersionStringArray"));
    ASSERT_NE(getVersion, nullptr);
    EXPECT_STREQ(getVersion()[2], "nZKVersion_ProductName=ZKVORA");
    EXPECT_EQ(getVersion()[9], nullptr);
    dlclose(library);
}

} // namespace
} // namespace zkvora::test
