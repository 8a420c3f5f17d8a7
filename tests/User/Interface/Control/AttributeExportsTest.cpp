/*
 * Tests the exported calls that list, describe, read and set the attributes of a session, and
 * those that write them to a file and read them back. AttributeExports supplies typed reads and
 * the list of keys; RealAttributes adds a check that tries numbers that are not finite through
 * four setters and looks for side effects. Many tests move the unit between states, because the
 * state decides which attributes exist, which can be set and whether a file may be read. Calls
 * that are wrong in several ways at once are used to fix the order of the checks. The last test
 * loads user lookup tables into a unit that is given one by hand.
 */
#include "User/Board/AcqUnit/UserLUT.h"
#include "User/CameraFile/Description/InterfaceInfo.h"
#include "support/Allocations.h"
#include "support/BoardDouble.h"
#include "support/OpenCamera.h"
#include "support/Paths.h"

#include <zkvora/host.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace zkvora::test {
namespace {

constexpr uint32_t kNoSuchAttribute = 1;
constexpr uint32_t kClosedId = 0x87654321;

class AttributeExports : public OpenCamera {
protected:
    // Learns the count from a call without a buffer and then fetches that many keys. The list
    // depends on the state of the unit, so it has to be fetched again after a change of state.
    std::vector<KroAttributeKey> Keys() const
    {
        uint32_t count = 0;
        EXPECT_EQ(zkvorauGetAttributeKeys(session, nullptr, &count), KRO_SUCCESS);
        std::vector<KroAttributeKey> keys(count);
        EXPECT_EQ(zkvorauGetAttributeKeys(session, keys.data(), &count), KRO_SUCCESS);
        EXPECT_EQ(count, keys.size());
        return keys;
    }

    // The call writes through an untyped pointer, so T must be at least as large as the
    // attribute's value; nothing here checks that.
    template <class T>
    T GetAs(uint32_t attribute) const
    {
        T value{};
        EXPECT_EQ(kroGetAttribute(session, attribute, &value), KRO_SUCCESS);
        return value;
    }
};

TEST_F(AttributeExports, EachCallingFormTakesItsValueByType)
{
    // kroSetAttribute2 is handed the value itself, in the type of the attribute: 1234u, 8.0 or
    // "end". The type of the literal therefore matters, and an integer will not do for a real
    // attribute.
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_YOFF_BUFFER, 1234u), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_YOFF_BUFFER), 1234u);
    // The interface id serves as well as the session id: what is set through the one is read
    // through the other.
    EXPECT_EQ(kroSetAttribute(interfaceId, KRO_ATTR_YOFF_BUFFER, 77), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_YOFF_BUFFER), 77u);

    const double exposure = 4.0;
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 8.0), KRO_SUCCESS);
    EXPECT_NEAR(GetAs<double>(KRO_ATTR_SENSOR_EXPOSURE), 8.0, 0.1);
    // kroSetAttribute has a parameter as wide as a pointer. An integer travels in it directly, a
    // double by its address.
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_EXPOSURE, reinterpret_cast<uintptr_t>(&exposure)),
              KRO_SUCCESS);
    EXPECT_NEAR(GetAs<double>(KRO_ATTR_SENSOR_EXPOSURE), exposure, 0.1);

    OverrideAttribute<String>(VORABoard::LookupAndAcquire(session).GetAcqUnit(), KRO_ATTR_SERIAL_TERM_STRING,
                              "");
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_SERIAL_TERM_STRING, "end"), KRO_SUCCESS);
    // Four characters are exactly enough for "end" and its terminator.
    EXPECT_STREQ((GetAs<std::array<char, 4>>(KRO_ATTR_SERIAL_TERM_STRING).data()), "end");

    const Rect region = Rect::Of({.left = 16, .top = 8, .width = 64, .height = 32});
    EXPECT_EQ(kroSetAttributeFromVoidPtr(session, KRO_ATTR_USER_RECT_INTERNAL, &region), KRO_SUCCESS);
    EXPECT_EQ(GetAs<Rect>(KRO_ATTR_USER_RECT_INTERNAL), region);
}

