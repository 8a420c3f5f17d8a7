// Callers who break the driver's buffers in the ways that the random ones only stumble on now and then: two
// cameras whose lists name each other's buffers, and one address disposed of by two threads at once. A hang
// ends the process with a message rather than holding up the run.

#include "Robustness/Threads/AtOnce.h"
#include "Robustness/Threads/Watchdog.h"
#include "User/Board/VORABoard.h"
#include "User/Interrupt/UserModeInterruptHandler.h"
#include "support/Eventually.h"
#include "support/RunningModule.h"

#include <Simulator/Control.h>
#include <zkvora/host.h>

#include <algorithm>
#include <array>
#include <vector>

namespace zkvora::test {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kCameras = 2;
constexpr uint32_t kCount = 3;
constexpr auto kLimit = 20s;

class HostileCallers : public RunningModule {
protected:
    HostileCallers() { options.cameras = kCameras; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RunningModule::SetUp());
        for (uint32_t index = 0; index < kCameras; ++index) {
            const std::string name = "boardIndex:" + std::to_string(index);
            ASSERT_EQ(kroInterfaceOpen(name.c_str(), &ids[index]), KRO_SUCCESS);
        }
    }

    static KroBufferListId NewList()
    {
        KroBufferListId list = 0;
        EXPECT_EQ(kroCreateBufList(kCount, &list), KRO_SUCCESS);
        return list;
    }

    std::array<KroInterfaceId, kCameras> ids{};
};

// Each session's list lets go of buffers that the other camera made, while that camera lets go of its own.
TEST_F(HostileCallers, CamerasWhoseListsNameEachOthersBuffersAbortAtOnce)
{
    const Watchdog watchdog(kLimit, "aborting two cameras whose lists name each other's buffers");
    for (uint32_t round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const bool startNow = round % 2 != 0;
        std::array<std::array<void*, kCount>, kCameras> arrays{};
        std::array<KroBufferListId, kCameras> made{NewList(), NewList()};
        std::array<KroBufferListId, kCameras> crossed{NewList(), NewList()};
        for (uint32_t camera = 0; camera < kCameras; ++camera)
            ASSERT_EQ(kroRingSetup_dotNET(ids[camera], kCount, arrays[camera].data(), 0, false, made[camera]),
                      KRO_SUCCESS);
        for (uint32_t camera = 0; camera < kCameras; ++camera)
            ASSERT_EQ(kroRingSetup_dotNET(ids[camera], kCount, arrays[1 - camera].data(), 0, startNow,
                                          crossed[camera]),
                      KRO_SUCCESS);
        for (const KroBufferListId list : {made[0], made[1], crossed[0], crossed[1]})
            EXPECT_EQ(kroDisposeBufList(list, true), KRO_SUCCESS);

        uint32_t indexes[kCameras] = {};
        const auto statuses = AtOnce([&] { return kroSessionAbort(ids[0], &indexes[0]); },
                                     [&] { return kroSessionAbort(ids[1], &indexes[1]); });
        EXPECT_EQ(statuses, (std::array{KRO_SUCCESS, KRO_SUCCESS}));
    }
}

// Before, a set-up into a list that the other camera was configured with took that camera's board to step it
// down, while it held its own; two such set-ups at once, each into the other's list, waited for each other.
TEST_F(HostileCallers, SetUpsIntoEachOthersListsFromTwoThreadsNeverWaitForEachOther)
{
    using SetUp = int32_t (*)(KroSessionId, void**, KroBufferListId);
    static constexpr uint32_t kSkips[kCount] = {};
    const struct {
        const char* name;
        SetUp setUp;
    } forms[] = {
        {"ring",
         [](KroSessionId id, void** buffers, KroBufferListId list) {
             return kroRingSetup_dotNET(id, kCount, buffers, 0, false, list);
         }},
        {"sequence",
         [](KroSessionId id, void** buffers, KroBufferListId list) {
             return kroSequenceSetup_dotNET(id, kCount, buffers, kSkips, false, false, list);
         }},
    };
    std::array<std::array<std::vector<uint8_t>, kCount>, kCameras> memory;
    std::array<std::array<void*, kCount>, kCameras> arrays{};
    for (uint32_t camera = 0; camera < kCameras; ++camera) {
        for (uint32_t entry = 0; entry < kCount; ++entry) {
            memory[camera][entry].assign(1 << 20, 0);
            arrays[camera][entry] = memory[camera][entry].data();
        }
    }
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        const Watchdog watchdog(kLimit, "set-ups into each other's lists from two threads");
        const std::array<KroBufferListId, kCameras> lists{NewList(), NewList()};
        for (uint32_t camera = 0; camera < kCameras; ++camera)
            ASSERT_EQ(form.setUp(ids[camera], arrays[camera].data(), lists[camera]), KRO_SUCCESS);
        for (uint32_t round = 0; round < 100; ++round) {
            const auto crossed = [&](uint32_t camera) {
                return form.setUp(ids[camera], arrays[camera].data(), lists[(camera + round + 1) % kCameras]);
            };
            EXPECT_EQ(AtOnce([&] { return crossed(0); }, [&] { return crossed(1); }),
                      (std::array{KRO_SUCCESS, KRO_SUCCESS}))
                << round;
        }
        for (const KroBufferListId list : lists)
            EXPECT_EQ(kroDisposeBufList(list, false), KRO_SUCCESS);
    }
}

