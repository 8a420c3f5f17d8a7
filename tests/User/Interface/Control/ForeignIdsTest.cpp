// Ids that name no open session: none, one that was closed, and one of another kind. While another camera is
// open, and the same camera is open again, none of them reaches a session, a list or a wait.

#include "support/Eventually.h"
#include "support/OpenCamera.h"

#include <zkvora/host.h>

#include <functional>
#include <string>

namespace zkvora::test {
namespace {

// Keeps ids of every kind side by side: a closed interface and session, their reopened successors,
// a second open camera and a list in use. A call that confuses them has something real to hit.
class ForeignIds : public OpenCamera {
protected:
    // Has to happen before the base class's SetUp, which brings up the cameras; the second one is
    // opened by its index below.
    ForeignIds() { options.cameras = 2; }

    void SetUp() override
    {
        // A fatal failure inside a called function returns from that function only, so this macro
        // is needed to stop the set-up here as well.
        ASSERT_NO_FATAL_FAILURE(OpenCamera::SetUp());
        // Saved before closing, because Open puts new ids into interfaceId and session.
        closedInterface = interfaceId;
        closedSession = session;
        ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(Open());
        ASSERT_EQ(kroInterfaceOpen("boardIndex:1", &otherCamera), KRO_SUCCESS);
        ASSERT_EQ(kroCreateBufList(2, &list), KRO_SUCCESS);
        // Ties the list to the session and fills ring with the buffers' addresses, which the list
        // test later compares with element 0.
        ASSERT_EQ(kroRingSetup_dotNET(session, 2, ring, 0, false, list), KRO_SUCCESS);
    }