TEST_F(AttributeExports, AnAddressIsPassedAsItselfOnEveryBuild)
{
    // The address of a live object fills the whole width of a pointer, so a form that cut it to 32
    // bits on a 64-bit build would lose its upper half. The second value is 8 higher to show that
    // the second setter really wrote.
    const auto address = reinterpret_cast<uintptr_t>(this);
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, address), KRO_SUCCESS);
    EXPECT_EQ(GetAs<uintptr_t>(KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR), address);
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR, address + 8), KRO_SUCCESS);
    EXPECT_EQ(GetAs<uintptr_t>(KRO_ATTR_ONBOARD_HOLDING_BUFFER_PTR), address + 8);
}

TEST_F(AttributeExports, TheHostFormsPassABoolAsOneByte)
{
    using Bytes = std::array<uint8_t, 4>;
    // The nines surround the one byte that counts. Read as a 32-bit word this would be nonzero and
    // switch the LED on, and a getter that wrote four bytes would wipe out the nines checked
    // below.
    Bytes bytes = {0, 9, 9, 9};
    EXPECT_EQ(kroSetAttribute_FD(session, KRO_ATTR_LED_PASS, bytes.data()), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_LED_PASS), 0u);
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_LED_PASS, 1), KRO_SUCCESS);
    EXPECT_EQ(kroGetAttribute_FD(session, KRO_ATTR_LED_PASS, bytes.data()), KRO_SUCCESS);
    EXPECT_EQ(bytes, (Bytes{1, 9, 9, 9}));
    EXPECT_EQ(kroSetAttribute_FD(session, KRO_ATTR_LED_PASS, nullptr), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroGetAttribute_FD(session, KRO_ATTR_LED_PASS, nullptr), KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(AttributeExports, ChecksComeInTheirOrder)
{
    uint32_t word = 0;
    const char* name = nullptr;
    EXPECT_EQ(kroGetAttribute(kClosedId, KRO_ATTR_LUT, nullptr), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroGetAttribute(kClosedId, KRO_ATTR_LUT, &word), KRO_ERR_INVALID_INTERFACE);
    // On an open session the attribute is looked up before the value pointer is judged, so an
    // unknown attribute wins over a null pointer. With a closed id, as in the first call, the null
    // pointer wins.
    EXPECT_EQ(kroGetAttribute(session, kNoSuchAttribute, nullptr), KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_LUT, nullptr), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(kroSetAttribute2(kClosedId, KRO_ATTR_LUT, 0u), KRO_ERR_INVALID_INTERFACE);
    // The exposure is a double and is passed by address, so this 0 is a null pointer and not an
    // exposure of zero.
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_SENSOR_EXPOSURE, 0), KRO_ERR_INVALID_ARGUMENT);
    // The call for names reports a closed id with another code than the getters and setters do.
    EXPECT_EQ(zkvorauGetAttributeName(kClosedId, KRO_ATTR_LUT, &name), KRO_ERR_INVALID_HANDLE);
    EXPECT_EQ(zkvorauGetAttributeName(session, kNoSuchAttribute, &name), KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(zkvorauGetAttributeName(session, KRO_ATTR_LUT, &name), KRO_SUCCESS);
    EXPECT_STREQ(name, "KRO_ATTR_LUT");
    EXPECT_EQ(zkvorauGetAttributeDisplayName(session, KRO_ATTR_LUT, &name), KRO_SUCCESS);
    EXPECT_STREQ(name, "Lookup Table Type");
}

