/*
 * Exercises the calls that build, edit, read, store and load a tree of camera attributes. The
 * fixture opens a session, steps it down to Preinitialized, where edits are accepted, and lets
 * BuildToolTree() fill `tree` with the ids that the tests go on to use. Walk() flattens the tree
 * into one line of text, so that a test can compare its shape before and after an edit, a store or
 * a load. The ids belong to the settings that are loaded: a refused load leaves them good, while a
 * successful one puts other objects in their place. A test that has moved the unit to a higher
 * state has to step it down again before it can edit.
 */
#include "EditingTool.h"

#include "support/Allocations.h"
#include "support/OpenCamera.h"
#include "support/Paths.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <span>

namespace zkvora::test {
namespace {

class Editing : public OpenCamera {
protected:
    void SetUp() override
    {
        RunningModule::SetUp();
        Open("kro0");
        // Has to come between opening and building, since an initialised unit answers an edit with
        // KRO_ERR_NOT_PREINITIALIZED.
        StepDown();
        // The result is the line in EditingTool.c of the call that failed, so the message of this
        // assertion tells where building stopped.
        ASSERT_EQ(BuildToolTree(session, &tree), 0);
    }

    void StepDown() const
    {
        ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_PREINITIALIZED), KRO_SUCCESS);
    }

    // Asks twice: without a buffer the call reports how many ids there are, and the second call
    // fills a vector of that size. The ids come in the order of the list, so an index into the
    // result is the place of an action in it.
    std::vector<uint32_t> Actions(uint32_t list) const
    {
        uint32_t count = 0;
        EXPECT_EQ(zkvorauCameraAttributeGetActionIds(session, list, &count, nullptr), KRO_SUCCESS);
        std::vector<uint32_t> ids(count);
        zkvorauCameraAttributeGetActionIds(session, list, &count, ids.data());
        return ids;
    }

    std::string Name(uint32_t list) const
    {
        uint32_t size = 0, kind = 0;
        EXPECT_EQ(zkvorauCameraAttributeGetInfo(session, list, &size, nullptr, &kind), KRO_SUCCESS);
        // The filler is no terminator, so characters that the call fails to write show up as '#'
        // in the returned text.
        std::vector<char> name(size, '#');
        zkvorauCameraAttributeGetInfo(session, list, &size, name.data(), &kind);
        return name.data();
    }

    /// Names with the kinds of their actions, values in brackets, and children in braces.
    std::string Walk(uint32_t list) const
    {
        std::string text = Name(list);
        for (const uint32_t action : Actions(list)) {
            uint32_t type = 0;
            zkvorauCameraActionGetType(session, list, action, &type);
            // The type of an action is its index here: 0 is a clock, 1 an interface, 2 a pattern
            // and 3 a serial action. A type above 3 makes at() throw instead of reading past the
            // array.
            text += std::array{"+clock", "+interface", "+pg", "+serial"}.at(type);
        }
        // The calls that fill these arrays are not told how much room there is, so a tree under
        // test must stay within eight values for an attribute and eight children for a value.
        std::array<uint32_t, 8> values{}, children{};
        uint32_t count = 0;
        // A list that has no values to give refuses this call, and `count` then stays 0. That ends
        // the recursion for values and numeric attributes.
        if (zkvorauCameraAttributeGetValueIds(session, list, values.data()) == KRO_SUCCESS)
            zkvorauCameraAttributeGetNumValues(session, list, &count);
        for (const uint32_t value : std::span(values).first(count)) {
            text += '[' + Walk(value);
            // Children are looked up by the name of the value, not by its id. Reusing `count` is
            // harmless to the outer loop, whose span was cut to length before the first pass, and
            // the recursive calls have arrays of their own.
            zkvorauCameraAttributeGetNumChildren(session, list, Name(value).c_str(), &count);
            zkvorauCameraAttributeGetChildrenIds(session, list, Name(value).c_str(), children.data());
            for (const uint32_t child : std::span(children).first(count))
                text += '{' + Walk(child) + '}';
            text += ']';
        }
        return text;
    }

