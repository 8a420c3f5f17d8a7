// The lighting head of the smart camera: which limits are in force, and how much current they allow.

#include "Shared/Records/MorvaleConfigurationData.h"
#include "Shared/SaturatingCast.h"
#include "User/Board/VORAAcqUnitMorvale.h"
#include "User/Board/VORABoard.h"
#include "User/CameraFile/DataDirectory.h"
#include "User/CameraFile/Light/LightConfigFile.h"

#include <zkvora/attributes.h>

#include <algorithm>
#include <cmath>
#include <span>

namespace zkvora {

namespace {

constexpr uint32_t kMaxCurrentCode = 95;

// The code that the current source would need for the largest strobed current.
constexpr double kFullScaleCurrentCode = 5248.0 / 55.0;

// A limit that is endless or no number would pass every comparison with a current, so it is refused as the
// check of the head refuses one out of its range.
Status RefusalOfLimitsThatAreNoNumbers(const LightRecord& record)
{
    if (!std::isfinite(record.maximumCurrentContinuous))
        return KRO_ERR_INVALID_LIGHT_CONTINUOUS_CURRENT;
    if (!std::isfinite(record.maximumDutyCycleStrobed))
        return KRO_ERR_INVALID_LIGHT_DUTY_CYCLE;
    for (const LightCurvePoint& point : std::span(record.curvePoints).first(record.curvePointCount)) {
        if (!std::isfinite(point.x))
            return KRO_ERR_INVALID_LIGHT_STROBE_DURATION;
        if (!std::isfinite(point.y))
            return KRO_ERR_INVALID_LIGHT_STROBE_CURRENT;
    }
    return KRO_SUCCESS;
}

// Decodes the record's blob and tells whether what results can be used.
bool Decode(LightRecord& record)
{
    if (!record.IsWellFormed())
        return false;
    Status own = 0;
    ParseLightingCurvePoints(record, own);
    return record.IsBlobCrcValid(own) && !IsError(own);
}

} // namespace

uint32_t VORAAcqUnitMorvale::CalcStrobedCurrentLimit(double current) const
{
    const auto fullScale = GetOptionalAttributeValue<double>(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT);
    return std::min(SaturatingCast<uint32_t>(current / fullScale * kFullScaleCurrentCode + 0.5),
                    kMaxCurrentCode);
}

double VORAAcqUnitMorvale::GetLightingMaxCurrent(Status& status)
{
    if (IsError(status))
        return 0.0;

    LightingLimit limit;
    const uint32_t mode = GetU32(KRO_ATTR_LIGHTING_MODE, status);
    if (mode == MorvaleConfigurationData::kLightingContinuous) {
        limit = LightingLimit{lightRecord_.maximumCurrentContinuous, LightingCoercion::HeadLimit}.CappedAt(
            GetDouble(KRO_ATTR_LIGHTING_ABS_MAX_CONTINUOUS_CURRENT, status));
    } else if (mode == MorvaleConfigurationData::kLightingStrobed) {
        limit = GetStrobedLimit(status);
    }
    lightingCoercion_ = limit.coercion;
    return limit.current;
}

uint32_t VORAAcqUnitMorvale::HoldDrivenCurrentWithinLimits(Status& status)
{
    if (GetU32(KRO_ATTR_LIGHTING_MODE, status) == MorvaleConfigurationData::kLightingOff)
        return drivenCurrentCode_;
    // As with the currents, a minimum above the maximum wins.
    const uint32_t highest = CalcStrobedCurrentLimit(GetLightingMaxCurrent(status));
    const uint32_t lowest = CalcStrobedCurrentLimit(GetDouble(KRO_ATTR_LIGHTING_MIN_CURRENT, status));
    return std::max(std::min(drivenCurrentCode_, highest), lowest);
}

LightingLimit VORAAcqUnitMorvale::GetStrobedLimit(Status& status) const
{
    const double duration =
        GetDouble(KRO_ATTR_SENSOR_EXPOSURE, status) + GetDouble(KRO_ATTR_LIGHTING_RAMPUP_DELAY, status);
    const double framePeriod = 1000.0 / GetDouble(KRO_ATTR_FRAME_RATE_INTERNAL, status);
    const double dutyPercent = std::clamp(duration / framePeriod, 0.0, 1.0) * 100.0;
    const double hardwareLimit = GetStrobedHardwareLimit(dutyPercent, status);
    return StrobedHeadLimit(lightRecord_, duration, dutyPercent, status).CappedAt(hardwareLimit);
}

// Beyond a certain duty cycle the current source must be derated, down to its continuous current at 100 %.
double VORAAcqUnitMorvale::GetStrobedHardwareLimit(double dutyPercent, Status& status) const
{
    const LightCurvePoint knee{GetDouble(KRO_ATTR_LIGHTING_ABS_MAX_STROBE_DUTY_CYCLE_AT_MAX_CURRENT, status),
                               GetDouble(KRO_ATTR_LIGHTING_ABS_MAX_STROBED_CURRENT, status)};
    const LightCurvePoint continuous{100.0, GetDouble(KRO_ATTR_LIGHTING_ABS_MAX_CONTINUOUS_CURRENT, status)};
    return dutyPercent <= knee.x ? knee.y : Interpolate(knee, continuous, dutyPercent);
}

void VORAAcqUnitMorvale::MakeDefaultLightRecord(LightRecord& record) const
{
    const auto minCurrent = GetOptionalAttributeValue<double>(KRO_ATTR_LIGHTING_MIN_CURRENT);
    record.Clear();
    record.maximumCurrentContinuous = minCurrent;
    record.curvePoints[0] = {0.0, minCurrent};
    record.curvePointCount = 1;
}

void VORAAcqUnitMorvale::LoadLightingLimits(const LightRecord& record, Status& status)
{
    if (IsError(status) || !PrepareConfigurationChange(status))
        return;
    LightRecord decoded = record;
    if (!Decode(decoded))
        SetError(status, KRO_ERR_INVALID_LIGHT_RECORD);
    else if (const Status refusal = RefusalOfLimitsThatAreNoNumbers(decoded); IsError(refusal))
        SetError(status, refusal);
    if (!IsError(status))
        lightRecord_ = decoded;
}

void VORAAcqUnitMorvale::LoadLightingConfiguration(const std::string& headName, Status& status)
{
    if (IsError(status))
        return;
    if (headName.empty())
        return UnloadLightingHead(status);

    std::vector<LightRecord> records;
    ZKVORAShared::IniFile file(GetLightFilePath(status).c_str(), status);
    LoadLightConfigFile(file, records, headName.c_str());
    if (records.empty())
        status = KRO_ERR_LIGHT_HEAD_NOT_FOUND;
    else
        LoadLightingLimits(records.front(), status);
}

// Limits that the user gave have no identity, and stay.
void VORAAcqUnitMorvale::UnloadLightingHead(Status& status)
{
    if (lightRecord_.GetSignedIdentity().empty())
        return;
    LightRecord record;
    MakeDefaultLightRecord(record);
    LoadLightingLimits(record, status);
}

// Cut short, a path could name another file; so one that is too long names none.
std::string VORAAcqUnitMorvale::GetLightFilePath(Status& status) const
{
    const std::string directory = GetInterfaceFileDirectory(status);
    const std::string path = directory + '/' +
                             GetBoard().GetAttributeValue<std::string>(KRO_ATTR_INTERFACE_NAME, status) +
                             '.' + ZKVORAShared::LightFileConstants::LightConfigFileExtension;
    return path.size() <= kMaxPathLength ? path : std::string();
}

} // namespace zkvora
