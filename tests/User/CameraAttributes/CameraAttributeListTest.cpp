/*
 * Checks lookup by name, connection, copying and deletion in a tree of attributes. The fixture
 * starts from ModeTree, so Gain exists twice and Mode decides which one is active. Several tests
 * compare the printed text before and after a step, since it shows the structure at once. Where
 * attributes are deleted, the tests go on with identifiers, because the references in ModeTree no
 * longer lead to anything in the tree.
 */
#include "ActionBuilders.h"
#include "support/Allocations.h"

namespace zkvora::test {
namespace {

class AttributeTree : public testing::Test {
protected:
    size_t CountInText(std::string_view word) const
    {
        const std::string text = Printed(tree);
        size_t count = 0;
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            ++count;
        return count;
    }

    // The order matters: the tree's constructor is given status, and ModeTree builds into the
    // finished tree.
    Status status = 0;
    CameraAttributeList tree{nullptr, status};
    ModeTree t{tree};
};

TEST_F(AttributeTree, NameFindsTheActiveAttributeAndElseTheOldest)
{
    // Mode is "a", so the gain under "A" answers with 1 although gainB is older. Case does not
    // count in names or values.
    EXPECT_EQ(tree.GetNumericValueByName("GAIN", status), 1);
    // Neither gain hangs under a value of this name, so none is active and the older one, gainB,
    // is found.
    t.mode.SetCurrent("Neither", status);
    EXPECT_EQ(tree.FindAttributeByName("gain", status), &t.gainB);

    // Four bytes hold three characters and the ending null, so "Neither" is cut to "Nei".
    char name[4] = "???";
    tree.GetCurrentStringByName("mode", name, sizeof name, status);
    EXPECT_STREQ(name, "Nei");
    EXPECT_EQ(tree.GetFormattedValueByName("Mode", status), 0.0);
    EXPECT_EQ(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
}

TEST_F(AttributeTree, ConnectionThatWouldBreakTheForestIsRefused)
{
    const uint32_t inner = tree.CreateStringAttribute("Inner", status);
    const uint32_t innerValue =
        dynamic_cast<CameraAttributeString&>(*tree.FindActionListFromId(inner)).CreateValue("X", status);
    const uint32_t mode = t.mode.GetId();
    const uint32_t valueA = t.mode.GetValue(0)->GetId();
    // Inner now hangs under Mode, which is what makes putting Mode under Inner a cycle below.
    tree.ConnectAttributes(mode, inner, valueA, status);
    const uint32_t loose = AddNumeric(tree, "Loose", 0).GetId();
    const std::string before = Printed(tree);

    const uint32_t requests[][3] = {
        {mode, t.gainB.GetId(), valueA},  // has a parent
        {mode, mode, valueA},             // itself
        {inner, mode, innerValue},        // a cycle
        {t.gainA.GetId(), loose, valueA}, // a numeric parent
        {mode, loose, innerValue},        // another attribute's value
        {mode, 1, valueA},                // no such child
    };
    for (const auto& [parent, child, value] : requests) {
        Status outcome = 0;
        tree.ConnectAttributes(parent, child, value, outcome);
        EXPECT_EQ(outcome, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    }
    EXPECT_EQ(Printed(tree), before);
}

TEST_F(AttributeTree, CopyOutlivesTheDeletedOriginal)
{
    const std::string original = Printed(tree);
    const uint32_t oldGain = t.gainA.GetId();
    const uint32_t copy = tree.CopyAttribute(t.mode.GetId(), status);
    // The copy takes the children along and becomes a second root after the first, so the text is
    // doubled.
    EXPECT_EQ(Printed(tree), original + original);

    tree.DeleteAttribute(t.mode.GetId(), status);
    EXPECT_EQ(Printed(tree), original);
    EXPECT_EQ(tree.FindActionListFromId(oldGain), nullptr);
    uint32_t root = 0, child = 0;
    // root has room for one identifier, so the count is asserted before the call that fills it.
    ASSERT_EQ(tree.GetNumRoots(status), 1u);
    tree.GetRootIds(&root, status);
    EXPECT_EQ(root, copy);

    tree.GetChildrenIds(copy, "b", &child, status);
    tree.DeleteAttribute(child, status);
    // 0 means a known parent with no child under that value, -1 a parent that does not exist.
    EXPECT_EQ(tree.GetNumChildren(copy, "B", status), 0);
    EXPECT_EQ(tree.GetNumChildren(copy, "A", status), 1);
    EXPECT_EQ(tree.GetNumChildren(child, "A", status), -1);
    EXPECT_EQ(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
}

TEST_F(AttributeTree, ChildrenFollowARenamedValueAndAreWrittenOnce)
{
    CameraActionList& value = *t.mode.GetValue(1);
    tree.SetValueName(t.mode.GetId(), value.GetId(), "a", status);
    value.SetName("a", status);
    // Both values now match "A" when case is ignored, so both gains count as its children. The
    // text must still hold each gain once, not once for each matching value.
    EXPECT_EQ(tree.GetNumChildren(t.mode.GetId(), "A", status), 2);
    EXPECT_EQ(CountInText("Attribute (Gain)"), 2u);
}

TEST_F(AttributeTree, ChildOfADeletedValueIsNotWrittenButCanStillBeActive)
{
    // The value goes but the connection stays: with Mode still at "a", gainA is active and is
    // preferred to the older gainB. Without its value it has no place in the text.
    t.mode.DeleteValue(t.mode.GetValue(0)->GetId());
    EXPECT_EQ(CountInText("Attribute (Gain)"), 1u);
    EXPECT_EQ(tree.FindAttributeByName("Gain", status), &t.gainA);
}

TEST_F(AttributeTree, CopyThatRunsOutOfMemoryChangesNothing)
{
    // The long command and the expression need memory of their own, so the copy has more points at
    // which it can fail.
    AddSerial(*t.mode.GetValue(0), "a command that is too long for a string's own storage");
    Add<CameraActionPG>(t.gainB, CameraActionType::PG).CreateExpression(0, status);
    CameraAttributeList other(nullptr, status);
    AddNumeric(other, "Kept", 3);
    const std::string kept = Printed(other);
    const std::string one = Printed(tree);

    // status = 0 clears the error of the attempt before and passes status itself on. A struck
    // attempt must leave other with Kept alone, while a complete one replaces that by the content
    // of tree.
    FailEachAllocation([&] { other.CopyFrom(tree, status = 0); },
                       [&](bool struck) {
                           EXPECT_EQ(IsError(status), struck);
                           EXPECT_EQ(Printed(other), struck ? kept : one);
                       });
    FailEachAllocation([&] { tree.CopyAttribute(t.mode.GetId(), status = 0); },
                       [&](bool struck) { EXPECT_EQ(Printed(tree), struck ? one : one + one); });
}

} // namespace
} // namespace zkvora::test