    // Walks from the roots, so an attribute connected under a value appears in that value's braces
    // and not as an entry of its own. The default action list is not a root and does not show up
    // here.
    std::string Walk() const
    {
        std::array<uint32_t, 8> roots{};
        uint32_t count = 0;
        zkvorauCameraAttributeGetNumRoots(session, &count);
        zkvorauCameraAttributeGetRootIds(session, roots.data());
        std::string text;
        for (const uint32_t root : std::span(roots).first(count))
            text += Walk(root) + ';';
        return text;
    }

    // `tree` is not filled again, so its ids date from before the close. A caller should compare
    // by name and shape, as Walk() does, and not go on using those ids.
    void StoreAndReopen()
    {
        ASSERT_EQ(zkvorauStoreConfiguration(interfaceId, "kro0.zid"), KRO_SUCCESS);
        ASSERT_EQ(kroClose(interfaceId, 1), KRO_SUCCESS);
        Open("kro0");
    }

    ToolTree tree{};
};

TEST_F(Editing, TreeWithEveryKindOfActionIsWalkedStoredAndReloaded)
{
    // Reads as one root, Mode, with two values. Fast has an interface action; Slow has an
    // interface and a serial action and the child Clock, which has a clock and a pattern action.
    const std::string built = "Mode[Fast+interface][Slow+interface+serial{Clock+clock+pg}];";
    EXPECT_EQ(Walk(), built);
    // rfind() with position 0 can match at the start of the text and nowhere else, so this asks
    // whether the name begins with "DefaultAction".
    EXPECT_EQ(Name(KRO_DEFAULT_ACTIONS).rfind("DefaultAction", 0), 0U);
    StoreAndReopen();
    // A load replaces an untyped interface action by one for each section, at the end of its list.
    EXPECT_EQ(Walk(), "Mode[Fast+interface][Slow+serial+interface{Clock+clock+pg}];");
    // "Fast" is the default and current value of Mode and its action sets the gain to 200, whereas
    // "Slow" would have given 10. The reopened camera has therefore run the action of the stored
    // value.
    EXPECT_EQ(Get(KRO_ATTR_SENSOR_GAIN), 200U);
}

