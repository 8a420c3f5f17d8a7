/*
 * Checks how a list creates, moves, tidies up and converts its actions. The fixture has one list
 * without an owner, into which the tests put serial actions, whose commands spell out the order,
 * or interface actions, whose settings show what was merged. Calls share the fixture's status, and
 * an error left in it makes a later creation fail.
 */
#include "ActionBuilders.h"
#include "User/Attribute/AttributeMap.h"

namespace zkvora::test {
namespace {

class ActionList : public testing::Test {
protected:
    // Joins the commands in list order, so three actions read as "ABC". It also checks that the
    // actions name source as their owner, which for a clone must be the clone and not the original
    // list.
    std::string Commands(const CameraActionList& source) const
    {
        std::string commands;
        for (uint32_t index = 0; index < source.GetNumActions(); ++index) {
            EXPECT_EQ(source.GetAction(index)->GetOwner(), &source);
            commands += dynamic_cast<CameraActionSerial&>(*source.GetAction(index)).GetCommand();
        }
        return commands;
    }

    CameraActionInterface& AddInterface(InterfaceType type)
    {
        auto& action = Add<CameraActionInterface>(list, CameraActionType::Interface);
        action.SetInterfaceType(type);
        return action;
    }

    InterfaceInfo& SettingsAt(uint32_t index)
    {
        return dynamic_cast<CameraActionInterface&>(*list.GetAction(index)).GetSettings();
    }

    Status status = 0;
    CameraActionList list{nullptr, "List", status};
};

TEST_F(ActionList, IdentifiersStepAndAreNeverZero)
{
    const uint32_t clock = list.CreateAction(CameraActionType::Clock, status);
    EXPECT_EQ(clock, list.GetId() + 456);
    EXPECT_NE(clock & 0x80000000, 0u);
    // The failed creation leaves its error in status, and that makes the valid request after it
    // return 0 too.
    EXPECT_EQ(list.CreateAction(CameraActionType{4}, status), 0u);
    EXPECT_EQ(status, KRO_ERR_INTERNAL);
    EXPECT_EQ(list.CreateAction(CameraActionType::Serial, status), 0u);
    EXPECT_EQ(list.GetNumActions(), 1u);
}

TEST_F(ActionList, MovedActionStandsBeforeTheOneThatWasAtTheIndex)
{
    for (const char* command : {"A", "B", "C"})
        AddSerial(list, command);
    // The target index counts before the action is taken out. Moving A from 0 to 2 puts it before
    // C, giving BAC; 3, the number of actions, means the end; 1 to 2 leaves B before C, where it
    // was.
    const struct {
        uint32_t from, to;
        const char* order;
    } moves[] = {{0, 2, "BAC"}, {0, 3, "BCA"}, {2, 0, "CAB"}, {1, 1, "ABC"}, {1, 2, "ABC"}};
    for (const auto& [from, to, order] : moves) {
        const auto copy = list.Clone(nullptr, status);
        const uint32_t id = copy->GetAction(from)->GetId();
        copy->MoveAction(id, to, status);
        EXPECT_EQ(Commands(*copy), order);
        // The moved action gets a new identifier, so the one held from before finds nothing.
        EXPECT_EQ(copy->GetActionIndex(id), -1);
    }
    list.MoveAction(list.GetAction(0)->GetId(), 4, status);
    EXPECT_EQ(status, KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(Commands(list), "ABC");
}

TEST_F(ActionList, CleanupGivesEachSectionTheUntypedSettingsAndMergesByType)
{
    InterfaceInfo first({0x9587, 0xFFFF});
    first.SetAttributeValue(KRO_ATTR_BITSPERPIXEL, uint32_t{12}, status);
    const InterfaceInfo second({0x9591, 0xFFFF});
    const InterfaceInfo* sections[] = {&first, &second};

    // The untyped settings go to both sections. For the first type the wait of 2 wins over the
    // untyped 1, and the section itself adds 12 bits per pixel. The second type has no action of
    // its own and keeps the 1.
    auto& untyped = AddInterface({});
    untyped.AddSetting(KRO_ATTR_FRAMEWAIT_MSEC, 1, status);
    untyped.AddOldStyleTapPosition(0, static_cast<uint32_t>(TapPosition::Normal), status);
    AddInterface(first.interfaceType).AddSetting(KRO_ATTR_FRAMEWAIT_MSEC, 2, status);
    list.CleanupInterfaceActions(sections, status);

    ASSERT_EQ(list.GetNumActions(), 2u);
    EXPECT_EQ(SettingsAt(0).FindAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC), 2u);
    EXPECT_EQ(SettingsAt(0).FindAttributeValue<uint32_t>(KRO_ATTR_BITSPERPIXEL), 12u);
    EXPECT_EQ(SettingsAt(1).interfaceType, second.interfaceType);
    EXPECT_EQ(SettingsAt(1).FindAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC), 1u);
    EXPECT_FALSE(SettingsAt(1).HasAttribute(KRO_ATTR_BITSPERPIXEL));
    EXPECT_EQ(list.GetAction(1)->GetOwner(), &list);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(ActionList, CleanupEndsEvenWhenASectionIsUntypedItself)
{
    const InterfaceInfo everyBoard;
    const InterfaceInfo* sections[] = {&everyBoard};
    // An untyped action expanded for an untyped section gives an untyped action again, so the
    // expansion must not take up its own results.
    AddInterface({});
    list.CleanupInterfaceActions(sections, status);
    EXPECT_EQ(list.GetNumActions(), 1u);
    // Without sections there is nothing to expand into, so the action goes.
    list.CleanupInterfaceActions({}, status);
    EXPECT_EQ(list.GetNumActions(), 0u);
}

TEST_F(ActionList, ConversionAppendsOneActionForTheNewBoard)
{
    const InterfaceType from{0x9591, ~0u}, to{0x9601, ~0u}, unrelated{0x9999, ~0u};
    const std::vector<AttributeKey> keys{{AttributeType::U32, KRO_ATTR_FRAMEWAIT_MSEC}};
    // The answer is yes while the list has no action for the old board. Once it has one, the two
    // boards must be convertible: 0x9591 to 0x9601 is, 0x9591 to 0x9999 is not.
    EXPECT_TRUE(list.CanInterfaceSupportBeBuilt(from, unrelated, keys));
    AddInterface(from).AddSetting(KRO_ATTR_FRAMEWAIT_MSEC, 7, status);
    EXPECT_FALSE(list.CanInterfaceSupportBeBuilt(from, unrelated, keys));
    EXPECT_TRUE(list.CanInterfaceSupportBeBuilt(from, to, keys));

    list.BuildInterface(from, to, keys, status);
    // The repeated call must not add another action: the count is 2, not 3.
    list.BuildInterface(from, to, keys, status);
    ASSERT_EQ(list.GetNumActions(), 2u);
    EXPECT_TRUE(SettingsAt(1).interfaceType.Matches(to));
    EXPECT_EQ(SettingsAt(1).FindAttributeValue<uint32_t>(KRO_ATTR_FRAMEWAIT_MSEC), 7u);
}

} // namespace
} // namespace zkvora::test