/// A way of getting a buffer of the driver's that nothing else will free.
struct Source {
    const char* name;
    void* (*make)(KroSessionId);
};

const Source kSources[] = {
    {"created",
     [](KroSessionId session) {
         void* buffer = nullptr;
         EXPECT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
         return buffer;
     }},
    {"ring entry",
     [](KroSessionId session) {
         void* buffers[kCount] = {};
         EXPECT_EQ(kroRingSetup(session, kCount, buffers, 0, false), KRO_SUCCESS);
         return buffers[1];
     }},
    {"snapped",
     [](KroSessionId session) {
         void* buffer = nullptr;
         EXPECT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
         return buffer;
     }},
};

TEST_F(HostileCallers, TwoThreadsThatDisposeOfOneAddressFreeItOnce)
{
    const Watchdog watchdog(kLimit, "disposing of one address from two threads");
    for (const Source& source : kSources) {
        SCOPED_TRACE(source.name);
        for (uint32_t round = 0; round < 200 && !HasFailure(); ++round) {
            void* const buffer = source.make(ids[0]);
            ASSERT_NE(buffer, nullptr);
            auto statuses =
                AtOnce([&] { return kroDisposeBuffer(buffer); }, [&] { return kroDisposeBuffer(buffer); });
            std::ranges::sort(statuses, std::greater{});
            EXPECT_EQ(statuses, (std::array{KRO_SUCCESS, KRO_ERR_UNKNOWN_BUFFER})) << "round " << round;
        }
    }
}

// The freed address is nobody's until a new buffer takes its range. The session is kept past its bound, where
// the new buffer does, so a second dispose of the address that comes first finds nothing, and one that comes
// after frees the new buffer: either way, the two disposals of the address free it once.
TEST_F(HostileCallers, DisposingOfAFreedAddressWhileAnotherIsMadeFreesTheNewOneOnce)
{
    const Watchdog watchdog(kLimit, "disposing of a freed address while another buffer is made");
    // Vacant ranges too small for an image, of somewhat more than one image in all, which count towards the
    // bound: fewer would leave room for fresh memory, and twice as many would raise the peak.
    uint32_t height = 0;
    ASSERT_EQ(kroGetAttribute(ids[0], KRO_ATTR_ROI_HEIGHT, &height), KRO_SUCCESS);
    constexpr uint32_t kSmallHeight = 16;
    ASSERT_EQ(kroSetAttribute2(ids[0], KRO_ATTR_ROI_HEIGHT, kSmallHeight), KRO_SUCCESS);
    std::vector<void*> small(height * 3 / 2 / kSmallHeight);
    for (void*& buffer : small)
        ASSERT_EQ(kroCreateBuffer(ids[0], KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
    for (void* buffer : small)
        ASSERT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute2(ids[0], KRO_ATTR_ROI_HEIGHT, height), KRO_SUCCESS);

    for (uint32_t round = 0; round < 300 && !HasFailure(); ++round) {
        void* freed = nullptr;
        ASSERT_EQ(kroCreateBuffer(ids[0], KRO_MEMORY_HOST, 0, &freed), KRO_SUCCESS);
        ASSERT_EQ(kroDisposeBuffer(freed), KRO_SUCCESS);
        void* made = nullptr;
        const auto [disposed, created] =
            AtOnce([&] { return kroDisposeBuffer(freed); },
                   [&] { return kroCreateBuffer(ids[0], KRO_MEMORY_HOST, 0, &made); });
        ASSERT_EQ(created, KRO_SUCCESS);
        ASSERT_EQ(made, freed) << "round " << round;
        std::array statuses{disposed, kroDisposeBuffer(made)};
        std::ranges::sort(statuses, std::greater{});
        EXPECT_EQ(statuses, (std::array{KRO_SUCCESS, KRO_ERR_UNKNOWN_BUFFER})) << "round " << round;
    }
}

// Closing one camera from two threads at once closes it once: the other close finds nothing open. A session's
// close, which only counts the session out, succeeds while the interface is open, and the camera opens again.
TEST_F(HostileCallers, TwoThreadsThatCloseOneCameraCloseItOnce)
{
    const Watchdog watchdog(kLimit, "closing one camera from two threads");
    for (uint32_t round = 0; round < 100 && !HasFailure(); ++round) {
        KroSessionId session = 0;
        ASSERT_EQ(kroSessionOpen(ids[0], &session), KRO_SUCCESS);
        const bool bySession = round % 2 != 0;
        const auto [interface, other] = AtOnce([&] { return kroClose(ids[0], true); },
                                               [&] { return kroClose(bySession ? session : ids[0], true); });
        std::array statuses{interface, other};
        std::ranges::sort(statuses, std::greater{});
        if (!bySession || other != KRO_SUCCESS) {
            EXPECT_EQ(statuses, (std::array{KRO_SUCCESS, KRO_ERR_INVALID_INTERFACE})) << "round " << round;
        } else {
            EXPECT_EQ(interface, KRO_SUCCESS) << "round " << round;
        }
        EXPECT_EQ(kroClose(ids[0], true), KRO_ERR_INVALID_INTERFACE) << "round " << round;
        ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &ids[0]), KRO_SUCCESS);
    }
}