TEST_F(Editing, TreeIsCopiedRenamedReorderedAndPruned)
{
    uint32_t copy = 0;
    // The copy is deep: the edits made to Mode below, down to the pattern action deleted from
    // Clock, do not show in "Spare".
    ASSERT_EQ(zkvorauCameraAttributeCopy(session, tree.mode, &copy), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraAttributeSetName(session, copy, "Spare"), KRO_SUCCESS);
    // `tree.slow` is a value of Mode. The copy has a "Slow" of its own under another id, so this
    // id is not found in it.
    EXPECT_EQ(zkvorauCameraAttributeStringValueSetName(session, copy, tree.slow, "Lost"),
              KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    ASSERT_EQ(zkvorauCameraAttributeStringValueSetName(session, tree.mode, tree.slow, "Calm"), KRO_SUCCESS);
    // Moves the interface action, the first of two, to the end: interface+serial becomes
    // serial+interface.
    ASSERT_EQ(zkvorauCameraActionMove(session, tree.slow, Actions(tree.slow)[0], 2), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraActionDelete(session, tree.clock, tree.pattern), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraAttributeStringDeleteValue(session, tree.mode, tree.fast), KRO_SUCCESS);
    EXPECT_EQ(Walk(), "Mode[Calm+serial+interface{Clock+clock}];"
                      "Spare[Fast+interface][Slow+interface+serial{Clock+clock+pg}];");

    ASSERT_EQ(zkvorauCameraAttributeDelete(session, copy), KRO_SUCCESS);
    EXPECT_EQ(Walk(), "Mode[Calm+serial+interface{Clock+clock}];");
}

// A copied value is held outside the tree under a handle until it is added to an attribute or
// deleted. `forgotten` is neither, so the test ends with one copy still outstanding.
TEST_F(Editing, HandleOfACopiedValueServesOnce)
{
    uint32_t handle = 0, whole = 0, forgotten = 0;
    ASSERT_EQ(zkvorauCameraAttributeStringCopyValue(session, tree.fast, &handle), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraAttributeStringCopyValue(session, tree.mode, &whole), KRO_SUCCESS);
    ASSERT_EQ(zkvorauCameraAttributeStringCopyValue(session, tree.slow, &forgotten), KRO_SUCCESS);

    EXPECT_EQ(zkvorauCameraAttributeStringValueAdd(session, tree.mode, &handle), KRO_SUCCESS);
    EXPECT_EQ(Walk(handle), "Fast+interface");
    // Four ids that cannot be added: a handle that has been used, a value that is already in the
    // tree, the copy of a whole attribute, and a number that names nothing. `refused` is not const
    // because the call takes the address of the id.
    for (uint32_t refused : {handle, tree.slow, whole, 12345U})
        EXPECT_EQ(zkvorauCameraAttributeStringValueAdd(session, tree.mode, &refused),
                  KRO_ERR_INVALID_ARGUMENT);
    // A copy that was never added is deleted with 0 for its attribute. A second deletion is
    // refused, while deleting id 0 counts as success.
    EXPECT_EQ(zkvorauCameraAttributeStringDeleteValue(session, 0, whole), KRO_SUCCESS);
    EXPECT_EQ(zkvorauCameraAttributeStringDeleteValue(session, 0, whole), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauCameraAttributeStringDeleteValue(session, 0, 0), KRO_SUCCESS);
}

TEST_F(Editing, ChecksComeInTheOrderPointerSessionStateObjectClass)
{
    uint32_t action = 7, pattern = 0;
    // The first two calls are wrong in more than one way, so the error returned shows which check
    // ran first: the null pointer is judged before the session id.
    EXPECT_EQ(zkvorauCameraActionClockCreate(0, 0, nullptr), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauCameraActionClockCreate(0, 0, &action), KRO_ERR_INVALID_INTERFACE);
    EXPECT_EQ(zkvorauCameraActionClockCreate(session, KRO_DEFAULT_ACTIONS, &action),
              KRO_ERR_INVALID_ARGUMENT);
    // A refused creation that had a place to write its id has left that place alone.
    EXPECT_EQ(action, 7U);
    EXPECT_EQ(zkvorauCameraAttributeNumericSetMax(session, tree.mode, 1), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(zkvorauCameraActionSerialClearDelay(session, tree.clock, tree.pattern),
              KRO_ERR_INVALID_ARGUMENT);

    // The default list takes a pattern action but refuses to have this gate set on it. The action
    // is deleted again to leave the list as it was.
    ASSERT_EQ(zkvorauCameraActionPGCreate(session, KRO_DEFAULT_ACTIONS, &pattern), KRO_SUCCESS);
    EXPECT_EQ(zkvorauCameraActionPGSetGate(session, KRO_DEFAULT_ACTIONS, pattern, 1),
              KRO_ERR_INVALID_ARGUMENT);
    ASSERT_EQ(zkvorauCameraActionDelete(session, KRO_DEFAULT_ACTIONS, pattern), KRO_SUCCESS);

    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED), KRO_SUCCESS);
    // 12345 names no list, yet the state is what gets reported, so the state is checked before the
    // object. Reading a name, as the next line does, is not held to that state.
    EXPECT_EQ(zkvorauCameraActionClockCreate(session, 12345, &action), KRO_ERR_NOT_PREINITIALIZED);
    EXPECT_EQ(Name(tree.clock), "Clock");
}

// A unit that is stepped down to Created keeps its tree, so only the edits wait for Preinitialized.
TEST_F(Editing, ACreationThatRunsOutOfMemoryHandsBackNoId)
{
    for (const auto create : {zkvorauCameraAttributeNumericCreate, zkvorauCameraAttributeStringCreate}) {
        uint32_t attribute = 7;
        int32_t result = KRO_SUCCESS;
        // On the first run `attribute` still holds 7. A creation that failed without clearing it
        // would give false on the left and true on the right of the comparison below.
        FailEachAllocation([&] { result = create(session, "Focus", &attribute); },
                           [&](bool) {
                               EXPECT_EQ(attribute == 0, IsError(result)) << result;
                               if (!IsError(result)) {
                                   // Removes what a successful run made, so that the next run
                                   // starts from the same tree.
                                   EXPECT_EQ(zkvorauCameraAttributeDelete(session, attribute), KRO_SUCCESS);
                               }
                           });
    }
}

