// What a grab or snap hands back when the session's own buffer that it acquired or copied into goes while it
// waits: replaced by a larger one for another call of the session's, or disposed of.

#include "RampCamera.h"
#include "User/Buffer/BufferManager.h"

#include <zkvora/host.h>

#include <functional>
#include <future>

namespace zkvora::test {
namespace {

class HandedBack : public RampCamera {
protected:
    /// The session's standing buffer that the attribute names, taken while the call waits, with its board
    /// parked.
    void* Standing(uint32_t attribute) const
    {
        uintptr_t address = 0;
        EXPECT_EQ(kroGetAttribute(session, attribute, &address), KRO_SUCCESS);
        return reinterpret_cast<void*>(address);
    }

    /// What the call handed back is a live buffer of the driver's, or nothing.
    static void ExpectLiveOrNone(int32_t result, void* handedBack)
    {
        if (result == KRO_SUCCESS) {
            EXPECT_EQ(BufferManager::Instance()->StateOf(reinterpret_cast<uintptr_t>(handedBack)),
                      BufferManager::State::Live);
        } else {
            EXPECT_EQ(handedBack, nullptr);
        }
    }
};

// Under either sanitizer the old grab wrote into memory that its own hold kept, so nothing saw the freed
// address that it handed back; a buffer that the session made next could take it.
TEST_F(HandedBack, AGrabWhoseBufferGoesDuringItsWaitFailsAndHandsBackNothing)
{
    const std::pair<const char*, std::function<void()>> losses[] = {
        {"a grab of an area with a longer row",
         [&] {
             void* other = nullptr;
             EXPECT_EQ(kroGrabArea(session, &other, false, 0, 0, placement.height, placement.width,
                                   placement.rowPixels * 2),
                       KRO_SUCCESS);
             EXPECT_NE(other, nullptr);
         }},
        {"a disposal", [&] { EXPECT_EQ(kroDisposeBuffer(Standing(KRO_ATTR_GRAB_BUFFER)), KRO_SUCCESS); }},
    };
    const std::pair<const char*, std::function<int32_t(void**)>> grabs[] = {
        {"grab", [&](void** to) { return kroGrab(session, to, true); }},
        {"grab of an area",
         [&](void** to) {
             return kroGrabArea(session, to, true, 0, 0, placement.height, placement.width,
                                placement.rowPixels);
         }},
    };
    for (const auto& [grabName, grab] : grabs) {
        for (const auto& [lossName, lose] : losses) {
            SCOPED_TRACE(std::string(grabName) + ", its buffer lost to " + lossName);
            ASSERT_NO_FATAL_FAILURE(SetUp());
            ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
            Trigger();
            void* grabbed = nullptr;
            auto waiting = std::async(std::launch::async, grab, &grabbed);
            ASSERT_TRUE(AwaitWaits(2));
            lose();
            Trigger();
            const int32_t result = waiting.get();
            EXPECT_EQ(result, KRO_ERR_BUFFER_NOT_AVAILABLE);
            ExpectLiveOrNone(result, grabbed);
        }
    }
}

TEST_F(HandedBack, ASnapWhoseBufferIsDisposedOfDuringItsWaitFailsAndHandsBackNothing)
{
    const std::pair<const char*, std::function<int32_t(void**)>> snaps[] = {
        {"snap", [&](void** to) { return kroSnap(session, to); }},
        {"snap of an area",
         [&](void** to) {
             return kroSnapArea(session, to, placement.top, placement.left, placement.height, placement.width,
                                placement.rowPixels);
         }},
    };
    for (const auto& [name, snap] : snaps) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(UseSoftwareTrigger());
        void* snapped = nullptr;
        auto waiting = std::async(std::launch::async, snap, &snapped);
        ASSERT_TRUE(AwaitWaits(2));
        EXPECT_EQ(kroDisposeBuffer(Standing(KRO_ATTR_SNAP_BUFFER)), KRO_SUCCESS);
        Trigger();
        const int32_t result = waiting.get();
        EXPECT_EQ(result, KRO_ERR_BUFFER_NOT_AVAILABLE);
        ExpectLiveOrNone(result, snapped);
    }
}

} // namespace
} // namespace zkvora::test
