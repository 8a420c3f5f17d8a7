#include "ActionBuilders.h"
#include "support/BoardDouble.h"

namespace zkvora::test {
namespace {

using enum PGOperation;

class PatternAction : public OpenedDouble {
protected:
    void SetUp() override
    {
        OpenedDouble::SetUp();
        action = &Add<CameraActionPG>(Unit().GetDefaultActions(), CameraActionType::PG);
        // The attributes start from known contents, so a remaining 0 can show that the action has
        // not written one.
        for (const uint32_t id : {KRO_ATTR_PG_MODE, KRO_ATTR_PG_SOURCE, KRO_ATTR_PG_LINE1_IDLE_STATE,
                                  KRO_ATTR_PG_LINE1_INITIAL_STATE, KRO_ATTR_PG_LINE7_IDLE_STATE})
            OverrideAttribute(Unit(), id, 0);
        OverrideAttribute<PGWaveformVector>(Unit(), KRO_ATTR_PG_LINE1_WAVEFORM, {9, 9, 9});
        AddNumeric(Unit().GetCameraAttributes(), "Exposure", 100);
    }

    PGExpressionList& AddTicks(std::initializer_list<PGExpression> nodes)
    {
        PGExpressionList& list = *action->FindExpressionList(1, action->CreateExpression(1, status), status);
        for (const auto& [operation, operand] : nodes) {
            if (const auto* name = std::get_if<std::string>(&operand))
                list.AddStringOperation(operation, *name, status);
            else
                list.AddNumericOperation(operation, std::get<uint32_t>(operand), status);
        }
        return list;
    }