// Two threads that each open and close the same camera, over and over: an open finds the camera free or in
// the other's use, a session's open and a close do their work or find the camera closed under them, and the
// camera is free afterwards.
TEST_F(HostileCallers, TwoThreadsThatReopenOneCameraLeaveItUsable)
{
    const Watchdog watchdog(kLimit, "opening and closing one camera from two threads");
    ASSERT_EQ(kroClose(ids[0], true), KRO_SUCCESS);
    const auto reopen = [] {
        for (uint32_t round = 0; round < 200; ++round) {
            KroInterfaceId id = 0;
            KroSessionId session = 0;
            const int32_t open = kroInterfaceOpen("boardIndex:0", &id);
            if (open == KRO_ERR_DEVICE_IN_USE)
                continue;
            if (open != KRO_SUCCESS)
                return open;
            for (const int32_t status : {kroSessionOpen(id, &session), kroClose(id, true)}) {
                if (status != KRO_SUCCESS && status != KRO_ERR_INVALID_INTERFACE)
                    return status;
            }
        }
        return KRO_SUCCESS;
    };
    EXPECT_EQ(AtOnce(reopen, reopen), (std::array{KRO_SUCCESS, KRO_SUCCESS}));
    KroSessionId session = 0;
    ASSERT_EQ(kroInterfaceOpen("boardIndex:0", &ids[0]), KRO_SUCCESS);
    ASSERT_EQ(kroSessionOpen(ids[0], &session), KRO_SUCCESS);
    void* buffer = nullptr;
    EXPECT_EQ(kroSnap(session, &buffer), KRO_SUCCESS);
}

// One callback with one user datum, registered twice at once: two waits, each called once for the edge.
TEST_F(HostileCallers, OneCallbackRegisteredTwiceAtOnceIsCalledByEachWait)
{
    const Watchdog watchdog(kLimit, "one callback registered twice");
    static std::atomic<uint32_t> calls = 0;
    calls = 0;
    const KroSignalCallback2 callBack = [](uint32_t, int32_t status, KRO_SIGNAL_TYPE, uint32_t,
                                           void* userData) -> uint32_t {
        if (status == KRO_SUCCESS)
            ++*static_cast<std::atomic<uint32_t>*>(userData);
        return 0;
    };
    const auto registration = [&] {
        return kroSessionWaitSignalAsync2(ids[0], KRO_SIGNAL_ISO_IN, 1, KRO_SIGNAL_STATE_RISING, callBack,
                                          &calls);
    };
    ASSERT_EQ(AtOnce(registration, registration), (std::array{KRO_SUCCESS, KRO_SUCCESS}));
    ASSERT_TRUE(Eventually(
        [&] { return VORABoard::LookupAndAcquire(ids[0])->GetInterruptHandler().GetNumQueuedWaits() == 2; }));
    sim::Camera().SetIsolatedInput(1, true);
    EXPECT_TRUE(Eventually([] { return calls == 2; }));
    EXPECT_EQ(kroClose(ids[0], true), KRO_SUCCESS);
    EXPECT_EQ(calls, 2u);
}

} // namespace
} // namespace zkvora::test