// Apart from the width of a truth value, the host forms are the plain ones, refusals and their order
// included.
TEST_F(AttributeExports, TheHostFormsRefuseWhatThePlainFormsRefuse)
{
    uint32_t word = 0;
    // A row gives one faulty call and the refusal expected of it. Plain and host form are held to
    // the same code, and no row may succeed.
    const struct {
        uint32_t id;
        uint32_t attribute;
        void* value;
        int32_t refusal;
    } cases[] = {
        {kClosedId, KRO_ATTR_LED_PASS, nullptr, KRO_ERR_INVALID_ARGUMENT},
        {kClosedId, KRO_ATTR_LUT, &word, KRO_ERR_INVALID_INTERFACE},
        {session, kNoSuchAttribute, nullptr, KRO_ERR_UNKNOWN_ATTRIBUTE},
        {session, kNoSuchAttribute, &word, KRO_ERR_UNKNOWN_ATTRIBUTE},
        {session, KRO_ATTR_LUT, nullptr, KRO_ERR_INVALID_ARGUMENT},
        {session, KRO_ATTR_LED_PASS, nullptr, KRO_ERR_INVALID_ARGUMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.id << " " << c.attribute << " " << c.value);
        EXPECT_EQ(kroGetAttribute(c.id, c.attribute, c.value), c.refusal);
        EXPECT_EQ(kroGetAttribute_FD(c.id, c.attribute, c.value), c.refusal);
        if (c.value == nullptr && c.id == kClosedId)
            continue; // only the getters look at the value before the id
        EXPECT_EQ(kroSetAttributeFromVoidPtr(c.id, c.attribute, c.value), c.refusal);
        EXPECT_EQ(kroSetAttribute_FD(c.id, c.attribute, c.value), c.refusal);
    }
}

TEST_F(AttributeExports, AStoredNumberIsReadWithoutAllocating)
{
    // Taken before the reads and compared after both, so an allocation in either of them fails the
    // test.
    const uint64_t before = AllocationCount();
    Get(KRO_ATTR_YOFF_BUFFER);
    Get(KRO_ATTR_GETSERIAL);
    EXPECT_EQ(AllocationCount(), before);
}

TEST_F(AttributeExports, EveryAttributeWritesOnlyItsOwnSizeAndTakesItsValueBack)
{
    constexpr uint8_t kGuard = 0xA5;
    // The bytes that a value of each type takes up. at() throws for a type that is missing here,
    // so a new type needs an entry; strings are measured by their length instead.
    const std::map<uint32_t, size_t> sizes = {{KRO_TYPE_UINT32, 4},     {KRO_TYPE_DOUBLE, 8},
                                              {KRO_TYPE_64_WORDS, 256}, {KRO_TYPE_RECTANGLE, 24},
                                              {KRO_TYPE_32_WORDS, 128}, {KRO_TYPE_UINT64, 8}};
    std::vector<void*> ring(3);
    for (const bool running : {false, true}) {
        if (running) {
            // With stepped pacing the test decides when the camera moves on, so the second round
            // reads its attributes at a chosen point of a running acquisition.
            sim::Camera().SetPacing(sim::Pacing::Stepped);
            ASSERT_EQ(kroRingSetup(session, 3, ring.data(), 0, true), KRO_SUCCESS);
            sim::Camera().Step();
        }
        for (const KroAttributeKey& key : Keys()) {
            const char* name = nullptr;
            ASSERT_EQ(zkvorauGetAttributeName(session, key.id, &name), KRO_SUCCESS);
            // Larger than the biggest entry of the table, 256, so that an attribute that writes
            // too much hits guard bytes and not foreign memory.
            std::vector<uint8_t> value(600, kGuard);
            // Some attributes cannot be read in the present state, and these are passed over.
            if (kroGetAttribute(session, key.id, value.data()) != KRO_SUCCESS)
                continue;
            const size_t size = key.type == KRO_TYPE_STRING
                                    ? std::strlen(reinterpret_cast<char*>(value.data())) + 1
                                    : sizes.at(key.type);
            // Looks at the first byte behind the value: for a 32-bit number that is value[4],
            // which must still be 0xA5.
            EXPECT_EQ(value[size], kGuard) << name;
            // A refusal is a fair answer, since many attributes cannot be set or not just now. An
            // internal error is not.
            EXPECT_NE(kroSetAttributeFromVoidPtr(session, key.id, value.data()), KRO_ERR_INTERNAL) << name;
        }
    }
    // The acquisition has outlasted having its values written back, so none of those calls stopped
    // it.
    EXPECT_EQ(Get(KRO_ATTR_ACQ_IN_PROGRESS), 1u);
}