    Status status = 0;
    CameraActionPG* action = nullptr;
};

TEST_F(PatternAction, ExpressionsRunFromLeftToRightAndPrintWhatTheyMean)
{
    // A result starts at 0 and takes the operations in turn, without precedence: (1 + 100) * 3 / 2
    // is 303 / 2, cut to 151. 0 - 5 wraps to 4294967291 in 32 bits. After the division by zero or
    // the missing attribute the running value is 0 and the rest still runs, so the last two rows
    // give 1 and 2 beside their errors. In the text a leading plus is dropped and attribute names
    // stand in parentheses.
    const struct {
        const PGExpressionList& list;
        uint32_t value;
        Status status;
        const char* text;
    } cases[] = {
        {AddTicks({}), 0, KRO_SUCCESS, "0"},
        {AddTicks({{Minus, 5u}}), 4294967291, KRO_SUCCESS, "0 - 5"},
        {AddTicks({{Plus, 1u}, {Plus, "exposure"}, {Multiply, 3u}, {Divide, 2u}}), 151, KRO_SUCCESS,
         "1 + (exposure) * 3 / 2"},
        {AddTicks({{Plus, 7u}, {Divide, 0u}, {Plus, 1u}}), 1, KRO_ERR_DIVISION_BY_ZERO, "7 / 0 + 1"},
        {AddTicks({{Plus, "Gone"}, {Plus, 2u}}), 2, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND, "(Gone) + 2"},
    };
    for (const auto& expected : cases) {
        Status outcome = 0;
        EXPECT_EQ(expected.list.Evaluate(outcome), expected.value) << expected.text;
        EXPECT_EQ(outcome, expected.status) << expected.text;
        EXPECT_EQ(expected.list.Print(), expected.text);
    }
}

TEST_F(PatternAction, OperationsCanBeReadBackByIndex)
{
    PGExpressionList& list = AddTicks({{Plus, 4u}, {Divide, "Exposure"}});
    uint32_t operation = 9, value = 9, length = 0;
    char name[] = "123456789";
    // Two operations have the indexes 0 and 1, so index 2 leaves value at 9.
    list.GetNumericOperation(2, operation, value, status);
    EXPECT_EQ(value, 9u);
    // Read as a number, an attribute operand yields its current value, here 100, while
    // GetStringOperation yields its name.
    list.GetNumericOperation(1, operation, value, status);
    EXPECT_EQ(value, 100u);
    list.GetStringOperation(1, operation, length, name);
    EXPECT_STREQ(name, "Exposure");
    EXPECT_EQ(operation, static_cast<uint32_t>(Divide));
    EXPECT_EQ(list.GetOperationType(1, status), PGOperandType::AttributeName);
    EXPECT_EQ(StatusOf([&](Status& s) { list.GetOperationType(2, s); }), KRO_ERR_INVALID_ARGUMENT);
    EXPECT_EQ(StatusOf([&](Status& s) { list.AddNumericOperation(PGOperation{4}, 1, s); }),
              KRO_ERR_OUT_OF_MEMORY);
    EXPECT_EQ(list.GetNumOperations(), 2u);
}

TEST_F(PatternAction, WaveformFollowsItsCameraAttributeAndTheModeIsWrittenOnce)
{
    action->options.mode.Set(1);
    action->options.source.Set(2);
    action->SetInitialState(1, CameraActionPG::kStateHigh, status);
    AddTicks({{Plus, 10u}});
    AddTicks({{Plus, "Exposure"}, {Multiply, 3u}});
    ASSERT_EQ(GoTo(ExecutionState::Initialized), KRO_SUCCESS);
    EXPECT_EQ(Get(KRO_ATTR_PG_MODE), 1u);
    EXPECT_EQ(Get(KRO_ATTR_PG_LINE1_INITIAL_STATE), CameraActionPG::kStateHigh);
    EXPECT_EQ(Get(KRO_ATTR_PG_LINE1_IDLE_STATE), 0u);
    EXPECT_EQ(Get<PGWaveformVector>(KRO_ATTR_PG_LINE1_WAVEFORM), (PGWaveformVector{10, 300}));

    // Zeros put in by hand show what a change of Exposure writes again: the waveform, whose second
    // entry is now 7 * 3 = 21, and the source, but not the mode.
    Set(KRO_ATTR_PG_MODE, 0);
    Set(KRO_ATTR_PG_SOURCE, 0);
    Unit().GetCameraAttributes().SetFormattedValueByName("Exposure", status, 7.0);
    EXPECT_EQ(Get<PGWaveformVector>(KRO_ATTR_PG_LINE1_WAVEFORM), (PGWaveformVector{10, 21}));
    EXPECT_EQ(Get(KRO_ATTR_PG_MODE), 0u);
    EXPECT_EQ(Get(KRO_ATTR_PG_SOURCE), 2u);
    EXPECT_EQ(status, KRO_SUCCESS);
}

TEST_F(PatternAction, WaveformThatIsTooLongEndsTheWritingAtItsLine)
{
    action->SetInitialState(1, CameraActionPG::kStateHigh, status);
    action->SetIdleState(1, CameraActionPG::kStateLow, status);
    action->SetIdleState(7, CameraActionPG::kStateLow, status);
    for (int count = 0; count < 33; ++count)
        AddTicks({});
    EXPECT_EQ(GoTo(ExecutionState::Initialized), KRO_ERR_TOO_MANY_TRANSITIONS);
    EXPECT_EQ(Get(KRO_ATTR_PG_LINE1_IDLE_STATE), CameraActionPG::kStateLow);
    EXPECT_EQ(Get(KRO_ATTR_PG_LINE1_INITIAL_STATE), 0u);
    EXPECT_EQ(Get(KRO_ATTR_PG_LINE7_IDLE_STATE), 0u);

    // An invalid line still yields a value, the tri-state one, so the failure shows in status.
    EXPECT_EQ(action->GetIdleState(8, status), CameraActionPG::kStateTriState);
    EXPECT_EQ(status, KRO_ERR_INVALID_PG_LINE);
}

TEST_F(PatternAction, PrintsOnlyWhatWasGivenAndTheParserAccepts)
{
    // Source 7 prints as Fixed together with the minimum of 40 ticks, and gating mode 10 in
    // hexadecimal as 0x0A. The mode is not set here and gets no line, whereas an option set to
    // false does, as No.
    action->options.source.Set(7);
    action->options.gatingMode.Set(10);
    action->options.minWaveformTicks.Set(40);
    action->options.captureFollowsPG.Set(false);
    action->SetInitialState(0, CameraActionPG::kStateHigh, status);
    action->DeleteExpressions(0, status);
    action->SetIdleState(1, 0, status);
    AddTicks({{Plus, 1u}});
    AddTicks({{Plus, "Exposure"}});
    // Printing a clone shows as well that the copy carries over the options, states and
    // expressions.
    EXPECT_EQ(Printed(*action->Clone(nullptr, status)), R"(Action (PG) {
   Line (1) {
      Start (Low)
      Idle (TriState)
      1, (Exposure)
   }
   PulseMode (0x0A)
   RepeatSource (Fixed, 40)
   CaptureFollowsPG (No)
}
)");
}

} // namespace
} // namespace zkvora::test
