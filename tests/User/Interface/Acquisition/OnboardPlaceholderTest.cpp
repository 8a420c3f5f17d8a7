// The address that a buffer in onboard memory is given names no memory of the process. Each export that
// would read or write through it crashed; now each refuses it as it refuses null.

#include "RampCamera.h"
#include "User/Buffer/BufferManager.h"

#include <zkvora/host.h>

#include <functional>
#include <optional>

namespace zkvora::test {
namespace {

// Checks that exports handed the address of an onboard buffer refuse it by a status instead of
// touching memory through it. The fixture creates such a buffer, then leaves a triggered ring
// running with one image triggered, so the copies and grabs have an acquisition to work on. The
// tests compare each export's answer for the placeholder with its answer for null, then cover a
// grab and a snap, which reach the address both as the caller's pointer and through the session's
// buffer attributes.
class OnboardPlaceholder : public RampCamera {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RampCamera::SetUp());
        ASSERT_EQ(kroCreateBuffer(session, KRO_MEMORY_ONBOARD, 0, &placeholder), KRO_SUCCESS);
        // Ties the pointer to the constant, since the tests use the two interchangeably: calls are
        // given the pointer, and the buffer attributes are set to the constant.
        ASSERT_EQ(reinterpret_cast<uintptr_t>(placeholder), kOnboardPlaceholder);
        ASSERT_NO_FATAL_FAILURE(StartTriggeredRing(3));
        Trigger();
    }

    /// The asynchronous copy's status, once its work is done.
    Status CopiedWithOccurrence(void* destination) const
    {
        // One occurrence serves both the null call and the placeholder call. That works because
        // each call polls until its own copy has reported before the next request is made.
        constexpr KroOccurrence kDone = 31;
        // The request itself succeeds even for an address that will be refused; the refusal
        // arrives only with the occurrence, so that status is what gets returned.
        EXPECT_EQ(kroSessionCopyAreaWithOccur(session, 0, 0, 0, placement.height, placement.width,
                                              destination, placement.rowPixels, KRO_OVERWRITE_FAIL, &kDone),
                  KRO_SUCCESS);
        Status copied = KRO_ERR_OCCURRENCE_NOT_READY;
        // EXPECT rather than ASSERT, as a fatal assertion can't be used in a function that returns
        // a value. If the polling gives up, the caller gets the not-ready status.
        EXPECT_TRUE(Eventually([&] {
            uint32_t number = 0, index = 0, notReady = 0;
            copied = kroGetOccurData(&kDone, &number, &index, nullptr, &notReady);
            return copied != KRO_ERR_OCCURRENCE_NOT_READY;
        }));
        return copied;
    }

    void* placeholder = nullptr;
};

