/*
 * Recognizes the supported devices by their board id and makes the board object for them, which in
 * turn makes the matching acquisition units. Create answers two questions separately: matched
 * tells whether the device belongs here, and the status tells whether building its board worked.
 */
#include "User/Board/VORABoardMorvale.h"

#include "Shared/Allocation.h"
#include "User/Board/VORAAcqUnitMorvale.h"

#include <algorithm>

namespace zkvora {

namespace {

constexpr std::array supportedModels{InterfaceType{0x9602, 0xFF0F}, InterfaceType{0x9604, 0xFF0F}};
constexpr std::array<uint32_t, 1> supportedFPGAClassNumbers{5};

} // namespace

std::unique_ptr<VORABoard> VORABoardMorvale::Create(VORADeviceHandle deviceHandle,
                                                    const ConfigurationInfo& configurationInfo, bool& matched,
                                                    Status& status)
{
    matched = std::ranges::any_of(supportedModels, [&](const InterfaceType& models) {
        return models.Accepts(configurationInfo.boardId);
    });
    std::unique_ptr<VORABoard> board;
    if (matched) {
        // Catches only a lack of memory. A constructor that reports an error through the status
        // still yields a board, so the caller must check the status and not just the pointer.
        CatchOutOfMemory(status, [&] {
            board = std::make_unique<VORABoardMorvale>(deviceHandle, configurationInfo, status);
        });
    }
    return board;
}

VORABoardMorvale::VORABoardMorvale(VORADeviceHandle deviceHandle, const ConfigurationInfo& configurationInfo,
                                   Status& status)
    : VORABoardThirdGen(deviceHandle, configurationInfo, status)
{
    // GetSensorData uses the sensor type as a table index without checking it, so an unknown type
    // has to be refused here.
    if (!IsKnownSensorType(configurationInfo.sensorType))
        SetError(status, KRO_ERR_SENSOR_MISMATCH);
}

const SensorData& VORABoardMorvale::GetSensorData() const
{
    return sensorData[GetConfigurationInfo().sensorType];
}

bool VORABoardMorvale::SupportsFPGAClassNumber(uint32_t classNumber) const
{
    return std::ranges::count(supportedFPGAClassNumbers, classNumber) != 0;
}

std::unique_ptr<VORAAcqUnit> VORABoardMorvale::CreateAcqUnit(uint32_t unitNumber, Status& status)
{
    return MakeUnique<VORAAcqUnitMorvale>(status, *this, GetDeviceHandle(), unitNumber, status);
}

} // namespace zkvora
