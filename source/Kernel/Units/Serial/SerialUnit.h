#pragma once

#include "Kernel/Units/FunctionalUnit.h"
#include "Platform/Sync.h"
#include "Shared/Records/SerialConfigStruct.h"

#include <vector>

namespace zkvora {

// Shares the serial port of one acquisition unit between its openers: each holds a token, the first token
// opens the port and the last closes it, and a holder locks the port for the length of a transfer. A subclass
// supplies the port. The device's entry lock guards the arbitration; the two interrupt services run without
// it.
class SerialUnit : public AcqUnitFunctionalUnit {
public:
    static constexpr uint32_t unitCode = 0;

    using AcqUnitFunctionalUnit::AcqUnitFunctionalUnit;

    uint32_t GetUnitCode() const final { return unitCode; }
    void NotifyOfDyingProcess(Status& status) override;

    // 0 is a valid token, so only the status tells success.
    uint32_t GetSerialToken(const SerialConfigStruct& config, Status& status);
    void RelinquishSerialToken(uint32_t token, Status& status);

    // Nests for the same token and process. The first lock applies the holder's settings and signals.
    void LockSerialPort(uint32_t token, const SerialConfigStruct& config, iSync::tKernelToken received,
                        iSync::tKernelToken transmitDone, iSync::tKernelToken transmitReady, Status& status);
    void UnlockSerialPort(uint32_t token, Status& status);

    virtual uint32_t Read(char* buffer, uint32_t count, Status& status) = 0;
    virtual uint32_t Write(const char* data, uint32_t count, Status& status) = 0;
    virtual void FlushReadBuffer(Status& status) = 0;
    virtual void FlushWriteBuffer(Status& status) = 0;
    virtual uint32_t GetNumBytesReceived(Status& status) = 0;
    virtual void PrimaryISR() = 0;
    virtual void SecondaryISR() = 0;

protected:
    virtual void Initialize(const SerialConfigStruct& config, Status& status) = 0;
    virtual void Uninitialize(Status& status) = 0;
    virtual void InstallStatusSignals(iSync::tKernelToken received, iSync::tKernelToken transmitDone,
                                      iSync::tKernelToken transmitReady, Status& status) = 0;
    virtual void UninstallStatusSignals(Status& status) = 0;
    virtual void EnableInterrupts(Status& status) = 0;
    virtual void ReleaseInterrupts(Status& status) = 0;

private:
    struct Opener {
        uint32_t token = 0;
        uint32_t process = 0;

        bool operator==(const Opener&) const = default;
    };

    bool IsLockedBy(const Opener& opener) const { return lockDepth_ > 0 && lockHolder_ == opener; }
    void Unlock(Status& status);

    uint32_t nextToken_ = 0;
    std::vector<Opener> tokens_;
    uint32_t lockDepth_ = 0;
    Opener lockHolder_;
};

} // namespace zkvora
