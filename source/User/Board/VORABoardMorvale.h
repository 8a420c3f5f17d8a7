#pragma once

#include "User/Board/InterfaceType.h"
#include "User/Board/SensorData.h"
#include "User/Board/VORABoardThirdGen.h"

namespace zkvora {

/// The smart camera's board, the only concrete one. Owned and guarded like every VORABoard.
class VORABoardMorvale : public VORABoardThirdGen {
public:
    /// The type under which the whole family is listed as supported.
    static constexpr uint32_t kFamilyInterfaceType = 0x96FF;

    /// Tells through matched whether the device is a smart camera, and if so makes its board.
    static std::unique_ptr<VORABoard> Create(VORADeviceHandle deviceHandle,
                                             const ConfigurationInfo& configurationInfo, bool& matched,
                                             Status& status);

    /// Refuses a device whose sensor type is unknown.
    VORABoardMorvale(VORADeviceHandle deviceHandle, const ConfigurationInfo& configurationInfo,
                     Status& status);

    const SensorData& GetSensorData() const;

    AttributeColumn GetDefaultAttributeEntry() const override { return kMorvaleColumn; }
    bool AreEncoderPhasePinsPresent() const override { return true; }
    bool SupportsFPGAClassNumber(uint32_t classNumber) const override;

protected:
    std::unique_ptr<VORAAcqUnit> CreateAcqUnit(uint32_t unitNumber, Status& status) override;
};

} // namespace zkvora
