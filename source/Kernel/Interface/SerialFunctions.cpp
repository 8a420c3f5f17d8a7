// The kernel functions of the serial ports.

#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Units/Serial/SerialUnit.h"

namespace zkvora::Kernel {
namespace {

SerialUnit* Port(VORADeviceHandle handle, uint32_t port)
{
    return Imp::DeviceOf(handle).GetUnit<SerialUnit>(port);
}

} // namespace

uint32_t Imp::GetSerialToken(VORADeviceHandle handle, uint32_t port, const SerialConfigStruct& config,
                             Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.GetSerialToken(config, status); });
}

uint32_t Imp::RelinquishSerialToken(VORADeviceHandle handle, uint32_t port, uint32_t token, Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.RelinquishSerialToken(token, status); });
}

uint32_t Imp::LockSerialPort(VORADeviceHandle handle, uint32_t port, uint32_t token,
                             const SerialConfigStruct& config, iSync::tKernelToken received,
                             iSync::tKernelToken transmitDone, iSync::tKernelToken transmitReady,
                             Status& status)
{
    return With(Port(handle, port), status, [&](SerialUnit& unit) {
        return unit.LockSerialPort(token, config, received, transmitDone, transmitReady, status);
    });
}

uint32_t Imp::UnlockSerialPort(VORADeviceHandle handle, uint32_t port, uint32_t token, Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.UnlockSerialPort(token, status); });
}

uint32_t Imp::ReadSerialPort(VORADeviceHandle handle, uint32_t port, char* buffer, uint32_t count,
                             Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.Read(buffer, count, status); });
}

uint32_t Imp::WriteSerialPort(VORADeviceHandle handle, uint32_t port, const char* data, uint32_t count,
                              Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.Write(data, count, status); });
}

uint32_t Imp::FlushSerialPortReadBuffer(VORADeviceHandle handle, uint32_t port, Status& status)
{
    return With(Port(handle, port), status, [&](SerialUnit& unit) { return unit.FlushReadBuffer(status); });
}

uint32_t Imp::FlushSerialPortWriteBuffer(VORADeviceHandle handle, uint32_t port, Status& status)
{
    return With(Port(handle, port), status, [&](SerialUnit& unit) { return unit.FlushWriteBuffer(status); });
}

uint32_t Imp::GetSerialPortNumBytesReceived(VORADeviceHandle handle, uint32_t port, Status& status)
{
    return With(Port(handle, port), status,
                [&](SerialUnit& unit) { return unit.GetNumBytesReceived(status); });
}

uint32_t Imp::obsolete_InitializeSerialPort(VORADeviceHandle, uint32_t, const SerialConfigStruct&,
                                            Status& status)
{
    SetError(status, KRO_ERR_INTERNAL);
    return 0;
}

uint32_t Imp::obsolete_UninitializeSerialPort(VORADeviceHandle, uint32_t, Status& status)
{
    SetError(status, KRO_ERR_INTERNAL);
    return 0;
}

} // namespace zkvora::Kernel
