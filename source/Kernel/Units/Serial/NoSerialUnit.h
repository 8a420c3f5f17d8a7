#pragma once

#include "Kernel/Units/Serial/SerialUnit.h"

namespace zkvora {

// The serial unit of a device that has no serial port: every use of the port reports that.
class NoSerialUnit final : public SerialUnit {
public:
    using SerialUnit::SerialUnit;

    uint32_t Read(char*, uint32_t, Status& status) override { return Refuse(status); }
    uint32_t Write(const char*, uint32_t, Status& status) override { return Refuse(status); }
    void FlushReadBuffer(Status& status) override { Refuse(status); }
    void FlushWriteBuffer(Status& status) override { Refuse(status); }
    uint32_t GetNumBytesReceived(Status& status) override { return Refuse(status); }
    void PrimaryISR() override {}
    void SecondaryISR() override {}

private:
    void Initialize(const SerialConfigStruct&, Status& status) override { Refuse(status); }
    void Uninitialize(Status& status) override { Refuse(status); }
    void InstallStatusSignals(iSync::tKernelToken, iSync::tKernelToken, iSync::tKernelToken,
                              Status& status) override
    {
        Refuse(status);
    }
    void UninstallStatusSignals(Status& status) override { Refuse(status); }
    void EnableInterrupts(Status& status) override { Refuse(status); }
    void ReleaseInterrupts(Status& status) override { Refuse(status); }

    static uint32_t Refuse(Status& status)
    {
        SetError(status, KRO_ERR_NO_SERIAL_PORT);
        return 0;
    }
};

} // namespace zkvora