// The board's attributes are the board's in every state of the unit, so a unit stepped down to Created reads
// and sets them as any other does, and refuses what any other refuses, in the same order.
TEST_F(AttributeExports, AUnitSteppedDownToCreatedServesEveryAttributeOfTheBoard)
{
    using Value = std::vector<uint8_t>;
    const auto read = [&](uint32_t attribute, Value& value) {
        // Refilling the buffer before a read makes the comparison of whole buffers below cover the
        // bytes behind the value as well.
        value.assign(600, 0xA5);
        return kroGetAttribute(session, attribute, value.data());
    };
    std::map<uint32_t, std::pair<int32_t, Value>> before;
    // The codes are kept along with the bytes, so an attribute that could not be read before must
    // fail in the same way in Created.
    for (const KroAttributeKey& key : Keys())
        before[key.id].first = read(key.id, before[key.id].second);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    const std::vector<KroAttributeKey> ofBoard = Keys();
    // Without a lower limit an empty list would let the loop below pass without testing anything.
    ASSERT_GT(ofBoard.size(), 30u);
    for (const KroAttributeKey& key : ofBoard) {
        const char* name = nullptr;
        ASSERT_EQ(zkvorauGetAttributeName(session, key.id, &name), KRO_SUCCESS);
        SCOPED_TRACE(name);
        Value value;
        // at() throws if Created lists an attribute that was not listed before the step down.
        EXPECT_EQ(read(key.id, value), before.at(key.id).first);
        EXPECT_EQ(value, before.at(key.id).second);
        EXPECT_EQ(kroGetAttribute(session, key.id, nullptr), KRO_ERR_INVALID_ARGUMENT);
    }
    // Starts at 7, so the 0 read below must have been written by the call.
    uint8_t color = 7;
    EXPECT_EQ(kroGetAttribute_FD(session, KRO_ATTR_COLOR, &color), KRO_SUCCESS);
    EXPECT_EQ(color, 0);
    EXPECT_EQ(kroSetAttribute2(session, KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE, 1u), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_PRESERVE_TRIG_DRIVE_IO_STATE), 1u);
    EXPECT_EQ(kroSetAttribute(session, KRO_ATTR_INTERFACE_TYPE, 5), KRO_ERR_ATTRIBUTE_NOT_SETTABLE);
    // The width of the region is not one of the board's attributes, so in Created it is unknown.
    // That is reported even though the pointer is null too.
    EXPECT_EQ(kroGetAttribute(session, KRO_ATTR_ROI_WIDTH, nullptr), KRO_ERR_UNKNOWN_ATTRIBUTE);
    uint32_t state = 0;
    EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
    // Reading and setting the board's attributes has not moved the unit out of Created.
    EXPECT_EQ(state, KRO_STATE_CREATED);
}

TEST_F(AttributeExports, KeyListsRespectTheirRoom)
{
    uint32_t total = 0;
    uint32_t ordinary = 0;
    ASSERT_EQ(zkvorauGetAvailableAttributeKeyCount(session, KRO_ACCESS_ALL, &total), KRO_SUCCESS);
    ASSERT_EQ(zkvorauGetAvailableAttributeKeyCount(session, KRO_ACCESS_ORDINARY, &ordinary), KRO_SUCCESS);
    EXPECT_LT(ordinary, total);
    // No room, too little room and one place too many. The count goes in as the room and comes
    // back as the number of ids written, which is the smaller of room and total.
    for (const uint32_t room : {0u, 3u, total + 1}) {
        // The extra element stays 0 unless the call writes past the room it was told of.
        std::vector<uint32_t> ids(room + 1);
        uint32_t count = room;
        EXPECT_EQ(zkvorauGetAvailableAttributeKeys(session, KRO_ACCESS_ALL, ids.data(), &count), KRO_SUCCESS);
        ASSERT_EQ(count, std::min(room, total));
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.begin() + count));
        EXPECT_EQ(ids[count], 0u);
    }

    KroAttributeKey keys[2] = {};
    uint32_t count = 1;
    EXPECT_EQ(zkvorauGetAttributeKeys(session, keys, &count), KRO_SUCCESS);
    // This call differs from the one above: it fills the single place it was given but reports how
    // many keys there are altogether.
    EXPECT_EQ(count, Keys().size());
    EXPECT_EQ(keys[0].id, KRO_ATTR_INTERFACE_TYPE);
    EXPECT_EQ(keys[1].id, 0u);
    uint32_t type = 0;
    EXPECT_EQ(zkvorauGetAttributeType(session, KRO_ATTR_LED_PASS, &type), KRO_SUCCESS);
    EXPECT_EQ(type, KRO_TYPE_BOOL);
}

