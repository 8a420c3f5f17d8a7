#include "User/CameraAttributes/CameraAttributeNumeric.h"

#include "Shared/SaturatingCast.h"
#include "User/CameraAttributes/TicketContainers.h"
#include "User/CameraFile/CameraFileWriter.h"

#include <cmath>

namespace zkvora {
namespace {

double RoundHalfUp(double value)
{
    return std::floor(value + 0.5);
}

double RoundToDecimals(double value, uint32_t decimals)
{
    const double exponent = decimals;
    const double scaled = std::pow(10.0, exponent) * value;
    return std::isfinite(scaled) ? RoundHalfUp(scaled) * std::pow(10.0, -exponent) : value;
}

} // namespace

CameraAttributeNumeric::CameraAttributeNumeric(VORAAcqUnit* unit, std::string_view name, Status& status)
    : CameraActionList(unit, name, status)
{}

CameraAttributeNumeric::CameraAttributeNumeric(VORAAcqUnit* unit, const CameraAttributeNumeric& other,
                                               Status& status)
    : CameraActionList(unit, other, status), values(other.values), display_(other.display_)
{}

std::unique_ptr<CameraActionList> CameraAttributeNumeric::Clone(VORAAcqUnit* unit, Status& status) const
{
    return Tickets::Make<CameraAttributeNumeric>(status, unit, *this, status);
}

double CameraAttributeNumeric::FormatValue(int32_t raw) const
{
    return display_.offsetFirst ? (raw + display_.offset) * display_.multiplier
                                : raw * display_.multiplier + display_.offset;
}

double CameraAttributeNumeric::NearestRawValue(double displayed) const
{
    return RoundHalfUp(display_.offsetFirst ? displayed / display_.multiplier - display_.offset
                                            : (displayed - display_.offset) / display_.multiplier);
}

int32_t CameraAttributeNumeric::UnformatValue(double displayed) const
{
    return SaturatingCast<int32_t>(NearestRawValue(displayed));
}

// The steps are the multiples of the increment on both sides of zero. Taken on the value's unsigned form they
// would not be: a step of 3 would then refuse -3 and accept -1, and a step of 10 refuse -10 and accept -6.
bool CameraAttributeNumeric::IsValidValue(int32_t raw) const
{
    const bool onIncrement = values.increment == 0 || int64_t{raw} % int64_t{values.increment} == 0;
    return values.minimum <= raw && raw <= values.maximum && onIncrement;
}

bool CameraAttributeNumeric::SetFormattedValue(Status& status, double displayed)
{
    const double nearest = NearestRawValue(RoundToDecimals(displayed, values.precision));
    const int32_t raw = SaturatingCast<int32_t>(nearest);
    // A value that saturated, or is no number at all, must not pass for a limit.
    if (raw != nearest || !IsValidValue(raw)) {
        SetError(status, KRO_ERR_INVALID_CAMERA_ATTRIBUTE_VALUE);
        return false;
    }
    values.current = raw;
    return true;
}

void CameraAttributeNumeric::SetOffset(double offset)
{
    display_.offset = offset;
    FixOrder(true);
}

void CameraAttributeNumeric::SetMultiplier(double multiplier)
{
    display_.multiplier = multiplier;
    FixOrder(false);
}

void CameraAttributeNumeric::FixOrder(bool offsetFirst)
{
    if (!display_.orderFixed)
        display_.offsetFirst = offsetFirst;
    display_.orderFixed = true;
}

void CameraAttributeNumeric::SetUnits(std::string_view units, Status& status)
{
    CatchOutOfMemory(status, [&] { display_.units = units; });
}

void CameraAttributeNumeric::PrintHeader(CameraFileWriter& out) const
{
    out.Open("Attribute " + out.Name(GetName()));
    out.Open("Value (Integer)");
    out.Statement("Min", std::to_string(values.minimum));
    out.Statement("Max", std::to_string(values.maximum));
    out.Statement("Increment", std::to_string(static_cast<int32_t>(values.increment)));
    PrintDisplay(out);
    out.Statement("Default", std::to_string(values.defaultValue));
    out.Statement("Current", std::to_string(values.current));
    PrintActions(out);
    out.Close();
    out.Close();
}

// The order of the offset and the multiplier is how a camera file records which of them applies first.
void CameraAttributeNumeric::PrintDisplay(CameraFileWriter& out) const
{
    const auto printOffset = [&] { out.Statement("Offset", CameraFileWriter::FormatReal(display_.offset)); };
    out.Open("Display");
    if (display_.offsetFirst)
        printOffset();
    out.Statement("Multiplier", CameraFileWriter::FormatReal(display_.multiplier));
    if (!display_.offsetFirst)
        printOffset();
    out.Statement("Precision", std::to_string(values.precision));
    out.Line("Units " + out.Name(display_.units));
    out.Close();
}

} // namespace zkvora