    KroInterfaceId closedInterface = 0;
    KroSessionId closedSession = 0;
    KroInterfaceId otherCamera = 0;
    KroBufferListId list = 0;
    void* ring[2] = {};
};

using Call = std::pair<const char*, std::function<int32_t(uint32_t)>>;
using NamedId = std::pair<const char*, uint32_t>;

// Tries every call with every id, so 20 calls and 4 ids make 80 checks. Taking the arrays by
// reference lets the compiler deduce their sizes, and the tables need no counts.
template <size_t Calls, size_t Ids>
void ExpectEachRefused(const Call (&calls)[Calls], const NamedId (&ids)[Ids], int32_t refusal)
{
    for (const auto& [name, id] : ids) {
        for (const auto& [call, make] : calls) {
            SCOPED_TRACE(std::string(call) + " with " + name);
            EXPECT_EQ(make(id), refusal);
        }
    }
}

/// The status of queued work, once it is over.
int32_t FinishedWork(const KroOccurrence& occurrence)
{
    // Stands for work that is still pending, and is replaced by whatever the latest poll returns.
    int32_t status = KRO_ERR_OCCURRENCE_NOT_READY;
    uint32_t number = 0;
    uint32_t index = 0;
    uint32_t notReady = 0;
    // Polls until the work is no longer reported as pending. If that never happens the expectation
    // fails, but the last status is still returned to the caller.
    EXPECT_TRUE(Eventually([&] {
        status = kroGetOccurData(&occurrence, &number, &index, nullptr, &notReady);
        return notReady == 0;
    }));
    return status;
}

TEST_F(ForeignIds, NoSessionCallReachesASessionThroughAnIdThatNamesNone)
{
    uint8_t memory[64] = {};
    void* buffer = nullptr;
    uint32_t word = 0;
    const KroOccurrence occurrence = 3;
    const Call calls[] = {
        {"snap", [&](uint32_t id) { return kroSnap(id, &buffer); }},
        {"grab setup", [&](uint32_t id) { return kroGrabSetup(id, true); }},
        {"grab", [&](uint32_t id) { return kroGrab(id, &buffer, false); }},
        {"ring set-up", [&](uint32_t id) { return kroRingSetup(id, 2, ring, 0, false); }},
        {"configure", [&](uint32_t id) { return kroSessionConfigure(id, list); }},
        {"start", [&](uint32_t id) { return kroSessionStartAcquisition(id); }},
        {"acquire", [&](uint32_t id) { return kroSessionAcquire(id, true, nullptr); }},
        {"stop", [&](uint32_t id) { return kroSessionStopAcquisition(id); }},
        {"abort", [&](uint32_t id) { return kroSessionAbort(id, &word); }},
        {"get", [&](uint32_t id) { return kroGetAttribute(id, KRO_ATTR_ROI_WIDTH, &word); }},
        {"set", [&](uint32_t id) { return kroSetAttribute2(id, KRO_ATTR_ROI_WIDTH, 64); }},
        {"copy", [&](uint32_t id) { return kroSessionCopyBuffer(id, 0, memory, false); }},
        {"examine", [&](uint32_t id) { return kroSessionExamineBuffer(id, 0, &word, &buffer); }},
        {"wait",
         [&](uint32_t id) {
             // With a session behind the id this would end in a wait's own outcome; the refusal
             // expected here shows that no wait took place.
             return kroSessionWaitSignal2(id, KRO_SIGNAL_EXTERNAL, 0, KRO_SIGNAL_STATE_RISING, 10);
         }},
        {"wait with an occurrence",
         [&](uint32_t id) {
             return kroSessionWaitSignalWithOccur2(id, KRO_SIGNAL_ISO_IN, 0, KRO_SIGNAL_STATE_RISING, 10,
                                                   false, true, &occurrence);
         }},
        {"copy with an occurrence",
         [&](uint32_t id) {
             // The id may be refused at once, by a negative return, or only when the queued copy
             // runs, through the occurrence. Both ways end in one status. Waiting for the work
             // also keeps memory valid for as long as the copy could use it.
             const int32_t queued = kroSessionCopyAreaWithOccur(id, 0, 0, 0, 1, 1, memory, 1, 0, &occurrence);
             return queued < 0 ? queued : FinishedWork(occurrence);
         }},
        {"trigger clear", [&](uint32_t id) { return kroSessionTriggerClear(id); }},
        {"serial flush", [&](uint32_t id) { return kroSessionSerialFlush(id); }},
        {"camera file", [&](uint32_t id) { return kroInterfaceReset(id); }},
        {"close", [&](uint32_t id) { return kroClose(id, true); }},
    };
    // The list is a live id of the wrong kind, so being in use is not enough: an id must also name
    // an interface or session.
    const NamedId ids[] = {
        {"no id", 0},
        {"a closed interface", closedInterface},
        {"a closed session", closedSession},
        {"a list", list},
    };
    ExpectEachRefused(calls, ids, KRO_ERR_INVALID_INTERFACE);
    uint32_t state = 0;
    // Stop, abort and close were among the refused calls. Both open ids must still answer, which
    // shows that none of those calls landed on them instead.
    for (const KroSessionId open : {session, otherCamera}) {
        EXPECT_EQ(zkvorauGetExecutionState(open, &state), KRO_SUCCESS);
        EXPECT_EQ(kroGetAttribute(open, KRO_ATTR_ROI_WIDTH, &word), KRO_SUCCESS);
    }
}

TEST_F(ForeignIds, NoListCallReachesAListThroughAnIdThatNamesNone)
{
    uint32_t word = 0;
    // Configure gets a valid session here, so that only the list id can be the reason for the
    // refusal.
    const Call calls[] = {
        {"set an element", [](uint32_t id) { return kroSetBufferElement(id, 0, KRO_ITEM_USER_WORD, 1); }},
        {"get an element",
         [&](uint32_t id) { return kroGetBufferElement(id, 0, KRO_ITEM_USER_WORD, &word); }},
        {"configure", [&](uint32_t id) { return kroSessionConfigure(session, id); }},
        {"dispose", [](uint32_t id) { return kroDisposeBufList(id, true); }},
    };
    // The session and the interface are both open, so they are refused for their kind alone, and
    // with the list's status instead of the interface's.
    const NamedId ids[] = {
        {"no id", 0},
        {"a session", session},
        {"an interface", interfaceId},
        {"a closed session", closedSession},
    };
    ExpectEachRefused(calls, ids, KRO_ERR_INVALID_BUFFER_LIST);
    void* address = nullptr;
    // The list has outlived the refused dispose calls and still points at the ring's first buffer.
    EXPECT_EQ(kroGetBufferElement(list, 0, KRO_ITEM_ADDRESS, &address), KRO_SUCCESS);
    EXPECT_EQ(address, ring[0]);
}

} // namespace
} // namespace zkvora::test