TEST_F(AttributeExports, AFileRestoresTheValuesOnAFreshSessionThatThenAcquires)
{
    const char* const path = "/c/attributes.txt";
    WriteTextFile(path, "");
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 6.0), KRO_SUCCESS);
    // The arguments are top, left, height and width, as the reads further down show: left is 16
    // and width 64.
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);
    ASSERT_EQ(zkvorauWriteAttributes(session, path), KRO_SUCCESS);
    EXPECT_EQ(zkvorauWriteAttributes(session, "/c/no/such/directory"), KRO_ERR_FILE_WRITE);
    // On Linux this device can be opened but fails writes for want of space, so an error while
    // writing is reported like a path that cannot be opened.
    EXPECT_EQ(zkvorauWriteAttributes(session, "/dev/full"), KRO_ERR_FILE_WRITE);
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);

    Open();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    // A file of attributes can be read in Preinitialized but not in Initialized, hence the step
    // down that follows.
    EXPECT_EQ(zkvorauReadAttributes(session, path), KRO_ERR_NOT_PREINITIALIZED);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    EXPECT_EQ(zkvorauReadAttributes(session, "/c/missing"), KRO_ERR_FILE_READ);
    EXPECT_EQ(zkvorauReadAttributes(session, nullptr), KRO_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(zkvorauReadAttributes(session, path), KRO_SUCCESS);
    EXPECT_NEAR(GetAs<double>(KRO_ATTR_SENSOR_EXPOSURE), 6.0, 0.1);
    EXPECT_EQ(Get(KRO_ATTR_ROI_LEFT), 16u);
    EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), 64u);

    void* image = nullptr;
    ASSERT_EQ(kroSnap(session, &image), KRO_SUCCESS);
    // The first pixel is that of column 16 and row 8 of frame 0, so the restored region has
    // reached the camera and not just the attributes.
    EXPECT_EQ(*static_cast<uint8_t*>(image), sim::RampPixel(16, 8, 0));
}

// An attribute file is no camera file: like its reading, its writing takes any path that the system takes.
TEST_F(AttributeExports, AFileMayLieAtAPathLongerThanACameraFileMay)
{
    std::string directory = "/c";
    // Three levels of 201 characters after "/c" make 605, and the file name brings the path to
    // 620. Single names stay at 200, below the usual limit of 255 for one name.
    for (int level = 0; level < 3; ++level)
        directory += "/" + std::string(200, 'd');
    const std::string path = directory + "/attributes.txt";
    WriteTextFile(path, "");
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);
    ASSERT_EQ(zkvorauWriteAttributes(session, path.c_str()), KRO_SUCCESS);
    // Moves the region away from the stored one, so that the 16 read at the end can only have come
    // from the file.
    ASSERT_EQ(kroSessionConfigureROI(session, 0, 0, 32, 32), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    ASSERT_EQ(zkvorauReadAttributes(session, path.c_str()), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROI_LEFT), 16u);
}

TEST_F(AttributeExports, AFileWrittenAfterAnAcquisitionHoldsItsValuesAndRestoresThem)
{
    const char* const path = "/c/attributes.txt";
    WriteTextFile(path, "");
    ASSERT_EQ(kroSessionConfigureROI(session, 8, 16, 32, 64), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_FRAME_RATE, 30.0), KRO_SUCCESS);
    void* buffers[2] = {};
    ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, true), KRO_SUCCESS);
    // The ring was started by its setup, so the unit has been through an acquisition and is
    // stopped when the file is written.
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    ASSERT_EQ(zkvorauWriteAttributes(session, path), KRO_SUCCESS);
    // Values that are derived from others are written too, as a stopped unit gives them.
    const std::string text = ReadTextFile(path);
    // An entry is a line with the id, a space and the value. Searching with both line breaks
    // matches a whole line, so an id cannot be found inside a longer number. The 64 bytes of a row
    // are 64 pixels of one byte.
    for (const auto& [id, value] :
         {std::pair{KRO_ATTR_ROI_WIDTH, "64"}, {KRO_ATTR_ROWBYTES, "64"}, {KRO_ATTR_NUM_BUFFERS, "2"}})
        EXPECT_NE(text.find("\n" + std::to_string(id) + " " + value + "\n"), std::string::npos) << id;
    ASSERT_EQ(kroClose(interfaceId, true), KRO_SUCCESS);

    Open();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    ASSERT_EQ(zkvorauReadAttributes(session, path), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_ROI_LEFT), 16u);
    EXPECT_EQ(Get(KRO_ATTR_ROI_WIDTH), 64u);
    EXPECT_EQ(Get(KRO_ATTR_ROI_HEIGHT), 32u);
    EXPECT_EQ(Get(KRO_ATTR_ROWPIXELS), 64u);
    EXPECT_NEAR(GetAs<double>(KRO_ATTR_FRAME_RATE), 30.0, 0.01);
}

