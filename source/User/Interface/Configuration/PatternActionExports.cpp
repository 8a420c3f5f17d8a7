#include "User/CameraAttributes/CameraActionPG.h"
#include "User/Interface/Configuration/EditingFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

struct ExpressionAddress {
    KroSessionId session;
    uint32_t list, action, line, expression;
};

template <class Operation>
int32_t WithExpression(const ExpressionAddress& at, Needs needs, Operation operation)
{
    return WithAction<CameraActionPG>(
        {at.session, at.list, kOrDefault}, at.action, needs, [&](auto& pattern, Status& status) {
            RunOnFound<PGExpressionList>(pattern.FindExpressionList(at.line, at.expression, status),
                                         operation, status);
        });
}

} // namespace

int32_t zkvorauCameraActionPGGetMaxNumLines(uint32_t* count)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    *count = CameraActionPG::kNumLines;
    return KRO_SUCCESS;
}

int32_t zkvorauCameraActionPGSetMode(KroSessionId session, uint32_t list, uint32_t action, uint32_t value)
{
    return WithAction<CameraActionPG>({session, list}, action, kEdit,
                                      [&](auto& pattern) { pattern.options.mode.Set(value); });
}

int32_t zkvorauCameraActionPGSetGate(KroSessionId session, uint32_t list, uint32_t action, uint32_t value)
{
    return WithAction<CameraActionPG>({session, list}, action, kEdit,
                                      [&](auto& pattern) { pattern.options.gate.Set(value); });
}

int32_t zkvorauCameraActionPGSetGatePolarity(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t value)
{
    return WithAction<CameraActionPG>({session, list}, action, kEdit,
                                      [&](auto& pattern) { pattern.options.gatePolarity.Set(value); });
}

int32_t zkvorauCameraActionPGSetSource(KroSessionId session, uint32_t list, uint32_t action, uint32_t value)
{
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kEdit,
                                      [&](auto& pattern) { pattern.options.source.Set(value); });
}

int32_t zkvorauCameraActionPGGetSource(KroSessionId session, uint32_t list, uint32_t action, uint32_t* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kAnyState,
                                      [&](auto& pattern) { *value = pattern.options.source.value; });
}

int32_t zkvorauCameraActionPGSetMinWaveformTicks(KroSessionId session, uint32_t list, uint32_t action,
                                                 uint32_t value)
{
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kEdit,
                                      [&](auto& pattern) { pattern.options.minWaveformTicks.Set(value); });
}

int32_t zkvorauCameraActionPGGetMinWaveformTicks(KroSessionId session, uint32_t list, uint32_t action,
                                                 uint32_t* value)
{
    if (AnyNull(value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kAnyState, [&](auto& pattern) {
        *value = pattern.options.minWaveformTicks.value;
    });
}

int32_t zkvorauCameraActionPGClearMinWaveformTicks(KroSessionId session, uint32_t list, uint32_t action)
{
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kAnyState,
                                      [&](auto& pattern) { pattern.options.minWaveformTicks.isSet = false; });
}

int32_t zkvorauCameraActionPGSetCaptureFollowsPG(KroSessionId session, uint32_t list, uint32_t action,
                                                 int32_t follows)
{
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kEdit, [&](auto& pattern) {
        pattern.options.captureFollowsPG.Set(follows > 0);
    });
}

int32_t zkvorauCameraActionPGGetCaptureFollowsPG(KroSessionId session, uint32_t list, uint32_t action,
                                                 uint8_t* follows)
{
    if (AnyNull(follows))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kAnyState, [&](auto& pattern) {
        *follows = pattern.options.captureFollowsPG.value;
    });
}

int32_t zkvorauCameraActionPGGetCtrlLinesInAction(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t* count, uint32_t* lines)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>({session, list, kOrDefault}, action, kEdit,
                                      [&](auto& pattern) { pattern.GetCtrlLinesInAction(*count, lines); });
}

int32_t zkvorauCameraActionPGSetInitialState(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t line, uint32_t state)
{
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kAnyState,
        [&](auto& pattern, Status& status) { pattern.SetInitialState(line, state, status); });
}

int32_t zkvorauCameraActionPGGetInitialState(KroSessionId session, uint32_t list, uint32_t action,
                                             uint32_t line, uint32_t* state)
{
    if (AnyNull(state))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kAnyState,
        [&](auto& pattern, Status& status) { *state = pattern.GetInitialState(line, status); });
}

