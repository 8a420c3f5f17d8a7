// The kernel functions that configure, run and stop an acquisition unit and hand out its buffers.

#include "Kernel/Devices/VORADeviceMorvale.h"
#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Units/AcqTrans/AcqTransUnit.h"

namespace zkvora::Kernel {
namespace {

AcqTransUnit* TransferUnit(VORADeviceHandle handle, uint32_t acqUnit)
{
    VORADevice* device = Imp::WorkingDevice(handle);
    return device ? device->GetUnit<AcqTransUnit>(acqUnit) : nullptr;
}

} // namespace

uint32_t Imp::ConfigureBoard(VORADeviceHandle handle, uint32_t acqUnit, ImageSpec& image,
                             AcquisitionData& acquisition, ConfigurationData& configuration, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status, [&](VORADevice& device) {
        return device.ConfigureBoard(acqUnit, image, acquisition, configuration, status);
    });
}

uint32_t Imp::ConfigureThirdGenBasedROI(VORADeviceHandle handle, uint32_t acqUnit, uint32_t verticalDelay,
                                        uint32_t verticalDuration, uint32_t horizontalDelay,
                                        uint32_t horizontalDuration, uint32_t leftFilter,
                                        uint32_t rightFilter, Status& status)
{
    return With(WorkingDevice<VORADeviceThirdGen>(handle, acqUnit), status, [&](VORADeviceThirdGen& device) {
        return device.ConfigureROI(acqUnit, verticalDelay, verticalDuration, horizontalDelay,
                                   horizontalDuration, leftFilter, rightFilter, status);
    });
}

uint32_t Imp::ConfigureMorvaleData(VORADeviceHandle handle, const MorvaleConfigurationData& data,
                                   Status& status)
{
    return With(WorkingDevice<VORADeviceMorvale>(handle), status,
                [&](VORADeviceMorvale& device) { return device.ConfigureMorvaleData(data, status); });
}

uint32_t Imp::ConfigureAcquisition(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.ConfigureAcquisition(acqUnit, status); });
}

uint32_t Imp::IsVideoPresent(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.IsVideoPresent(acqUnit, status); });
}

uint32_t Imp::Run(VORADeviceHandle handle, uint32_t acqUnit, bool checkVideo, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.Run(acqUnit, checkVideo, status); });
}

uint32_t Imp::MorvaleSendSoftwareTrigger(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice<VORADeviceMorvale>(handle, acqUnit), status,
                [&](VORADeviceMorvale& device) { return device.SendSoftwareTrigger(acqUnit, status); });
}

uint32_t Imp::ThirdGenInitiateStop(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber& last,
                                   Status& status)
{
    return With(WorkingDevice<VORADeviceThirdGen>(handle, acqUnit), status,
                [&](VORADeviceThirdGen& device) { last = device.InitiateStop(acqUnit, status); });
}

uint32_t Imp::Stop(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.Stop(acqUnit, status); });
}

uint32_t Imp::ResetAcquisition(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.ResetAcquisition(acqUnit, status); });
}

uint32_t Imp::UnconfigureBoard(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(WorkingDevice(handle, acqUnit), status,
                [&](VORADevice& device) { return device.UnconfigureBoard(acqUnit, status); });
}

uint32_t Imp::LockImageBuffers(VORADeviceHandle handle, uint32_t acqUnit, ImageSpec& image, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.LockImageBuffers(image, status); });
}

uint32_t Imp::UnlockImageBuffers(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.UnlockImageBuffers(status); });
}

uint32_t Imp::ExtractBuffer(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber requested,
                            BufferNumber& obtained, uint32_t& bufferIndex, OverwriteMode mode, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status, [&](AcqTransUnit& unit) {
        return unit.ExtractBuffer(requested, obtained, bufferIndex, mode, status);
    });
}

uint32_t Imp::ReleaseBuffer(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber number, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.ReleaseBuffer(number, status); });
}

uint32_t Imp::GetLastTransferredBufferNumEx(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber& number,
                                            Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { number = unit.GetLastTransferredBufferNum(status); });
}

uint32_t Imp::GetLastTransferredActiveBufferIndex(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.GetLastTransferredActiveBufferIndex(status); });
}

uint32_t Imp::GetLastAcquiredBufferNumEx(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber& number,
                                         Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { number = unit.GetLastAcquiredBufferNum(status); });
}

uint32_t Imp::GetLastAcquiredActiveBufferIndex(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.GetLastAcquiredActiveBufferIndex(status); });
}

uint32_t Imp::ProtectAndTransferOnboardBuffer(VORADeviceHandle handle, uint32_t acqUnit,
                                              BufferNumber requested, BufferNumber& obtained,
                                              uint32_t& bufferIndex, OverwriteMode mode, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status, [&](AcqTransUnit& unit) {
        unit.ProtectOnboardBuffer(requested, obtained, bufferIndex, mode, status);
        unit.TransferOnboardBuffer(obtained, status);
    });
}

uint32_t Imp::UnprotectOnboardBuffer(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber number,
                                     Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.UnprotectOnboardBuffer(number, status); });
}

uint32_t Imp::GetAcquisitionStopCount(VORADeviceHandle handle, uint32_t acqUnit, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.GetAcquisitionStopCount(status); });
}

uint32_t Imp::GetLostFrames(VORADeviceHandle handle, uint32_t acqUnit, BufferNumber* numbers, uint32_t count,
                            Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.GetLostFrames(numbers, count, status); });
}

uint32_t Imp::GetVHAHeight(VORADeviceHandle handle, uint32_t acqUnit, uint32_t bufferIndex, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status,
                [&](AcqTransUnit& unit) { return unit.GetVHAHeight(bufferIndex, status); });
}

uint32_t Imp::RedirectTransfer(VORADeviceHandle handle, uint32_t acqUnit, uint32_t target, void* memory,
                               uint32_t size, bool physical, Status& status)
{
    return With(TransferUnit(handle, acqUnit), status, [&](AcqTransUnit& unit) {
        tMemBlockReferenceExPartitioned reference;
        reference.assignExternalPointer(size, memory, tMemAccessFlags::ReadWrite,
                                        physical ? tMemAddressOrigin::Physical : tMemAddressOrigin::Virtual,
                                        physical, &status, nullptr);
        unit.RedirectTransfer(target, reference, status);
        reference.unassignExternalPointer(nullptr);
    });
}

} // namespace zkvora::Kernel