/// The code with which each real attribute that can be set refuses a value out of its range.
const std::map<uint32_t, Status> rangeErrors = {
    {KRO_ATTR_SENSOR_EXPOSURE, KRO_ERR_INVALID_EXPOSURE},
    {KRO_ATTR_FRAME_RATE, KRO_ERR_INVALID_FRAME_RATE},
    {KRO_ATTR_FRAME_RATE_INTERNAL, KRO_ERR_INVALID_FRAME_RATE},
    {KRO_ATTR_LIGHTING_CURRENT, KRO_ERR_INVALID_LIGHTING_CURRENT},
    {KRO_ATTR_LIGHTING_DESIRED_CURRENT, KRO_ERR_INVALID_LIGHTING_CURRENT},
    {KRO_ATTR_LIGHTING_RAMPUP_DELAY, KRO_ERR_INVALID_RAMP_UP},
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS, KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, KRO_ERR_INVALID_LIGHT_DUTY_CYCLE},
    {KRO_ATTR_LIGHTING_MAX_STROBE_DURATION, KRO_ERR_INVALID_LIGHT_STROBE_DURATION},
    {KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED, KRO_ERR_INVALID_LIGHT_STROBE_CURRENT},
    {KRO_ATTR_INVALID_DBL, KRO_ERR_UNKNOWN_ATTRIBUTE},
};
// The first one, the NaN, is also used by itself where a single value is enough.
constexpr double notFinite[] = {std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};

/// A session whose ring waits to be stepped.
class RealAttributes : public AttributeExports {
protected:
    // Set in the constructor, so that the choice stands before SetUp() opens the camera.
    RealAttributes() { options.pacing = sim::Pacing::Stepped; }

    uint32_t State() const
    {
        uint32_t state = 0;
        EXPECT_EQ(zkvorauGetExecutionState(session, &state), KRO_SUCCESS);
        return state;
    }

    /// What a real attribute reads, or nothing when it cannot be read.
    std::optional<double> Read(uint32_t id) const
    {
        double value = 0.0;
        return kroGetAttribute(session, id, &value) == KRO_SUCCESS ? std::optional(value) : std::nullopt;
    }

    // Tries three values through four setters. After each attempt the code must be the expected
    // one, and neither the value nor the state may have changed. An attribute that cannot be read
    // has to stay so, as two empty optionals compare equal. A NaN that slipped in would be
    // noticed, because it equals nothing.
    void ExpectEveryDoorRefuses(uint32_t id, Status expected)
    {
        using Door = std::function<int32_t(double)>;
        // Two of the doors are given the address of the lambda's own parameter, which lives until
        // the call returns.
        const std::pair<const char*, Door> doors[] = {
            {"kroSetAttribute2", [&](double value) { return kroSetAttribute2(session, id, value); }},
            {"kroSetAttribute",
             [&](double value) { return kroSetAttribute(session, id, reinterpret_cast<uintptr_t>(&value)); }},
            {"kroSetAttributeFromVoidPtr",
             [&](double value) { return kroSetAttributeFromVoidPtr(session, id, &value); }},
            {"kroSetAttribute_FD", [&](double value) { return kroSetAttribute_FD(session, id, &value); }},
        };
        const uint32_t state = State();
        const std::optional<double> before = Read(id);
        for (const auto& [name, door] : doors) {
            for (const double value : notFinite) {
                EXPECT_EQ(door(value), expected) << std::hex << id << " " << value << " " << name;
                EXPECT_EQ(Read(id), before) << std::hex << id << " " << value << " " << name;
                EXPECT_EQ(State(), state) << std::hex << id << " " << value << " " << name;
            }
        }
    }
};

