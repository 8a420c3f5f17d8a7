/*
 * Writes a fixed or owner-supplied frequency to the master clock attribute when the unit
 * initializes, reading the owner's value at that moment.
 */
#include "User/CameraAttributes/CameraActionClock.h"

#include "User/Attribute/AttributeMap.h"
#include "User/Attribute/AttributeOwners.h"
#include "User/CameraAttributes/CameraAttributeNumeric.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

namespace zkvora {

CameraActionClock::CameraActionClock(VORAAcqUnit* unit) : CameraAction(unit) {}

CameraActionClock::CameraActionClock(VORAAcqUnit* unit, const CameraActionClock& other)
    : CameraAction(unit), fixedFrequency(other.fixedFrequency), useFormattedValue(other.useFormattedValue),
      useBoundAttribute_(other.useBoundAttribute_)
{}

std::unique_ptr<CameraAction> CameraActionClock::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraActionClock>(status, unit, *this);
}

void CameraActionClock::UseBoundAttribute(bool use, Status& status)
{
    // Turning it off needs no owner, and a refused call leaves the flag as it was.
    if (use && !GetNumericOwner())
        return SetError(status, KRO_ERR_INVALID_FILE);
    useBoundAttribute_ = use;
}

void CameraActionClock::Print(CameraFileWriter& out) const
{
    out.Open("Action (Clock)");
    // A bound frequency is written as a keyword alone, without the number in `fixedFrequency`.
    if (useBoundAttribute_)
        out.Line(useFormattedValue ? "FloatValueFrequency" : "ValueFrequency");
    else
        out.Statement("Frequency", CameraFileWriter::FormatReal(fixedFrequency));
    out.Close();
}

void CameraActionClock::Initialize(Status& status)
{
    if (!IsError(status))
        BoardAttributesOf(*GetUnit()).SetValue(KRO_ATTR_MASTER_CLOCK, GetFrequency(), status);
}

double CameraActionClock::GetFrequency() const
{
    // A clone copies `useBoundAttribute_` but starts without an owner, so it yields
    // `fixedFrequency` until a numeric attribute owns it.
    const CameraAttributeNumeric* bound = useBoundAttribute_ ? GetNumericOwner() : nullptr;
    if (!bound)
        return fixedFrequency;
    return useFormattedValue ? bound->GetFormattedCurrent() : bound->GetCurrent();
}

} // namespace zkvora
