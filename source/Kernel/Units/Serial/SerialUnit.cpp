#include "Kernel/Units/Serial/SerialUnit.h"

#include "Platform/Process.h"
#include "Shared/Allocation.h"

#include <algorithm>

namespace zkvora {

uint32_t SerialUnit::GetSerialToken(const SerialConfigStruct& config, Status& status)
{
    const Opener opener{nextToken_++, processGetID(&status)};
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { tokens_.push_back(opener); });
    if (IsError(status))
        return 0;

    if (tokens_.size() == 1) {
        Initialize(config, status);
        EnableInterrupts(status);
    }
    if (!IsError(status))
        return opener.token;

    tokens_.pop_back();
    return 0;
}

void SerialUnit::RelinquishSerialToken(uint32_t token, Status& status)
{
    Status local = 0;
    const Opener opener{token, processGetID(&local)};
    if (std::erase(tokens_, opener) > 0) {
        while (IsLockedBy(opener))
            Unlock(local);
        if (tokens_.empty()) {
            ReleaseInterrupts(status);
            Uninitialize(local);
        }
    }
    MergeStatus(status, local);
}

void SerialUnit::LockSerialPort(uint32_t token, const SerialConfigStruct& config,
                                iSync::tKernelToken received, iSync::tKernelToken transmitDone,
                                iSync::tKernelToken transmitReady, Status& status)
{
    if (IsError(status))
        return;

    const Opener opener{token, processGetID(&status)};
    if (IsLockedBy(opener)) {
        ++lockDepth_;
        return;
    }
    if (lockDepth_ > 0)
        return SetError(status, KRO_ERR_SERIAL_PORT_LOCKED);

    Initialize(config, status);
    InstallStatusSignals(received, transmitDone, transmitReady, status);
    if (!IsError(status)) {
        lockDepth_ = 1;
        lockHolder_ = opener;
    }
}

void SerialUnit::UnlockSerialPort(uint32_t token, Status& status)
{
    Status local = 0;
    if (IsLockedBy({token, processGetID(&local)}))
        Unlock(local);
    MergeStatus(status, local);
}

void SerialUnit::Unlock(Status& status)
{
    if (--lockDepth_ == 0)
        UninstallStatusSignals(status);
}

void SerialUnit::NotifyOfDyingProcess(Status& status)
{
    Status local = 0;
    const uint32_t process = processGetID(&local);
    const auto next = [&] { return std::ranges::find(tokens_, process, &Opener::process); };
    for (auto opener = next(); opener != tokens_.end(); opener = next())
        RelinquishSerialToken(opener->token, status);
}

} // namespace zkvora