/// The real attributes that an acquisition holds still; it refuses them whatever the value.
const std::set<uint32_t> heldWhileAcquiring = {
    KRO_ATTR_LIGHTING_RAMPUP_DELAY, KRO_ATTR_LIGHTING_CURRENT_LIMIT_CONTINUOUS,
    KRO_ATTR_LIGHTING_MAX_STROBE_DUTY_CYCLE, KRO_ATTR_LIGHTING_MAX_STROBE_DURATION,
    KRO_ATTR_LIGHTING_CURRENT_LIMIT_STROBED};

// No attribute gives a number that is not finite a meaning, and every comparison with one fails, so a range
// check would let it through to the camera. Where the state refuses the attribute, that refusal comes first.
TEST_F(RealAttributes, RefuseANumberThatIsNotFiniteThroughEveryDoorInEveryState)
{
    for (const KroAttributeKey& key : Keys()) {
        // A real attribute without an entry in rangeErrors must not be settable. A new one that
        // can be set therefore fails here until it gets an entry, and with it the full check
        // below.
        if (key.type == KRO_TYPE_DOUBLE && !rangeErrors.contains(key.id)) {
            const double value = notFinite[0];
            EXPECT_EQ(kroSetAttributeFromVoidPtr(session, key.id, &value), KRO_ERR_ATTRIBUTE_NOT_SETTABLE)
                << std::hex << key.id;
        }
    }

    const auto everyRealAttribute = [&] {
        // Asked anew on each use, because the same lambda serves in several states. While the unit
        // is running, the attributes in heldWhileAcquiring are refused with KRO_ERR_ACQUIRING
        // instead of their own code.
        const bool acquiring = State() == KRO_STATE_RUNNING;
        for (const auto& [id, code] : rangeErrors)
            ExpectEveryDoorRefuses(id,
                                   acquiring && heldWhileAcquiring.contains(id) ? KRO_ERR_ACQUIRING : code);
    };
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    everyRealAttribute();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_VALIDATED), KRO_SUCCESS);
    everyRealAttribute();
    void* buffers[2] = {};
    // The last argument is false, so the ring is set up without starting; the acquisition is
    // started separately further down.
    ASSERT_EQ(kroRingSetup(session, 2, buffers, 0, false), KRO_SUCCESS);
    everyRealAttribute();
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_BOARD_CONFIGURED), KRO_SUCCESS);
    everyRealAttribute();
    ASSERT_EQ(kroSessionStartAcquisition(session), KRO_SUCCESS);
    everyRealAttribute();
    ASSERT_EQ(kroSessionStopAcquisition(session), KRO_SUCCESS);
    // Once stopped, the held attributes must answer with their own range codes again.
    ASSERT_EQ(State(), KRO_STATE_STOPPED);
    everyRealAttribute();
}