TEST_F(Editing, ACreatedUnitIsStillReadAndSetByName)
{
    ASSERT_EQ(zkvorauChangeExecutionState(session, KRO_STATE_CREATED), KRO_SUCCESS);
    EXPECT_EQ(Walk(), "Mode[Fast+interface][Slow+interface+serial{Clock+clock+pg}];");
    // Not every setter waits for Preinitialized: this one is accepted in Created, while the
    // maximum on the next line is refused.
    EXPECT_EQ(zkvorauCameraAttributeNumericSetOffsetFirst(session, tree.clock, 1), KRO_SUCCESS);
    EXPECT_EQ(zkvorauCameraAttributeNumericSetMax(session, tree.clock, 1), KRO_ERR_NOT_PREINITIALIZED);
    std::array<char, 8> text{};
    EXPECT_EQ(kroGetCameraAttributeString(session, "Mode", text.data(), text.size()), KRO_SUCCESS);
    EXPECT_STREQ(text.data(), "Fast");

    // Setting an attribute by name carries the unit up to Initialized by itself, as the state read
    // below shows.
    EXPECT_EQ(kroSetCameraAttributeString(session, "Clock", "30"), KRO_SUCCESS);
    uint32_t state = 0;
    zkvorauGetExecutionState(session, &state);
    EXPECT_EQ(state, KRO_STATE_INITIALIZED);
}