TEST_F(OnboardPlaceholder, EveryExportThatReadsOrWritesThroughAnAddressRefusesItAsItRefusesNull)
{
    const uint32_t serial = sim::Camera().SerialNumber();
    uint32_t tables[3][256];
    ASSERT_EQ(kroCalculateBayerColorLUT(tables[0], tables[1], tables[2], 8, 1.0, 1.0, 1.0), KRO_SUCCESS);
    // Real memory for the side of a decode that is not being tested, so the address passed in is
    // all that varies between its two calls.
    std::vector<uint8_t> mosaic(64);
    std::vector<uint32_t> colours(64);
    const auto decode = [&](void* destination, const void* source) {
        return kroBayerColorDecode(destination, source, 8, 8, 8, 8, tables[0], tables[1], tables[2],
                                   KRO_BAYER_RGGB, 8, 0);
    };
    uint32_t number = 0;
    uint32_t size = 4;
    const Placement& at = placement;
    // The one parameter is a destination or a source, depending on the export. The lambdas hold
    // the locals above by reference, so the table must not outlive this test.
    const struct {
        const char* name;
        std::function<int32_t(void*)> call;
    } exports[] = {
        {"copy", [&](void* to) { return kroSessionCopyBuffer(session, 0, to, true); }},
        {"copy of an area",
         [&](void* to) { return kroSessionCopyArea(session, 0, 0, 0, at.height, at.width, to, 0, false); }},
        {"copy through a reference",
         [&](void* to) {
             // Passes the address of the lambda's own parameter, so the export gets a valid
             // reference to a null or placeholder pointer.
             return kroSessionCopyAreaFdHelper(session, 0, 0, 0, at.height, at.width, &to, 0, false);
         }},
        {"copy by number",
         [&](void* to) {
             return kroSessionCopyBufferByNumber(session, KRO_BUFFER_LATEST, to, KRO_OVERWRITE_FAIL, nullptr,
                                                 nullptr);
         }},
        {"private copy by number",
         [&](void* to) {
             return zkvorauSessionCopyBufferByNumber(session, KRO_BUFFER_LATEST, to, nullptr, nullptr);
         }},
        {"copy of an area by number",
         [&](void* to) {
             return kroSessionCopyAreaByNumber(session, KRO_BUFFER_LATEST, 0, 0, at.height, at.width, to, 0,
                                               KRO_OVERWRITE_FAIL, nullptr, nullptr);
         }},
        {"copy with an occurrence", [&](void* to) { return CopiedWithOccurrence(to); }},
        {"onboard buffer", [&](void* to) { return zkvorauSessionGetOnboardBuffer(session, 0, &number, to); }},
        {"save", [&](void* from) { return kroSessionSaveBufferEx(session, from, "placeholder.png"); }},
        {"decode into", [&](void* to) { return decode(to, mosaic.data()); }},
        {"decode from", [&](void* from) { return decode(colours.data(), from); }},
        {"register read", [&](void* to) { return kroRead(serial, KRO_CHIP_TRIGGER_MAP, 0, 4, to); }},
        {"register write", [&](void* from) { return kroWrite(serial, KRO_CHIP_TRIGGER_MAP, 0, 4, from); }},
        {"block read", [&](void* to) { return zkvorauReadBlock(serial, KRO_CHIP_TRIGGER_MAP, 0, 4, 1, to); }},
        {"block write",
         [&](void* from) { return zkvorauWriteBlock(serial, KRO_CHIP_TRIGGER_MAP, 0, 4, 1, from); }},
        {"serial write", [&](void* from) { return kroSessionSerialWrite(session, from, &size, 0); }},
        {"serial read", [&](void* to) { return kroSessionSerialRead(session, to, &size, 0); }},
        {"serial read of bytes", [&](void* to) { return kroSessionSerialReadBytes(session, to, &size, 0); }},
        {"connection write", [&](void* from) { return zkvorauSerialConnectionWrite(1, from, &size, 0); }},
        {"connection read", [&](void* to) { return zkvorauSerialConnectionRead(1, to, &size, 0); }},
    };
    for (const auto& [name, call] : exports) {
        SCOPED_TRACE(name);
        // Null sets the expected status, so exports may differ in their error codes without the
        // table listing them.
        const int32_t refused = call(nullptr);
        // Without this, an export that accepted both addresses would pass the comparison below.
        EXPECT_TRUE(IsError(refused));
        EXPECT_EQ(call(placeholder), refused);
    }
}

// A null buffer would be the session's own, so these name the placeholder where a grab would write.
TEST_F(OnboardPlaceholder, AGrabRefusesItAsItsDestination)
{
    const std::pair<const char*, std::function<int32_t(void**)>> grabs[] = {
        {"grab", [&](void** to) { return kroGrab(session, to, false); }},
        {"grab of an area",
         [&](void** to) {
             return kroGrabArea(session, to, false, 0, 0, placement.height, placement.width, 0);
         }},
    };
    for (const auto& [name, grab] : grabs) {
        SCOPED_TRACE(name);
        void* grabbed = placeholder;
        EXPECT_EQ(grab(&grabbed), KRO_ERR_INVALID_ARGUMENT);
        // A refused grab leaves the caller's pointer as it was.
        EXPECT_EQ(grabbed, placeholder);

        // Now the caller passes null, and the grab finds the placeholder as the session's own
        // buffer.
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_GRAB_BUFFER, kOnboardPlaceholder), KRO_SUCCESS);
        // The size matters too: a session replaces a grab buffer that is too small, and the grab
        // would then never meet the placeholder.
        ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_GRAB_BUFFER_SIZE, 1u << 20), KRO_SUCCESS);
        grabbed = nullptr;
        EXPECT_EQ(grab(&grabbed), KRO_ERR_INVALID_ARGUMENT);
        EXPECT_EQ(grabbed, nullptr);
    }
}

// In a list, and so in a snap, the placeholder is an onboard element, which this camera has no memory for.
TEST_F(OnboardPlaceholder, ASnapStillTakesItForOnboardMemory)
{
    // The fixture left its ring acquiring, and a snap starts an acquisition of its own.
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    void* snapped = placeholder;
    // The status differs from the grab's invalid argument: the address is accepted as an onboard
    // element, and the snap fails for lack of that memory.
    EXPECT_EQ(kroSnap(session, &snapped), KRO_ERR_NO_ONBOARD_MEMORY);

    // The same outcome is expected when the snap is given null and takes the placeholder from the
    // session's attribute.
    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SNAP_BUFFER, kOnboardPlaceholder), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute(session, KRO_ATTR_SNAP_BUFFER_SIZE, 1u << 20), KRO_SUCCESS);
    snapped = nullptr;
    EXPECT_EQ(kroSnap(session, &snapped), KRO_ERR_NO_ONBOARD_MEMORY);
}

} // namespace
} // namespace zkvora::test