// An attribute file and a camera file's section reach the attributes as the exports do.
TEST_F(RealAttributes, RefuseANumberThatIsNotFiniteFromAFile)
{
    const char* const path = "/c/attributes.txt";
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_EXPOSURE, 6.0), KRO_SUCCESS);
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_GAIN, 100u), KRO_SUCCESS);
    ASSERT_EQ(zkvorauWriteAttributes(session, path), KRO_SUCCESS);
    const std::string written = ReadTextFile(path);
    const std::string exposureEntry = std::to_string(KRO_ATTR_SENSOR_EXPOSURE) + " ";
    // The search includes the line break before the entry, and adding 1 steps over it. If nothing
    // is found, npos + 1 wraps round to 0, which the next line catches.
    const size_t entry = written.find("\n" + exposureEntry) + 1;
    ASSERT_NE(entry, 0u);
    const size_t end = written.find('\n', entry);
    const double exposure = *Read(KRO_ATTR_SENSOR_EXPOSURE);
    ASSERT_EQ(kroSetAttribute2(session, KRO_ATTR_SENSOR_GAIN, 0u), KRO_SUCCESS);
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    // The file is first read as it was written, which shows that the refusals below are due to the
    // replaced number.
    EXPECT_EQ(zkvorauReadAttributes(session, path), KRO_SUCCESS);
    for (const char* text : {"nan", "inf", "-inf"}) {
        // Replaces the exposure's number and keeps the rest of the file, including the line break
        // at `end`.
        WriteTextFile(path, written.substr(0, entry) + exposureEntry + text + written.substr(end));
        EXPECT_EQ(zkvorauReadAttributes(session, path), KRO_ERR_INVALID_EXPOSURE) << text;
        EXPECT_EQ(Read(KRO_ATTR_SENSOR_EXPOSURE), exposure) << text;
        EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 100u) << "the other entries are read";
    }

    // The second way in: the value is put into a section as a camera file would hold it, and the
    // section is applied to the unit. No acquisition is running here, so the plain range codes are
    // expected.
    VORAAcqUnit& unit = VORABoard::LookupAndAcquire(session).GetAcqUnit();
    for (const auto& [id, code] : rangeErrors) {
        const std::optional<double> before = Read(id);
        for (const double value : notFinite) {
            // A new section and status for each value keep one refusal from carrying over into the
            // next case.
            InterfaceInfo section;
            Status status = KRO_SUCCESS;
            section.SetAttributeValue(id, value, status);
            section.ApplyToAcqUnit(&unit, status);
            EXPECT_EQ(status, code) << std::hex << id << " " << value;
            EXPECT_EQ(Read(id), before) << std::hex << id << " " << value;
        }
    }
}

using UserLookUpTable = OpenedDouble;

TEST_F(UserLookUpTable, IsLoadedIntoTheSelectedPlanesOfAUnitThatHasOne)
{
    const KroSessionId id = Unit().GetInterfaceId();
    const uint8_t narrow[] = {1, 2};
    const uint16_t wide[] = {300, 400};
    // The null table is reported ahead of the closed id.
    EXPECT_EQ(kroSessionSetUserLUT8bit(kClosedId, KRO_LUT_PLANE_ALL, nullptr), KRO_ERR_INVALID_ARGUMENT);
    // The unit has no user table yet, and that is refused before the table's contents matter.
    EXPECT_EQ(kroSessionSetUserLUT8bit(id, KRO_LUT_PLANE_ALL, narrow), KRO_ERR_INVALID_OPERATION);

    std::vector<uint32_t> entries(6);
    // Two entries for each of three planes, kept one plane after the other in the six words of
    // `entries`.
    UserLUT lut(2, 3, entries.data());
    Unit().userLut = &lut;
    // Makes plane 2 the red one, so KRO_LUT_PLANE_RED below writes the last two words.
    OverrideAttribute(Unit(), KRO_ATTR_LUT_COMPONENT_NUM_RED, 2);
    // With three planes the highest is plane 2, so plane 3 does not exist. Two planes joined in
    // one call are refused as well.
    EXPECT_EQ(kroSessionSetUserLUT8bit(id, KRO_LUT_PLANE_3, narrow), KRO_ERR_INVALID_LUT);
    EXPECT_EQ(kroSessionSetUserLUT8bit(id, KRO_LUT_PLANE_0 | KRO_LUT_PLANE_1, narrow), KRO_ERR_INVALID_LUT);
    // The refused loads have not switched the unit over to the user table.
    EXPECT_EQ(Get(KRO_ATTR_LUT), KRO_LUT_NORMAL);
    EXPECT_EQ(kroSessionSetUserLUT8bit(id, KRO_LUT_PLANE_ALL, narrow), KRO_SUCCESS);
    EXPECT_EQ(kroSessionSetUserLUT16bit(id, KRO_LUT_PLANE_RED, wide), KRO_SUCCESS);
    EXPECT_EQ(kroSessionSetUserLUT16bit(id, KRO_LUT_PLANE_0, wide), KRO_SUCCESS);
    // Loading all planes gives 1, 2, 1, 2, 1, 2; red then puts 300, 400 into plane 2, and the last
    // call puts them into plane 0. Plane 1 keeps the 8-bit values.
    EXPECT_EQ(entries, (std::vector<uint32_t>{300, 400, 1, 2, 300, 400}));
    EXPECT_EQ(Get(KRO_ATTR_LUT), KRO_LUT_USER);
}

} // namespace
} // namespace zkvora::test
