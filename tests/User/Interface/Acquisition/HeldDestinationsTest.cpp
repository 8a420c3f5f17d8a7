// Calls of one camera that wait for an image and then write it into a buffer of another camera's, while
// that buffer is freed: by a close of its camera, with its buffers or without, or by a disposal.

#include "RampCamera.h"
#include "User/Board/VORAAcqUnit.h"

#include <zkvora/host.h>

#include <functional>
#include <future>

namespace zkvora::test {
namespace {

/// The first camera copies from a triggered ring; the second owns the destinations and lets go of them.
class HeldDestinations : public RampCamera {
protected:
    HeldDestinations() { options.cameras = 2; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        ASSERT_NO_FATAL_FAILURE(OpenSecondCamera(ownerInterface, owner));
    }

    /// A buffer of the owner's, and how it goes.
    struct Loss {
        const char* name;
        std::function<void*(KroSessionId)> make;
        std::function<void(KroInterfaceId, void*)> lose;
        int32_t copied;     ///< what a call that checks the buffer once it has gone says
        bool stays = false; ///< the buffer is still there afterwards
    };

    static std::vector<Loss> Losses()
    {
        const auto ringBuffer = [](KroSessionId id) {
            void* entry = nullptr;
            EXPECT_EQ(kroRingSetup(id, 1, &entry, 0, false), KRO_SUCCESS);
            return entry;
        };
        const auto created = [](KroSessionId id) {
            void* buffer = nullptr;
            EXPECT_EQ(kroCreateBuffer(id, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
            return buffer;
        };
        const auto close = [](uint32_t freeResources) {
            return [=](KroInterfaceId id, void*) { EXPECT_EQ(kroClose(id, freeResources), KRO_SUCCESS); };
        };
        const auto dispose = [](KroInterfaceId, void* buffer) {
            EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
        };
        // A set-up's buffer goes with its last hold, so one whose list went is still live for the copy that
        // holds it; a buffer that was freed stands for null.
        return {
            {"a ring's buffer, closed", ringBuffer, close(0), KRO_SUCCESS},
            {"a ring's buffer, closed with the rest", ringBuffer, close(1), KRO_ERR_INVALID_ARGUMENT},
            {"a ring's buffer, disposed of", ringBuffer, dispose, KRO_ERR_INVALID_ARGUMENT},
            {"a created buffer, closed", created, close(0), KRO_SUCCESS, true},
            {"a created buffer, closed with the rest", created, close(1), KRO_ERR_INVALID_ARGUMENT},
            {"a created buffer, disposed of", created, dispose, KRO_ERR_INVALID_ARGUMENT},
        };
    }

    /// A call of the first camera's that waits for the next image and writes it into the destination.
    struct Writer {
        const char* name;
        std::function<int32_t(KroSessionId, void*)> write;
        bool checksAfterWait = false; ///< rather than before, holding it through the wait either way
        bool fromRing = true;       ///< copies from a triggered ring; a snap starts an acquisition of its own
        bool replacesFreed = false; ///< takes a freed destination for null, and writes a buffer of its own
    };

    std::vector<Writer> Writers() const
    {
        const Placement where = placement;
        return {
            {"copy", [](KroSessionId id, void* to) { return kroSessionCopyBuffer(id, 0, to, true); }, true},
            {"copy of an area",
             [=](KroSessionId id, void* to) {
                 return kroSessionCopyArea(id, 0, 0, 0, where.height, where.width, to, where.rowPixels, true);
             },
             true},
            {"copy by number",
             [](KroSessionId id, void* to) {
                 return kroSessionCopyBufferByNumber(id, KRO_BUFFER_NEXT, to, KRO_OVERWRITE_FAIL, nullptr,
                                                     nullptr);
             }},
            {"copy of an area by number",
             [=](KroSessionId id, void* to) {
                 return kroSessionCopyAreaByNumber(id, KRO_BUFFER_NEXT, 0, 0, where.height, where.width, to,
                                                   where.rowPixels, KRO_OVERWRITE_FAIL, nullptr, nullptr);
             }},
            {"grab", [](KroSessionId id, void* to) { return kroGrab(id, &to, true); }, false, true, true},
            {"grab of an area",
             [=](KroSessionId id, void* to) {
                 return kroGrabArea(id, &to, true, 0, 0, where.height, where.width, where.rowPixels);
             },
             false, true, true},
            {"snap", [](KroSessionId id, void* to) { return kroSnap(id, &to); }, false, false, true},
        };
    }

    /// A buffer of the owner's that is freed before the first camera is handed it.
    static std::vector<std::pair<const char*, std::function<void*(KroSessionId)>>> FreedBeforehand()
    {
        const auto disposed = [](KroSessionId id) {
            void* buffer = nullptr;
            EXPECT_EQ(kroCreateBuffer(id, KRO_MEMORY_HOST, 0, &buffer), KRO_SUCCESS);
            EXPECT_EQ(kroDisposeBuffer(buffer), KRO_SUCCESS);
            return buffer;
        };
        const auto replacedBySetup = [](KroSessionId id) {
            void* entries[2] = {};
            EXPECT_EQ(kroRingSetup(id, 1, &entries[0], 0, false), KRO_SUCCESS);
            EXPECT_EQ(kroRingSetup(id, 1, &entries[1], 0, false), KRO_SUCCESS);
            return entries[0];
        };
        return {{"a created buffer disposed of", disposed},
                {"a ring's buffer replaced by a set-up", replacedBySetup}};
    }

    KroInterfaceId ownerInterface = 0;
    KroSessionId owner = 0;
};

// Under AddressSanitizer a write into the freed memory ends the test; in a plain build it overwrites what the
// heap gave out since.
TEST_F(HeldDestinations, ACallThatWaitsKeepsItsDestinationUntilItHasWrittenWhoeverFreesIt)
{
    for (const Writer& writer : Writers()) {
        for (const Loss& loss : Losses()) {
            SCOPED_TRACE(std::string(writer.name) + " into " + loss.name);
            ASSERT_NO_FATAL_FAILURE(SetUp());
            if (writer.fromRing)
                ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
            else
                ASSERT_NO_FATAL_FAILURE(UseSoftwareTrigger());
            void* const destination = loss.make(owner);
            ASSERT_NE(destination, nullptr);

            // Two threads of a ring's copy at once, and one snap, which acquires on its own.
            std::vector<std::future<int32_t>> written;
            for (int thread = 0; thread < (writer.fromRing ? 2 : 1); ++thread)
                written.push_back(std::async(std::launch::async, writer.write, session, destination));
            ASSERT_TRUE(AwaitWaits(1 + static_cast<uint32_t>(written.size())));
            loss.lose(ownerInterface, destination);
            Trigger();
            for (std::future<int32_t>& each : written)
                EXPECT_EQ(each.get(), writer.checksAfterWait ? loss.copied : KRO_SUCCESS);
            if (loss.stays) {
                EXPECT_EQ(PixelsOf(destination), Image(0));
            }
        }
    }
}

// A destination that was freed before the call stands for null for a call that waits as for one that does
// not, whoever closes its camera during the wait, which would otherwise take it for the caller's memory. A
// grab replaces it with its own buffer, as it does a null one.
TEST_F(HeldDestinations, ACallThatWaitsRefusesADestinationFreedBeforeItWhoeverClosesItsCamera)
{
    for (const Writer& writer : Writers()) {
        for (const auto& [name, gone] : FreedBeforehand()) {
            for (const uint32_t freeResources : {0U, 1U}) {
                if (!writer.fromRing)
                    continue;
                SCOPED_TRACE(std::string(writer.name) + " into " + name +
                             (freeResources ? ", closed with the rest" : ", closed"));
                ASSERT_NO_FATAL_FAILURE(SetUp());
                ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
                Trigger();
                void* const destination = gone(owner);
                ASSERT_EQ(kroSessionCopyBuffer(session, 0, destination, false), KRO_ERR_INVALID_ARGUMENT);

                std::vector<std::future<int32_t>> written;
                for (int thread = 0; thread < 2; ++thread)
                    written.push_back(std::async(std::launch::async, writer.write, session, destination));
                // Those that refuse at once never wait; the others are waiting before the close.
                ASSERT_TRUE(Eventually([&] {
                    const auto waiting = std::ranges::count_if(written, [](const std::future<int32_t>& each) {
                        return each.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
                    });
                    return VORABoard::LookupAndAcquire(session)->GetInterruptHandler().GetNumQueuedWaits() ==
                           1 + static_cast<uint32_t>(waiting);
                }));
                EXPECT_EQ(kroClose(ownerInterface, freeResources), KRO_SUCCESS);
                Trigger();
                for (std::future<int32_t>& each : written)
                    EXPECT_EQ(each.get(), writer.replacesFreed ? KRO_SUCCESS : KRO_ERR_INVALID_ARGUMENT);
            }
        }
    }
}

// The request's worker needs the copying camera's board, which the test holds, before it can take a hold of
// its own.
TEST_F(HeldDestinations, AnAsynchronousCopyKeepsItsDestinationFromItsRequestOn)
{
    constexpr KroOccurrence kDone = 21;
    for (const Loss& loss : Losses()) {
        SCOPED_TRACE(loss.name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
        Trigger();
        void* const destination = loss.make(owner);
        ASSERT_NE(destination, nullptr);
        {
            const BoardRef busy = VORABoard::LookupAndAcquire(session);
            ASSERT_EQ(kroSessionCopyAreaWithOccur(session, 0, 0, 0, placement.height, placement.width,
                                                  destination, placement.rowPixels, KRO_OVERWRITE_FAIL,
                                                  &kDone),
                      KRO_SUCCESS);
            loss.lose(ownerInterface, destination);
        }
        Status copied = KRO_ERR_OCCURRENCE_NOT_READY;
        ASSERT_TRUE(Eventually([&] {
            uint32_t number = 0, index = 0, notReady = 0;
            copied = kroGetOccurData(&kDone, &number, &index, nullptr, &notReady);
            return copied != KRO_ERR_OCCURRENCE_NOT_READY;
        }));
        EXPECT_EQ(copied, loss.copied);
        if (loss.stays) {
            EXPECT_EQ(PixelsOf(destination), Image(0));
        }
    }
}

TEST_F(HeldDestinations, AnAsynchronousCopyRefusesADestinationFreedBeforeItsRequestWhoeverClosesItsCamera)
{
    constexpr KroOccurrence kDone = 22;
    for (const auto& [name, gone] : FreedBeforehand()) {
        SCOPED_TRACE(name);
        ASSERT_NO_FATAL_FAILURE(SetUp());
        ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
        Trigger();
        void* const destination = gone(owner);
        {
            const BoardRef busy = VORABoard::LookupAndAcquire(session);
            ASSERT_EQ(kroSessionCopyAreaWithOccur(session, 0, 0, 0, placement.height, placement.width,
                                                  destination, placement.rowPixels, KRO_OVERWRITE_FAIL,
                                                  &kDone),
                      KRO_SUCCESS);
            EXPECT_EQ(kroClose(ownerInterface, true), KRO_SUCCESS);
        }
        Status copied = KRO_ERR_OCCURRENCE_NOT_READY;
        ASSERT_TRUE(Eventually([&] {
            uint32_t number = 0, index = 0, notReady = 0;
            copied = kroGetOccurData(&kDone, &number, &index, nullptr, &notReady);
            return copied != KRO_ERR_OCCURRENCE_NOT_READY;
        }));
        EXPECT_EQ(copied, KRO_ERR_INVALID_ARGUMENT);
    }
}

// The hardware keeps the holding buffer that its configuration was given, and the release of the hardware
// frees only a buffer that the unit allocated itself, whatever the attribute names by then.
TEST_F(HeldDestinations, AHoldingBufferSetOnAConfiguredUnitTakesEffectAtItsNextConfiguration)
{
    const auto state = [&] { return VORABoard::LookupAndAcquire(session).GetAcqUnit().GetExecutionState(); };
    void* mine = nullptr;
    ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_HOST, 0, &mine), KRO_SUCCESS);
    const auto holding = reinterpret_cast<uintptr_t>(mine);
    KroBufferListId list = 0;
    ASSERT_EQ(kroCreateBufList(3, &list), KRO_SUCCESS);
    ASSERT_EQ(kroRingSetup_dotNET(session, 3, Buffers(3).data(), 0, true, list), KRO_SUCCESS);
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, holding), KRO_ERR_ACQUIRING);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    EXPECT_EQ(state(), ExecutionState::AcquisitionConfigured);

    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, holding), KRO_SUCCESS);
    EXPECT_EQ(state(), ExecutionState::Initialized);
    uintptr_t named = 0;
    EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, &named), KRO_SUCCESS);
    EXPECT_EQ(named, holding);

    ASSERT_EQ(kroSessionConfigure(session, list), KRO_SUCCESS);
    ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    EXPECT_EQ(kroDisposeBuffer(mine), KRO_SUCCESS);
}

} // namespace
} // namespace zkvora::test
