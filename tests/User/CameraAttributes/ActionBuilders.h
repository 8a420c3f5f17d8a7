/*
 * Builds camera actions, attributes and printed text for the action and attribute tests. Add
 * creates an action in a list and finds it again by its identifier, and AddSerial rests on it.
 * AddNumeric does the same for attributes, and ModeTree joins two of these to the values of a
 * string attribute. The references handed back point into the list or tree passed in, which must
 * outlive them.
 */
#pragma once

#include "User/CameraAttributes/CameraActionClock.h"
#include "User/CameraAttributes/CameraActionInterface.h"
#include "User/CameraAttributes/CameraActionPG.h"
#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/CameraAttributeString.h"
#include "User/CameraFile/CameraFileWriter.h"

#include <gtest/gtest.h>

namespace zkvora::test {

// An Action that does not fit the type ends in std::bad_cast, as the cast is to a reference.
template <class Action>
Action& Add(CameraActionList& list, CameraActionType type)
{
    Status status = 0;
    return dynamic_cast<Action&>(*list.FindActionFromId(list.CreateAction(type, status)));
}

inline CameraActionSerial& AddSerial(CameraActionList& list, const char* command)
{
    Status status = 0;
    auto& action = Add<CameraActionSerial>(list, CameraActionType::Serial);
    action.SetCommand(command, status);
    return action;
}

/// From -1000 to 1000, displayed as it is.
inline CameraAttributeNumeric& AddNumeric(CameraAttributeList& tree, const char* name, int32_t current)
{
    Status status = 0;
    const uint32_t id = tree.CreateNumericAttribute(name, status);
    auto& attribute = dynamic_cast<CameraAttributeNumeric&>(*tree.FindActionListFromId(id));
    attribute.values = {.current = current, .minimum = -1000, .maximum = 1000};
    attribute.SetMultiplier(1.0);
    return attribute;
}

/// "Mode", whose current value is "a", with a "Gain" of 1 under its value "A" and one of 2 under "B".
struct ModeTree {
    explicit ModeTree(CameraAttributeList& tree)
        : gainB(AddNumeric(tree, "Gain", 2)), gainA(AddNumeric(tree, "Gain", 1)),
          mode(dynamic_cast<CameraAttributeString&>(
              *tree.FindActionListFromId(tree.CreateStringAttribute("Mode", status))))
    {
        tree.ConnectAttributes(mode.GetId(), gainA.GetId(), mode.CreateValue("A", status), status);
        tree.ConnectAttributes(mode.GetId(), gainB.GetId(), mode.CreateValue("B", status), status);
        mode.SetCurrent("a", status);
        EXPECT_EQ(status, KRO_SUCCESS);
    }

    // Members are initialized in this order, whatever the constructor lists: status is zero before
    // the creation of mode uses it, and gainB is older than gainA, so a lookup that prefers the
    // oldest can be told from one that prefers the active.
    Status status = 0;
    CameraAttributeNumeric& gainB;
    CameraAttributeNumeric& gainA;
    CameraAttributeString& mode;
};

template <class Printable>
std::string Printed(const Printable& object)
{
    CameraFileWriter out;
    object.Print(out);
    return out.Text();
}

} // namespace zkvora::test
