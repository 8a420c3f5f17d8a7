#pragma once

#include "User/Board/InterfaceType.h"
#include "User/CameraAttributes/CameraAction.h"
#include "User/CameraAttributes/PGExpressionList.h"

#include <string>
#include <vector>

namespace zkvora {

class InterfaceInfo;
class ParseContext;
class ParseErrors;

/// Creates the sections, camera actions and camera attributes of a document while the parser reads them, each
/// in the innermost open construct, and hands them their properties. The grammar sees to it that a property
/// meets an object of its kind. A header-only parse creates nothing but empty sections. One parse owns it.
class DocumentBuilder {
public:
    DocumentBuilder(ParseContext& document, ParseErrors& errors) : document_(document), errors_(errors) {}

    void BeginInterface(const std::string& type);
    void EndInterface();
    /// The open section, or else the settings of the open interface action; null in a header-only parse.
    InterfaceInfo* CurrentInterface() const;

    // Each of these opens an object, which PopAction closes.
    void BeginAction(CameraActionType type);
    void BeginInterfaceAction(const std::string& type);
    void BeginNumericAttribute(const std::string& name);
    void BeginStringAttribute(const std::string& name);
    void BeginStringValue(const std::string& name);
    void PopAction();

    void SetClockFrequency(double frequency);
    /// Without effect unless a numeric attribute owns the action.
    void UseClockBoundAttribute(bool formattedValue);

    void SetSerialCommand(const std::string& text);
    void SetSerialResponse(const std::string& text);
    void SetSerialTimeout(uint32_t timeout);
    void SetSerialDelay(uint32_t delay);
    void SetSerialChecksum(uint32_t mode);

    void SetPGClockSource(uint32_t code);
    void SetPGPulseMode(uint32_t mode);
    void SetPGRepeatSource(uint32_t fixedCount);
    void SetPGCaptureFollowsPG(bool follows);
    /// The statements of a line that the generator lacks are without effect.
    void SetCurrentLine(uint32_t line) { line_ = line; }
    void SetPGIdleState(uint32_t state);
    void SetPGInitialState(uint32_t state);
    void CreatePGExpression();
    void AddStringOperation(PGOperation operation, const std::string& attributeName);
    void AddNumericOperation(PGOperation operation, double operand);

    void SetNumericAttributeCurrent(uint32_t value);
    void SetNumericAttributeDefault(uint32_t value);
    void SetNumericAttributeMin(uint32_t value);
    void SetNumericAttributeMax(uint32_t value);
    void SetNumericAttributeIncrement(uint32_t value);
    void SetNumericAttributePrecision(uint32_t decimals);
    void SetNumericAttributeOffset(double offset);
    void SetNumericAttributeMultiplier(double multiplier);
    void SetNumericAttributeUnits(const std::string& units);

    void AddEmptyStringValue(const std::string& name);
    void SetStringAttributeCurrent(const std::string& name);
    void SetStringAttributeDefault(const std::string& name);

private:
    template <typename Operation>
    void Build(Operation operation);
    template <typename Object, typename Operation>
    void Change(Operation operation);
    template <typename Create>
    void Open(Create create);
    CameraAttributeTicket* ConnectToParentAttribute(uint32_t childId, Status& status);
    InterfaceType ReadInterfaceType(const std::string& text);

    ParseContext& document_;
    ParseErrors& errors_;
    InterfaceInfo* section_ = nullptr;
    /// The open attributes, values and actions, the innermost last. The document owns them.
    std::vector<CameraAttributeTicket*> open_;
    uint32_t line_ = 0;
    PGExpressionList* expression_ = nullptr;
};

} // namespace zkvora
