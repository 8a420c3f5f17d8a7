#pragma once

#include <array>
#include <cstdint>

namespace zkvora {

/// How the smart camera's sensor is read out; indexes the per-mode columns of SensorData.
enum SensorMode : uint32_t { kFullFrame, kPartialScanHalf, kPartialScanQuarter, kBinning, kNumSensorModes };

/// The fixed properties of one type of image sensor. Times are in milliseconds.
struct SensorData {
    uint32_t activeWidth;
    uint32_t activeHeight;
    uint32_t totalWidth;
    uint32_t totalHeight;
    uint32_t gainUpperBound;
    uint32_t gainLowerBound;
    double exposureStep;
    double longestNominalExposure;
    double exposureOffset;
    std::array<uint32_t, kNumSensorModes> framePeriodSteps;
    std::array<double, kNumSensorModes> maxFrameRate;
};

/// Indexed by the sensor type that the device reports. There is no sensor of type 1.
inline constexpr std::array<SensorData, 3> sensorData{{
    {.activeWidth = 640,
     .activeHeight = 480,
     .totalWidth = 648,
     .totalHeight = 494,
     .gainUpperBound = 1023,
     .gainLowerBound = 512,
     .exposureStep = 0.0312,
     .longestNominalExposure = 2000.0,
     .exposureOffset = 0.00508,
     .framePeriodSteps = {525, 284, 176, 262},
     .maxFrameRate = {60.0, 109.0, 175.0, 114.0}},
    {},
    {.activeWidth = 1280,
     .activeHeight = 1024,
     .totalWidth = 1360,
     .totalHeight = 1040,
     .gainUpperBound = 1023,
     .gainLowerBound = 512,
     .exposureStep = 0.0716,
     .longestNominalExposure = 2000.0,
     .exposureOffset = 0.00508,
     .framePeriodSteps = {1068, 578, 345, 534},
     .maxFrameRate = {13.0, 23.0, 39.0, 26.0}},
}};

constexpr bool IsKnownSensorType(uint32_t sensorType)
{
    return sensorType < sensorData.size() && sensorData[sensorType].activeWidth != 0;
}

} // namespace zkvora
