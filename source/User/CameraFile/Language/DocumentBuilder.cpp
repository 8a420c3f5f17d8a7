/*
 * Builds the camera file's document from the calls that the grammar makes while it parses. Objects
 * that are still open form the stack open_: a Begin call creates an object and pushes it, the
 * setters change the one on top, and PopAction closes it. An interface section is kept apart in
 * section_ between BeginInterface and EndInterface. Changes to opened objects run through Build,
 * which does nothing for a header-only document, so the stack then stays empty. The calls must
 * come in the nesting order of the file, because the type of the top object is assumed and not
 * checked.
 */
#include "User/CameraFile/Language/DocumentBuilder.h"

#include "Shared/Allocation.h"
#include "Shared/SaturatingCast.h"
#include "Shared/Text.h"
#include "User/CameraAttributes/CameraActionClock.h"
#include "User/CameraAttributes/CameraActionInterface.h"
#include "User/CameraAttributes/CameraActionPG.h"
#include "User/CameraAttributes/CameraActionSerial.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/CameraAttributeString.h"
#include "User/CameraFile/Language/ParseContext.h"
#include "User/CameraFile/Language/ParseErrors.h"

namespace zkvora {

namespace {

// What a fixed repeat count implies for the pattern generator.
constexpr uint32_t kFixedRepeatMode = 1;
constexpr uint32_t kFixedRepeatGate = 0;

} // namespace

// Each operation gets a fresh status, so an error from an earlier statement does not carry over.
// Memory exhaustion, whether thrown or reported in the status, is handed to errors_ only after the
// operation has been left.
template <typename Operation>
void DocumentBuilder::Build(Operation operation)
{
    if (document_.IsHeaderOnly())
        return;
    Status status = 0;
    CatchOutOfMemory(status, [&] { operation(status); });
    errors_.StopIfOutOfMemory(status);
}

// The caller vouches that the top of the stack is an Object, since static_cast checks nothing.
// open_.back() is evaluated inside the lambda, so a header-only document with an empty stack never
// reaches it.
template <typename Object, typename Operation>
void DocumentBuilder::Change(Operation operation)
{
    Build([&](Status& status) { operation(static_cast<Object&>(*open_.back()), status); });
}

// `create` gives the new object, or null. Going on without it would apply its statements to the one around
// it.
template <typename Create>
void DocumentBuilder::Open(Create create)
{
    Build([&](Status& status) {
        CameraAttributeTicket* object = create(status);
        // Build catches this and ends the parse. A null object is thus treated as a lack of
        // memory, whatever made the creation fail.
        if (!object)
            throw std::bad_alloc();
        // Pushed only after `create` has returned, so during creation the top is still the
        // enclosing object.
        open_.push_back(object);
    });
}

// The dereference relies on Fail not returning.
InterfaceType DocumentBuilder::ReadInterfaceType(const std::string& text)
{
    const std::optional<InterfaceType> type = ParseInterfaceType(text);
    if (!type)
        errors_.Fail("\"%s\" is not a valid interface type", text.c_str());
    return *type;
}

// Does not use Build, so the section is appended for a header-only document too. The type is read
// before AppendInterface is called, so an invalid one appends nothing.
void DocumentBuilder::BeginInterface(const std::string& type)
{
    Status status = 0;
    CatchOutOfMemory(status, [&] { section_ = &document_.AppendInterface(ReadInterfaceType(type)); });
    errors_.StopIfOutOfMemory(status);
}

// The checks need section_, so it is cleared last. From then on CurrentInterface turns to the open
// interface action instead.
void DocumentBuilder::EndInterface()
{
    if (section_->HasError())
        errors_.Fail("%s", section_->GetErrorText().c_str());
    if (!InterfaceInfo::IsLegalNumTaps(section_->GetNumTaps()))
        errors_.Fail("Illegal number of taps defined.  Number of taps must be 0, 1, 2, 4, or 8.");
    section_ = nullptr;
}

// A section being read takes precedence. Without one, the top of the stack must be an interface
// action. Callers have to expect null, which a header-only document gives.
InterfaceInfo* DocumentBuilder::CurrentInterface() const
{
    if (document_.IsHeaderOnly())
        return nullptr;
    return section_ ? section_ : &static_cast<CameraActionInterface*>(open_.back())->GetSettings();
}

void DocumentBuilder::BeginAction(CameraActionType type)
{
    // With an empty stack the action joins the document's default actions, otherwise the list on
    // top of the stack. The new action is the last of its owner; the status is checked first
    // because after a failed creation the last one would be an older action, or none.
    Open([&](Status& status) {
        auto& owner =
            open_.empty() ? document_.GetDefaultActions() : static_cast<CameraActionList&>(*open_.back());
        owner.CreateAction(type, status);
        return IsError(status) ? nullptr : owner.GetAction(owner.GetNumActions() - 1);
    });
}

void DocumentBuilder::BeginInterfaceAction(const std::string& type)
{
    BeginAction(CameraActionType::Interface);
    // For "digital" the action keeps the interface type it was created with. Other names are read
    // outside Change, so an invalid one ends the parse even for a header-only document.
    if (EqualsIgnoringCase(type, "digital"))
        return;
    const InterfaceType boards = ReadInterfaceType(type);
    Change<CameraActionInterface>([&](auto& action, Status&) { action.SetInterfaceType(boards); });
}

void DocumentBuilder::BeginNumericAttribute(const std::string& name)
{
    Open([&](Status& status) {
        return ConnectToParentAttribute(document_.GetCameraAttributes().CreateNumericAttribute(name, status),
                                        status);
    });
}

void DocumentBuilder::BeginStringAttribute(const std::string& name)
{
    Open([&](Status& status) {
        return ConnectToParentAttribute(document_.GetCameraAttributes().CreateStringAttribute(name, status),
                                        status);
    });
}

// An attribute that is not at the top level stands in a value, which stands in a list attribute.
CameraAttributeTicket* DocumentBuilder::ConnectToParentAttribute(uint32_t childId, Status& status)
{
    CameraAttributeList& attributes = document_.GetCameraAttributes();
    // The child is not on the stack yet. With [attribute, value] open, index 0 is the parent
    // attribute and the top is the value under which the child applies; with four entries the
    // parent is index 2. A stack that is not empty must therefore hold at least two entries.
    if (!open_.empty())
        attributes.ConnectAttributes(open_[open_.size() - 2]->GetId(), childId, open_.back()->GetId(),
                                     status);
    return IsError(status) ? nullptr : attributes.FindActionListFromId(childId);
}

void DocumentBuilder::BeginStringValue(const std::string& name)
{
    Open([&](Status& status) {
        auto& attribute = static_cast<CameraAttributeString&>(*open_.back());
        attribute.CreateValue(name, status);
        return IsError(status) ? nullptr : attribute.GetValue(attribute.GetNumValues() - 1);
    });
}

// An empty stack is normal here: for a header-only document the Begin calls push nothing, but the
// grammar still closes what it opened.
void DocumentBuilder::PopAction()
{
    if (!open_.empty())
        open_.pop_back();
}

void DocumentBuilder::SetClockFrequency(double frequency)
{
    Change<CameraActionClock>([&](auto& clock, Status& status) {
        clock.UseBoundAttribute(false, status);
        clock.fixedFrequency = frequency;
    });
}

// This and SetClockFrequency switch the same flag, so the later statement decides. A fixed
// frequency set before stays stored but is not cleared.
void DocumentBuilder::UseClockBoundAttribute(bool formattedValue)
{
    Change<CameraActionClock>([&](auto& clock, Status& status) {
        clock.UseBoundAttribute(true, status);
        clock.useFormattedValue = formattedValue;
    });
}

void DocumentBuilder::SetSerialCommand(const std::string& text)
{
    Change<CameraActionSerial>([&](auto& serial, Status& status) { serial.SetCommand(text, status); });
}

void DocumentBuilder::SetSerialResponse(const std::string& text)
{
    Change<CameraActionSerial>([&](auto& serial, Status& status) { serial.SetResponse(text, status); });
}

void DocumentBuilder::SetSerialTimeout(uint32_t timeout)
{
    Change<CameraActionSerial>([&](auto& serial, Status&) { serial.timeout.Set(timeout); });
}

void DocumentBuilder::SetSerialDelay(uint32_t delay)
{
    Change<CameraActionSerial>([&](auto& serial, Status&) { serial.delay.Set(delay); });
}

void DocumentBuilder::SetSerialChecksum(uint32_t mode)
{
    Change<CameraActionSerial>([&](auto& serial, Status&) { serial.checksumMode.Set(mode); });
}

void DocumentBuilder::SetPGClockSource(uint32_t code)
{
    // Checked outside Change, so a bad code ends the parse for a header-only document as well.
    if (!CameraActionPG::IsClockCode(code))
        errors_.Fail("Bad clock source (0x%X).", code);
    Change<CameraActionPG>([&](auto& pattern, Status&) { pattern.SetSourceFromClockCode(code); });
}

void DocumentBuilder::SetPGPulseMode(uint32_t mode)
{
    Change<CameraActionPG>([&](auto& pattern, Status&) { pattern.options.gatingMode.Set(mode); });
}

// A fixed count sets three options together: the count itself, the mode and the gate. The gate is
// a different option from the gatingMode that SetPGPulseMode sets.
void DocumentBuilder::SetPGRepeatSource(uint32_t fixedCount)
{
    Change<CameraActionPG>([&](auto& pattern, Status&) {
        pattern.options.minWaveformTicks.Set(fixedCount);
        pattern.options.mode.Set(kFixedRepeatMode);
        pattern.options.gate.Set(kFixedRepeatGate);
    });
}

void DocumentBuilder::SetPGCaptureFollowsPG(bool follows)
{
    Change<CameraActionPG>([&](auto& pattern, Status&) { pattern.options.captureFollowsPG.Set(follows); });
}

// Applies to the pattern line that line_ holds at this moment, so the line has to be chosen before
// its states and expressions.
void DocumentBuilder::SetPGIdleState(uint32_t state)
{
    Change<CameraActionPG>(
        [&](auto& pattern, Status& status) { pattern.SetIdleState(line_, state, status); });
}

void DocumentBuilder::SetPGInitialState(uint32_t state)
{
    Change<CameraActionPG>(
        [&](auto& pattern, Status& status) { pattern.SetInitialState(line_, state, status); });
}

// Leaves the new expression in expression_, where the following Add calls append their operations
// in file order. A further call directs them to the next expression.
void DocumentBuilder::CreatePGExpression()
{
    Change<CameraActionPG>([&](auto& pattern, Status& status) {
        const uint32_t id = pattern.CreateExpression(line_, status);
        expression_ = pattern.FindExpressionList(line_, id, status);
    });
}

void DocumentBuilder::AddStringOperation(PGOperation operation, const std::string& attributeName)
{
    if (expression_)
        Build([&](Status& status) { expression_->AddStringOperation(operation, attributeName, status); });
}

void DocumentBuilder::AddNumericOperation(PGOperation operation, double operand)
{
    // Converting a double outside the 32-bit range directly would be undefined, so the operand is
    // held to the range first.
    const uint32_t number = SaturatingCast<uint32_t>(operand);
    if (expression_)
        Build([&](Status& status) { expression_->AddNumericOperation(operation, number, status); });
}

// The parser hands over a 32-bit word, and the cast gives back its sign: 4294967295 is stored as
// -1. The default, minimum and maximum do the same, while increment and precision stay unsigned.
void DocumentBuilder::SetNumericAttributeCurrent(uint32_t value)
{
    Change<CameraAttributeNumeric>(
        [&](auto& attribute, Status&) { attribute.values.current = static_cast<int32_t>(value); });
}

void DocumentBuilder::SetNumericAttributeDefault(uint32_t value)
{
    Change<CameraAttributeNumeric>(
        [&](auto& attribute, Status&) { attribute.values.defaultValue = static_cast<int32_t>(value); });
}

void DocumentBuilder::SetNumericAttributeMin(uint32_t value)
{
    Change<CameraAttributeNumeric>(
        [&](auto& attribute, Status&) { attribute.values.minimum = static_cast<int32_t>(value); });
}

void DocumentBuilder::SetNumericAttributeMax(uint32_t value)
{
    Change<CameraAttributeNumeric>(
        [&](auto& attribute, Status&) { attribute.values.maximum = static_cast<int32_t>(value); });
}

void DocumentBuilder::SetNumericAttributeIncrement(uint32_t value)
{
    Change<CameraAttributeNumeric>([&](auto& attribute, Status&) { attribute.values.increment = value; });
}

void DocumentBuilder::SetNumericAttributePrecision(uint32_t decimals)
{
    Change<CameraAttributeNumeric>([&](auto& attribute, Status&) { attribute.values.precision = decimals; });
}

void DocumentBuilder::SetNumericAttributeOffset(double offset)
{
    Change<CameraAttributeNumeric>([&](auto& attribute, Status&) { attribute.SetOffset(offset); });
}

void DocumentBuilder::SetNumericAttributeMultiplier(double multiplier)
{
    Change<CameraAttributeNumeric>([&](auto& attribute, Status&) { attribute.SetMultiplier(multiplier); });
}

void DocumentBuilder::SetNumericAttributeUnits(const std::string& units)
{
    Change<CameraAttributeNumeric>(
        [&](auto& attribute, Status& status) { attribute.SetUnits(units, status); });
}

// Closing the value at once makes the attribute the top again, so the next statement applies to
// the attribute and not to this value.
void DocumentBuilder::AddEmptyStringValue(const std::string& name)
{
    BeginStringValue(name);
    PopAction();
}

// The attribute itself must be on top, so a value opened by BeginStringValue has to be popped
// first; otherwise the cast would take the value for an attribute. The same holds for the default.
void DocumentBuilder::SetStringAttributeCurrent(const std::string& name)
{
    Change<CameraAttributeString>(
        [&](auto& attribute, Status& status) { attribute.SetCurrent(name, status); });
}

void DocumentBuilder::SetStringAttributeDefault(const std::string& name)
{
    Change<CameraAttributeString>(
        [&](auto& attribute, Status& status) { attribute.SetDefault(name, status); });
}

} // namespace zkvora