// Whatever refuses a load, the settings come back as the very objects that the tool has the ids of.
TEST_F(Editing, ARefusedLoadLeavesEveryIdNamingWhatItNamedBefore)
{
    // Walk() does not reach the default list, so the id of an action in it is needed to tell
    // whether that list survives a refused load.
    uint32_t idle = 0;
    ASSERT_EQ(zkvorauCameraActionPGCreate(session, KRO_DEFAULT_ACTIONS, &idle), KRO_SUCCESS);
    char* stored = nullptr;
    ASSERT_EQ(kroStoreCameraConfigToString(session, &stored), KRO_SUCCESS);
    std::string clocked = stored;
    kroDisposeBuffer(stored);
    // Inserted before the last closing brace, and so inside the outermost block. The text parses,
    // but its clock action is refused once the session is initialised.
    clocked.insert(clocked.rfind('}'), "CameraReset { Action (Clock) { Frequency (10.0) } }\n");
    WriteTextFile("/c/zk-vora/data/clocked.zcd", clocked);
    WriteTextFile("/c/zk-vora/data/broken.zcd", "CameraFile (6.64) { Scaling (1) }");

    const std::string walked = Walk();
    // Walk() alone could be satisfied by new objects of the same names. Walking from the old ids
    // shows that these still lead to the same lists.
    const std::array lists{tree.mode, tree.fast, tree.slow, tree.clock};
    std::vector<std::string> each;
    for (const uint32_t list : lists)
        each.push_back(Walk(list));
    const auto sameObjects = [&](const char* door) {
        EXPECT_EQ(Walk(), walked) << door;
        for (size_t index = 0; index < lists.size(); ++index)
            EXPECT_EQ(Walk(lists[index]), each[index]) << door;
        uint32_t type = 0, operations = 0;
        EXPECT_EQ(zkvorauCameraActionGetType(session, KRO_DEFAULT_ACTIONS, idle, &type), KRO_SUCCESS) << door;
        EXPECT_EQ(zkvorauCameraActionGetType(session, tree.clock, tree.pattern, &type), KRO_SUCCESS) << door;
        EXPECT_EQ(zkvorauCameraActionPGExpressionGetNumOperations(session, tree.clock, tree.pattern, 2,
                                                                  tree.expression, &operations),
                  KRO_SUCCESS)
            << door;
        // The two operations are the addition and the multiplication that BuildClock() put into
        // the expression.
        EXPECT_EQ(operations, 2U) << door;
    };

    EXPECT_EQ(kroLoadCameraConfigFromString(session, "Camera"), KRO_ERR_INVALID_FILE);
    sameObjects("text refused at its first line");
    EXPECT_EQ(zkvorauLoadCameraConfig(session, "broken.zcd"), KRO_ERR_INVALID_FILE);
    sameObjects("file refused by its parse");
    EXPECT_EQ(zkvorauLoadCameraConfig(session, "missing.zcd"), KRO_ERR_FILE_ACCESS);
    sameObjects("missing file");
    EXPECT_EQ(kroChangeCameraFile(session, "clocked.zcd"), KRO_ERR_UNKNOWN_ATTRIBUTE);
    sameObjects("file refused as the session is initialised");
    EXPECT_EQ(kroLoadCameraConfigFromString(session, clocked.c_str()), KRO_ERR_UNKNOWN_ATTRIBUTE);
    sameObjects("text refused as the session is initialised");

    // In Preinitialized the very same text loads, so the refusals above came from initialising and
    // not from parsing.
    StepDown();
    EXPECT_EQ(kroLoadCameraConfigFromString(session, clocked.c_str()), KRO_SUCCESS);
    uint32_t type = 0;
    // After a load that succeeds the old id names nothing any more.
    EXPECT_EQ(zkvorauCameraActionGetType(session, KRO_DEFAULT_ACTIONS, idle, &type),
              KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(Editing, ActionsGiveBackWhatTheyWereGiven)
{
    uint32_t value = 0;
    EXPECT_EQ(zkvorauCameraActionPGExpressionGetValue(session, tree.clock, tree.pattern, 2, tree.expression,
                                                      &value),
              KRO_SUCCESS);
    // The operations run in the order they were added: 0 + 3 = 3, then 3 x 5 = 15. Clock enters
    // with its raw current value 5 and not with the 20 that it shows after scaling.
    EXPECT_EQ(value, 15U);
    EXPECT_EQ(zkvorauCameraActionPGExpressionGetValue(session, tree.clock, tree.pattern, 8, tree.expression,
                                                      &value),
              KRO_ERR_INVALID_PG_LINE);
    // The expression has operations 0 and 1, so index 2 is one past the end. The refusal leaves
    // `value` at 15.
    EXPECT_EQ(zkvorauCameraActionPGExpressionGetType(session, tree.clock, tree.pattern, 2, tree.expression, 2,
                                                     &value),
              KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(value, 15U);

    std::array<char, 16> text{};
    EXPECT_EQ(
        zkvorauCameraActionSerialGetCommand(session, tree.slow, Actions(tree.slow)[1], &value, text.data()),
        KRO_SUCCESS);
    // The command is kept as typed, six characters with the backslash and the r apart. Converting
    // it makes them one carriage return, which leaves five bytes.
    EXPECT_STREQ(text.data(), "slow\\r");
    std::array<uint8_t, 8> bytes{};
    EXPECT_EQ(zkvorauCameraActionSerialConvertEscapeCodes(text.data(), value, bytes.data(), &value),
              KRO_SUCCESS);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + value), "slow\r");

    // This action already holds the gain as setting 0, so the string added here becomes setting 1,
    // and index 2 is out of range.
    const uint32_t settings = Actions(tree.fast)[0];
    ASSERT_EQ(zkvorauCameraActionInterfaceAddSettingString(session, tree.fast, settings,
                                                           KRO_ATTR_LIGHTING_HEAD, "ring"),
              KRO_SUCCESS);
    EXPECT_EQ(zkvorauCameraActionInterfaceGetSetting(session, tree.fast, settings, 1, text.data()),
              KRO_SUCCESS);
    EXPECT_STREQ(text.data(), "ring");
    EXPECT_EQ(zkvorauCameraActionInterfaceGetSetting(session, tree.fast, settings, 2, text.data()),
              KRO_ERR_INVALID_ARGUMENT);
    // A text cannot be added for an attribute that holds a number.
    EXPECT_EQ(
        zkvorauCameraActionInterfaceAddSettingString(session, tree.fast, settings, KRO_ATTR_SENSOR_GAIN, "x"),
        KRO_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(zkvorauCameraActionInterfaceAddOldStyleTapPosition(session, tree.fast, settings, 8,
                                                                 KRO_TAP_POSITION_NORMAL),
              KRO_ERR_INVALID_ARGUMENT);
}

TEST_F(Editing, ValuesAreReadAndSetByNameAsNumberOrText)
{
    // `size` is the room the call is told of, terminator included: 1 leaves nothing but the
    // terminator, and 3 cuts "Fast" to "Fa". Names match whatever their case.
    const auto textOf = [&](const char* name, uint32_t size) {
        std::string text(32, '#');
        EXPECT_EQ(kroGetCameraAttributeString(session, name, text.data(), size), KRO_SUCCESS);
        return std::string(text.c_str());
    };
    // The raw value 5 times the multiplier 2 plus the offset 10 gives 20.
    EXPECT_EQ(textOf("CLOCK", 8), "20.000");
    EXPECT_EQ(textOf("clock", 1), "");
    EXPECT_EQ(textOf("mode", 3), "Fa");

    // The shown value is turned back into a raw one: (30 - 10) / 2 = 10, which is a multiple of
    // the increment 5. For 31 the raw value would be 10.5, which is refused.
    EXPECT_EQ(kroSetCameraAttributeString(session, "Clock", "30 MHz"), KRO_SUCCESS);
    EXPECT_EQ(kroSetCameraAttributeNumeric(session, "Clock", 31), KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE);
    EXPECT_EQ(textOf("Clock", 32), "30.000000");
    // A list attribute takes a value that is none of its own and gives it back as text.
    EXPECT_EQ(kroSetCameraAttributeNumeric(session, "Mode", 2.5), KRO_SUCCESS);
    EXPECT_EQ(textOf("Mode", 32), "2.5");
    EXPECT_EQ(kroSetCameraAttributeNumeric(session, "Nothing", 1), KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);

    // This camera has no clock to set, and that is the error to hear of.
    EXPECT_EQ(kroSetCameraAttributeString(session, "Mode", "Slow"), KRO_ERR_UNKNOWN_ATTRIBUTE);
}

// Whether a configuration tool or a camera file made it, a numeric attribute has no step and shows no
// decimals until it is given them, and a store keeps it so.
TEST_F(Editing, NumericAttributeHasNoStepAndNoDecimalsUntilGiven)
{
    const auto stored = [&] {
        char* text = nullptr;
        EXPECT_EQ(kroStoreCameraConfigToString(session, &text), KRO_SUCCESS);
        std::string copy = text != nullptr ? text : "";
        kroDisposeBuffer(text);
        return copy;
    };
    // Returns the rest of the line from the first place after `block` where the keyword stands,
    // for instance "Increment (0)".
    const auto storedLine = [](const std::string& text, size_t block, const std::string& keyword) {
        const size_t line = text.find(keyword + " (", block);
        return text.substr(line, text.find('\n', line) - line);
    };
    const auto expectNoStep = [&](const std::string& name) {
        SCOPED_TRACE(name);
        std::array<uint32_t, 8> roots{};
        uint32_t count = 0;
        zkvorauCameraAttributeGetNumRoots(session, &count);
        zkvorauCameraAttributeGetRootIds(session, roots.data());
        const std::span ids = std::span(roots).first(count);
        // A loaded attribute gets an id that the test has never seen, so it is found among the
        // roots by name.
        const auto root = std::ranges::find(ids, name, [&](uint32_t id) { return Name(id); });
        ASSERT_NE(root, ids.end());
        // Neither starts at 0, so a call that succeeds without writing cannot pass for one that
        // reports 0.
        uint32_t increment = 7, precision = 7;
        EXPECT_EQ(zkvorauCameraAttributeNumericGetIncrement(session, *root, &increment), KRO_SUCCESS);
        EXPECT_EQ(zkvorauCameraAttributeNumericGetPrecision(session, *root, &precision), KRO_SUCCESS);
        EXPECT_EQ(std::tuple(increment, precision), std::tuple(0U, 0U));

        const std::string text = stored();
        const size_t block = text.find("Attribute (" + name + ") {");
        ASSERT_NE(block, std::string::npos);
        EXPECT_EQ(storedLine(text, block, "Increment"), "Increment (0)");
        EXPECT_EQ(storedLine(text, block, "Precision"), "Precision (0)");
    };

    uint32_t made = 0;
    ASSERT_EQ(zkvorauCameraAttributeNumericCreate(session, "Made", &made), KRO_SUCCESS);
    expectNoStep("Made");

    std::string file = stored();
    // The new attribute states a maximum and nothing else, which leaves its increment and
    // precision to the defaults of the load.
    file.insert(file.rfind('}'),
                "   Attribute (Loaded) {\n      Value (Integer) {\n         Max (9)\n      }\n   }\n");
    ASSERT_EQ(kroLoadCameraConfigFromString(session, file.c_str()), KRO_SUCCESS);
    expectNoStep("Loaded");
}

} // namespace
} // namespace zkvora::test