int32_t zkvorauCameraActionPGSetIdleState(KroSessionId session, uint32_t list, uint32_t action, uint32_t line,
                                          uint32_t state)
{
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kAnyState,
        [&](auto& pattern, Status& status) { pattern.SetIdleState(line, state, status); });
}

int32_t zkvorauCameraActionPGGetIdleState(KroSessionId session, uint32_t list, uint32_t action, uint32_t line,
                                          uint32_t* state)
{
    if (AnyNull(state))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kAnyState,
        [&](auto& pattern, Status& status) { *state = pattern.GetIdleState(line, status); });
}

int32_t zkvorauCameraActionPGCreateExpression(KroSessionId session, uint32_t list, uint32_t action,
                                              uint32_t line, uint32_t* expression)
{
    if (AnyNull(expression))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kEdit,
        [&](auto& pattern, Status& status) { *expression = pattern.CreateExpression(line, status); });
}

int32_t zkvorauCameraActionPGDeleteExpressions(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t line)
{
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kEdit,
        [&](auto& pattern, Status& status) { pattern.DeleteExpressions(line, status); });
}

int32_t zkvorauCameraActionPGGetExpressionIds(KroSessionId session, uint32_t list, uint32_t action,
                                              uint32_t line, uint32_t* count, uint32_t* ids)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithAction<CameraActionPG>(
        {session, list, kOrDefault}, action, kAnyState,
        [&](auto& pattern, Status& status) { pattern.GetExpressionIds(line, *count, ids, status); });
}

int32_t zkvorauCameraActionPGAddExpressionNumeric(KroSessionId session, uint32_t list, uint32_t action,
                                                  uint32_t line, uint32_t expression, uint32_t operation,
                                                  uint32_t number)
{
    return WithExpression({session, list, action, line, expression}, kEdit,
                          [&](PGExpressionList& found, Status& status) {
                              found.AddNumericOperation(PGOperation{operation}, number, status);
                          });
}

int32_t zkvorauCameraActionPGAddExpressionString(KroSessionId session, uint32_t list, uint32_t action,
                                                 uint32_t line, uint32_t expression, uint32_t operation,
                                                 const char* attributeName)
{
    if (AnyNull(attributeName))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kEdit,
                          [&](PGExpressionList& found, Status& status) {
                              found.AddStringOperation(PGOperation{operation}, attributeName, status);
                          });
}

int32_t zkvorauCameraActionPGExpressionGetValue(KroSessionId session, uint32_t list, uint32_t action,
                                                uint32_t line, uint32_t expression, uint32_t* ticks)
{
    if (AnyNull(ticks))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kAnyState,
                          [&](PGExpressionList& found, Status& status) { *ticks = found.Evaluate(status); });
}

int32_t zkvorauCameraActionPGExpressionGetNumOperations(KroSessionId session, uint32_t list, uint32_t action,
                                                        uint32_t line, uint32_t expression, uint32_t* count)
{
    if (AnyNull(count))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kAnyState,
                          [&](PGExpressionList& found) { *count = found.GetNumOperations(); });
}

int32_t zkvorauCameraActionPGExpressionGetType(KroSessionId session, uint32_t list, uint32_t action,
                                               uint32_t line, uint32_t expression, uint32_t index,
                                               uint32_t* type)
{
    if (AnyNull(type))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kAnyState,
                          [&](PGExpressionList& found, Status& status) {
                              const PGOperandType operand = found.GetOperationType(index, status);
                              if (!IsError(status))
                                  *type = static_cast<uint32_t>(operand);
                          });
}

int32_t zkvorauCameraActionPGExpressionGetNumericOperation(KroSessionId session, uint32_t list,
                                                           uint32_t action, uint32_t line,
                                                           uint32_t expression, uint32_t index,
                                                           uint32_t* operation, uint32_t* value)
{
    if (AnyNull(operation, value))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kAnyState,
                          [&](PGExpressionList& found, Status& status) {
                              found.GetNumericOperation(index, *operation, *value, status);
                          });
}

int32_t zkvorauCameraActionPGExpressionGetStringOperation(KroSessionId session, uint32_t list,
                                                          uint32_t action, uint32_t line, uint32_t expression,
                                                          uint32_t index, uint32_t* operation,
                                                          uint32_t* length, char* attributeName)
{
    if (AnyNull(operation, length))
        return KRO_ERR_INVALID_ARGUMENT;
    return WithExpression({session, list, action, line, expression}, kAnyState, [&](PGExpressionList& found) {
        found.GetStringOperation(index, *operation, *length, attributeName);
    });
}
