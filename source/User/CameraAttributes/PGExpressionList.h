#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"
#include "User/CameraAttributes/CameraAttributeTicket.h"

#include <zkvora/private.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zkvora {

enum class PGOperation : uint32_t {
    Plus = KRO_PG_ADD,
    Minus = KRO_PG_SUBTRACT,
    Multiply = KRO_PG_MULTIPLY,
    Divide = KRO_PG_DIVIDE,
};
enum class PGOperandType : uint32_t {
    Number = KRO_PG_OPERAND_NUMBER,
    AttributeName = KRO_PG_OPERAND_ATTRIBUTE
};

/// An operand: a number, or the name of a numeric camera attribute.
using PGExpressionValue = std::variant<uint32_t, std::string>;

struct PGExpression {
    PGOperation operation;
    PGExpressionValue operand;
};

/// One tick count of a waveform: operations that are applied from left to right to 0, without precedence, in
/// unsigned 32-bit arithmetic. A `CameraActionPG` owns it; its own lock guards additions and evaluation.
class PGExpressionList : public CameraAttributeTicket {
public:
    PGExpressionList(VORAAcqUnit* unit, Status& status);
    PGExpressionList(VORAAcqUnit* unit, const PGExpressionList& other, Status& status);
    std::unique_ptr<PGExpressionList> Clone(VORAAcqUnit* unit, Status& status) const;

    void AddNumericOperation(PGOperation operation, uint32_t number, Status& status);
    /// The name is looked up when the list is evaluated, not now.
    void AddStringOperation(PGOperation operation, std::string_view attributeName, Status& status);

    /// After an error the remaining operations still run, and the value comes back with the error.
    uint32_t Evaluate(Status& status) const;

    uint32_t GetNumOperations() const;
    /// An index past the end is an error.
    PGOperandType GetOperationType(uint32_t index, Status& status) const;
    /// An index past the end writes nothing. The value of a name is the attribute's current one.
    void GetNumericOperation(uint32_t index, uint32_t& operation, uint32_t& value, Status& status) const;
    /// An index past the end writes nothing; a null buffer gives only the name's length (0 for a number).
    void GetStringOperation(uint32_t index, uint32_t& operation, uint32_t& length, char* buffer) const;

    /// The camera-file form, such as "100 * (Gain) / 2".
    std::string Print() const;

private:
    void AddOperation(PGOperation operation, PGExpressionValue operand, Status& status);
    uint32_t GetValue(const PGExpressionValue& operand, Status& status) const;

    ReentrantMutex lock_;
    std::vector<PGExpression> nodes_;
};

} // namespace zkvora
