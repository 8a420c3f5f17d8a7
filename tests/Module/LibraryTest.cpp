#include "Kernel/Interface/KernelFrame.h"
#include "Kernel/Interface/KernelStub.h"
#include "Module/Version.h"

#include <zkvora/zkvora.h>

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

uint32_t MustNotBeCalled(uint32_t, int32_t, KRO_SIGNAL_TYPE, uint32_t, void*)
{
    std::abort();
}

#define CALL(function, ...) reinterpret_cast<decltype(&function)>(dlsym(library, #function))(__VA_ARGS__)

/// Leaves a ring running and a wait pending that nothing will end.
bool StartWork(void* library)
{
    KroInterfaceId id = 0;
    void* buffers[3] = {};
    return library && CALL(kroInterfaceOpen, "boardIndex:0", &id) == KRO_SUCCESS &&
           CALL(kroSessionWaitSignalAsync2, id, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING,
                MustNotBeCalled, nullptr) == KRO_SUCCESS &&
           CALL(kroRingSetup, id, 3, buffers, 0, true) == KRO_SUCCESS &&
           CALL(kroSessionWaitBuffer, id, 1, 30'000) == KRO_SUCCESS;
}

TEST(Library, UnloadsUnderARunningRingAndAPendingWait)
{
    for (int round = 0; round < 2; ++round) {
        void* library = dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW);
        ASSERT_TRUE(StartWork(library));
        EXPECT_EQ(dlclose(library), 0);
        EXPECT_EQ(dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW | RTLD_NOLOAD), nullptr);
    }
}

TEST(Library, ProcessMayExitUnderARunningRingAndAPendingWait)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(std::exit(StartWork(dlopen(ZKVORA_LIBRARY_PATH, RTLD_NOW)) ? 0 : 1),
                testing::ExitedWithCode(0), "");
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
