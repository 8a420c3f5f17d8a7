/*
 * Builds a tick count from a list of operations and works it out on demand. Both add methods end
 * in AddOperation, which appends a node under the lock, while Evaluate folds a copy of the nodes
 * starting from 0. A name stays text until GetValue asks the unit's camera attributes for its
 * number, so a result follows the attribute's current value. Print turns the same nodes into
 * camera-file text.
 */
#include "User/CameraAttributes/PGExpressionList.h"

#include "User/Board/VORAAcqUnit.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {
namespace {

uint32_t Operate(PGOperation operation, uint32_t value, uint32_t operand, Status& status)
{
    switch (operation) {
    case PGOperation::Plus:
        return value + operand;
    case PGOperation::Minus:
        // Wraps below zero, so 0 - 1 is 4294967295.
        return value - operand;
    case PGOperation::Multiply:
        return value * operand;
    case PGOperation::Divide:
        break;
    }
    // Only a division gets here. A zero divisor yields 0 with an error, and Evaluate goes on from
    // there: 8 / 0 + 5 returns 5.
    if (operand != 0)
        return value / operand;
    SetError(status, KRO_ERR_DIVISION_BY_ZERO);
    return 0;
}

char GetOpChar(PGOperation operation)
{
    // The operation's number is the index, so the characters must keep the order of the
    // enumeration's values.
    return "+-*/"[static_cast<uint32_t>(operation)];
}

std::string PrintOperand(const PGExpressionValue& operand)
{
    if (const auto* name = std::get_if<std::string>(&operand))
        return "(" + CameraFileWriter::EscapeText(*name) + ")";
    return std::to_string(std::get<uint32_t>(operand));
}

} // namespace

PGExpressionList::PGExpressionList(VORAAcqUnit* unit, Status& status)
    : CameraAttributeTicket(unit), lock_(status)
{}

PGExpressionList::PGExpressionList(VORAAcqUnit* unit, const PGExpressionList& other, Status& status)
    : CameraAttributeTicket(unit), lock_(status), nodes_(other.nodes_)
{}

std::unique_ptr<PGExpressionList> PGExpressionList::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<PGExpressionList>(status, unit, *this, status);
}

void PGExpressionList::AddNumericOperation(PGOperation operation, uint32_t number, Status& status)
{
    CatchOutOfMemory(status, [&] { AddOperation(operation, number, status); });
}

void PGExpressionList::AddStringOperation(PGOperation operation, std::string_view attributeName,
                                          Status& status)
{
    // The copy of the name is made inside the guarded call, so that a failure to allocate it also
    // ends up in the status.
    CatchOutOfMemory(status, [&] { AddOperation(operation, std::string(attributeName), status); });
}

void PGExpressionList::AddOperation(PGOperation operation, PGExpressionValue operand, Status& status)
{
    // Callers know an unknown operation by the code of a node that could not be made.
    if (operation > PGOperation::Divide)
        SetError(status, KRO_ERR_OUT_OF_MEMORY);
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    nodes_.push_back({operation, std::move(operand)});
}

uint32_t PGExpressionList::GetValue(const PGExpressionValue& operand, Status& status) const
{
    const auto* name = std::get_if<std::string>(&operand);
    if (!name)
        return std::get<uint32_t>(operand);
    // A list without a unit has no attributes to look a name up in, so a name gives an error and
    // 0.
    if (GetUnit())
        return static_cast<uint32_t>(GetUnit()->GetCameraAttributes().GetNumericValueByName(*name, status));
    SetError(status, KRO_ERR_CAMERA_ATTRIBUTE_NOT_FOUND);
    return 0;
}

uint32_t PGExpressionList::Evaluate(Status& status) const
{
    if (IsError(status))
        return 0;
    // A name takes the tree's lock, which ranks before this one, so the operands are read from a copy.
    const std::vector<PGExpression> nodes = [&] {
        const SyncLock guard(lock_);
        return nodes_;
    }();
    uint32_t value = 0;
    // The text "100 * (Gain) / 2" is held as +100, *Gain, /2; with Gain at 3 the value goes 0,
    // 100, 300, 150.
    for (const PGExpression& node : nodes)
        value = Operate(node.operation, value, GetValue(node.operand, status), status);
    return value;
}

uint32_t PGExpressionList::GetNumOperations() const
{
    return static_cast<uint32_t>(nodes_.size());
}

PGOperandType PGExpressionList::GetOperationType(uint32_t index, Status& status) const
{
    if (index >= nodes_.size())
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    else if (std::holds_alternative<std::string>(nodes_[index].operand))
        return PGOperandType::AttributeName;
    // Also the answer for a bad index, so the caller must look at the status to tell the two
    // apart.
    return PGOperandType::Number;
}

void PGExpressionList::GetNumericOperation(uint32_t index, uint32_t& operation, uint32_t& value,
                                           Status& status) const
{
    if (index >= nodes_.size())
        return;
    value = GetValue(nodes_[index].operand, status);
    operation = static_cast<uint32_t>(nodes_[index].operation);
}

void PGExpressionList::GetStringOperation(uint32_t index, uint32_t& operation, uint32_t& length,
                                          char* buffer) const
{
    if (index >= nodes_.size())
        return;
    const auto* operand = std::get_if<std::string>(&nodes_[index].operand);
    const std::string_view name = operand ? std::string_view(*operand) : "";
    length = static_cast<uint32_t>(name.size());
    if (!buffer)
        return;
    // The terminator goes right after the copied characters, so the buffer needs room for length +
    // 1; for a number it gets an empty string.
    buffer[name.copy(buffer, name.size())] = '\0';
    operation = static_cast<uint32_t>(nodes_[index].operation);
}

std::string PGExpressionList::Print() const
{
    // Evaluation starts from 0, which the text can leave out only before an addition.
    const bool startsWithOperand = !nodes_.empty() && nodes_.front().operation == PGOperation::Plus;
    // A first operation of -5 prints as "0 - 5", while +5 prints as just "5", because the loop
    // leaves out the operator while the text is empty.
    std::string text = startsWithOperand ? "" : "0";
    for (const PGExpression& node : nodes_) {
        if (!text.empty())
            text += {' ', GetOpChar(node.operation), ' '};
        text += PrintOperand(node.operand);
    }
    return text;
}

} // namespace zkvora
