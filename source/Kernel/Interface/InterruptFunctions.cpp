// The kernel functions that switch interrupt sources and fetch what they reported.

#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Units/Interrupt/InterruptUnit.h"

namespace zkvora::Kernel {
namespace {

InterruptUnit* Interrupts(VORADeviceHandle handle, uint32_t acqUnit = 0)
{
    VORADevice* device = Imp::WorkingDevice(handle, acqUnit);
    return device ? device->GetUnit<InterruptUnit>() : nullptr;
}

} // namespace

uint32_t Imp::EnableUserModeInterrupt(VORADeviceHandle handle, iSync::tKernelToken event, Status& status)
{
    return With(Interrupts(handle), status,
                [&](InterruptUnit& unit) { return unit.GetUserModeInterrupt().Enable(event, status); });
}

uint32_t Imp::DisableUserModeInterrupt(VORADeviceHandle handle, Status& status)
{
    return With(Interrupts(handle), status,
                [&](InterruptUnit& unit) { return unit.GetUserModeInterrupt().Disable(status); });
}

uint32_t Imp::GetUserModeInterrupt(VORADeviceHandle handle, bool clear, UserModeInterruptInfo& info,
                                   Status& status)
{
    return With(Interrupts(handle), status,
                [&](InterruptUnit& unit) { info = unit.GetUserModeInterrupt().Get(clear, status); });
}

uint32_t Imp::EnableFrameStartInterrupt(VORADeviceHandle handle, uint32_t acqUnit, uint32_t value,
                                        Status& status)
{
    return With(Interrupts(handle, acqUnit), status,
                [&](InterruptUnit& unit) { return unit.EnableFrameStartInterrupt(acqUnit, value, status); });
}

uint32_t Imp::ReleaseFrameStartInterrupt(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Interrupts(handle, acqUnit), status,
                [&](InterruptUnit& unit) { return unit.ReleaseFrameStartInterrupt(acqUnit, status); });
}

uint32_t Imp::EnableTICChangedInterrupt(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber awaited,
                                        Status& status)
{
    return With(Interrupts(handle, acqUnit), status, [&](InterruptUnit& unit) {
        return unit.EnableTICChangedInterrupt(acqUnit, awaited, 0, status);
    });
}

uint32_t Imp::ReleaseTICChangedInterrupt(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Interrupts(handle, acqUnit), status,
                [&](InterruptUnit& unit) { unit.ReleaseTICChangedInterrupt(acqUnit, status); });
}

uint32_t Imp::EnableAICChangedInterrupt(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber awaited,
                                        Status& status)
{
    return With(Interrupts(handle, acqUnit), status, [&](InterruptUnit& unit) {
        return unit.EnableAICChangedInterrupt(acqUnit, awaited, 0, status);
    });
}

uint32_t Imp::ReleaseAICChangedInterrupt(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(Interrupts(handle, acqUnit), status,
                [&](InterruptUnit& unit) { unit.ReleaseAICChangedInterrupt(acqUnit, status); });
}

uint32_t Imp::EnableTrigChangedInterrupt(VORADeviceHandle handle, TriggerPinType type, uint32_t line,
                                         uint32_t value, Status& status)
{
    return With(Interrupts(handle), status, [&](InterruptUnit& unit) {
        return unit.EnableTrigChangedCounted(type, line, value, status);
    });
}

uint32_t Imp::ReleaseTrigChangedInterrupt(VORADeviceHandle handle, TriggerPinType type, uint32_t line,
                                          Status& status)
{
    return With(Interrupts(handle), status,
                [&](InterruptUnit& unit) { return unit.DisableTrigChangedCounted(type, line, status); });
}

uint32_t Imp::EnableExtTrigChangedInterrupt(VORADeviceHandle handle, uint32_t line, uint32_t value,
                                            Status& status)
{
    return EnableTrigChangedInterrupt(handle, TriggerPinType::External, line, value, status);
}

uint32_t Imp::ReleaseExtTrigChangedInterrupt(VORADeviceHandle handle, uint32_t line, Status& status)
{
    return ReleaseTrigChangedInterrupt(handle, TriggerPinType::External, line, status);
}

uint32_t Imp::EnableKOLBChangedInterrupt(VORADeviceHandle handle, uint32_t line, uint32_t value,
                                         Status& status)
{
    return EnableTrigChangedInterrupt(handle, TriggerPinType::KOLB, line, value, status);
}

uint32_t Imp::ReleaseKOLBChangedInterrupt(VORADeviceHandle handle, uint32_t line, Status& status)
{
    return ReleaseTrigChangedInterrupt(handle, TriggerPinType::KOLB, line, status);
}

} // namespace zkvora::Kernel
