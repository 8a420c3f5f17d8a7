#include "User/Attribute/Managers/BoardManagers.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/BoardSupport.h"
#include "Shared/Eeprom.h"
#include "User/Board/VORABoard.h"

namespace zkvora::AttributeManagers {
namespace {

constexpr uint32_t kOptionFitted = 0xA100B100;

/// What the model number, the EEPROM and the boot ROM say about the camera's outputs and inputs.
struct Fittings {
    bool upperModel;
    bool reducedIo;
    bool reducedModel;
    bool lightingOption;
    bool encoderOption;
};

Fittings ReadFittings(uint32_t interfaceType)
{
    // The interface type is the model number in hexadecimal digits.
    const uint32_t tensDigit = (interfaceType >> 4) & 0xF;
    return {
        .upperModel = tensDigit > 3,
        .reducedIo = ReadEeprom16(EepromOffset::ReducedIo) == 1,
        .reducedModel = ReadBootRom32(BootRomOffset::ReducedModel) == 1,
        .lightingOption = ReadBootRom32(BootRomOffset::LightingOption) == kOptionFitted,
        .encoderOption = ReadBootRom32(BootRomOffset::EncoderOption) == kOptionFitted,
    };
}

uint32_t LightingCapabilities(const Fittings& fittings)
{
    if (fittings.reducedIo)
        return 0;
    const bool drivesHead = fittings.upperModel || fittings.lightingOption;
    return KRO_LIGHTING_CAP_STROBE_5V_TTL | KRO_LIGHTING_CAP_STROBE_24V |
           (drivesHead ? KRO_LIGHTING_CAP_HEAD : 0);
}

uint32_t ExtendedIOCapabilities(const Fittings& fittings)
{
    constexpr uint32_t kOnEveryModel = KRO_IO_CAP_TRIGGER_DELAY | KRO_IO_CAP_SOFTWARE_TRIGGER;
    const bool hasEncoder =
        (fittings.upperModel || fittings.encoderOption) && !fittings.reducedIo && !fittings.reducedModel;
    return kOnEveryModel | (hasEncoder ? KRO_IO_CAP_ENCODER : 0);
}

/// The board-support package's number of an LED, and the state that lights it.
struct Led {
    uint32_t number;
    uint32_t onState;
};

constexpr uint32_t kLedOff = 0;
constexpr std::array<Led, 2> kLedsByType = {{{.number = 2, .onState = 1}, {.number = 3, .onState = 2}}};

} // namespace

String InterfaceName::Get(bool, Status&) const
{
    const String& fileName = Owner().GetAssociatedInterfaceFilename();
    return fileName.substr(0, fileName.rfind('.'));
}

uint32_t NumIOPins::Get(bool, Status&) const
{
    return Owner().GetNumIOPins(type_);
}

uint32_t GetTriggerState::Get(bool, Status& status) const
{
    return Owner().GetTriggerState(type_, status);
}

uint32_t NumAcqUnits::Get(bool, Status&) const
{
    return Owner().HasDevice() ? Owner().GetConfigurationInfo().acqUnitCount : withoutDevice_;
}

void PCILocation::Bind(VORABoard& board)
{
    Status dropped = 0;
    Kernel::GetPCILocation(board.GetDeviceHandle(), numbers_[Bus], numbers_[Device], numbers_[Function],
                           dropped);
}

void MorvaleDataWidth::Bind(VORABoard&)
{
    width_ = ReadEeprom16(EepromOffset::DataWidth, width_);
}

uint32_t MorvaleCapabilities::Get(bool, Status& status) const
{
    if (!cached_) {
        const Fittings fittings = ReadFittings(Read<uint32_t>(KRO_ATTR_INTERFACE_TYPE, status));
        cached_ = selector_ == Lighting ? LightingCapabilities(fittings) : ExtendedIOCapabilities(fittings);
    }
    return *cached_;
}

double MorvaleTemperature::Get(bool, Status&) const
{
    return sysTempRead();
}

void MorvaleLED::Set(Bool32 value, bool, Status& status)
{
    if (value.value > 1)
        return SetError(status, KRO_ERR_INVALID_LED_STATE);
    const Led& led = kLedsByType[type_];
    if (sysLEDSetState(led.number, value ? led.onState : kLedOff) != 0)
        SetError(status, KRO_ERR_NOT_SUPPORTED);
}

Bool32 MorvaleLED::Get(bool, Status& status) const
{
    uint32_t state = kLedOff;
    if (sysLEDGetState(kLedsByType[type_].number, &state) == 0)
        return Bool32(state != kLedOff);
    SetError(status, KRO_ERR_NOT_SUPPORTED);
    return Bool32(false);
}

} // namespace zkvora::AttributeManagers
