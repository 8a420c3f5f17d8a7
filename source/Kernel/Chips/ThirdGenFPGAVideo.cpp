// Whether a camera is delivering video and, where power over Camera Link (PoCL) feeds it, why not.

#include "Kernel/Chips/Polling.h"
#include "Kernel/Chips/ThirdGenFPGA.h"

namespace zkvora {

using namespace Registers::ThirdGenFPGA;

namespace {

// Finds out whether a camera sends video by running the FPGA's detector and, if it finds none,
// looks to the PoCL registers for the reason. IsVideoPresent lets WaitForPoCL wait for the power
// to settle, then calls DetectVideo. Detection uses the same control register as Run and leaves
// the data path off.
constexpr uint32_t kDetectionTimeoutMs = 500;
constexpr uint32_t kDetectionPollMicroseconds = 1000;
constexpr uint32_t kPoCLTimeoutMs = 3000;

} // namespace

bool ThirdGenFPGA::IsVideoPresent(uint32_t unit, Status& status)
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return false;

    // A camera with a supply of its own delivers video even when PoCL has failed.
    Status power = 0;
    // The result goes into a status of its own and is reported only if detection fails as well.
    WaitForPoCL(unit, power);
    if (DetectVideo(unit))
        return true;

    const auto readPoCLStatus = [&] { return Read(InUnit(unit, PoCLStatus::Offset), status); };
    // An error is raised only when PoCL is switched on but not established. Otherwise the answer
    // is a plain false.
    if (IsPoCLSwitchedOn(unit, status) && !(readPoCLStatus() & PoCLStatus::Established)) {
        if (IsError(power))
            SetError(status, power);
        else
            SetError(status, (readPoCLStatus() & PoCLStatus::FuseBlown) ? KRO_ERR_POCL_FUSE_BLOWN
                                                                        : KRO_ERR_POCL_NO_VIDEO);
    }
    return false;
}

bool ThirdGenFPGA::DetectVideo(uint32_t unit)
{
    const RegisterOffset control = InUnit(unit, DatapathControl::Offset);
    const RegisterOffset result = InUnit(unit, DatapathStatus::Offset);
    const auto isDone = [&] { return (ReadQuietly(result) & DatapathStatus::DetectionDone) != 0; };

    // A result still flagged from before would end the poll at once, so the data path is switched
    // off before a new detection.
    if (isDone())
        WriteQuietly(control, DatapathControl::Off);
    WriteQuietly(control, DatapathControl::DetectVideo);
    FlushWrites();
    PollUntil(kDetectionTimeoutMs, isDone, [] {
        WaitFor<tTimerTimebasePrecise>(kDetectionPollMicroseconds, tTimerTimeUnit::Microseconds);
    });

    // The outcome is read before the data path is switched off. A timeout leaves DetectionDone
    // clear and counts as no video.
    const uint32_t outcome = ReadQuietly(result);
    WriteQuietly(control, DatapathControl::Off);
    return (outcome & DatapathStatus::DetectionDone) && (outcome & DatapathStatus::VideoPresent);
}

bool ThirdGenFPGA::IsPoCLSwitchedOn(uint32_t unit, Status& status) const
{
    return (Read(InUnit(unit, PoCLControl::Offset), status) & PoCLControl::On) != 0;
}

PoCLState ThirdGenFPGA::GetPoCLStatus(uint32_t unit, Status& status) const
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return PoCLState::NotSupported;

    const uint32_t capabilities = Read(InUnit(unit, BitstreamCameraCapabilities::Offset), status);
    const uint32_t power = Read(InUnit(unit, PoCLStatus::Offset), status);
    const uint32_t filter = Read(InUnit(unit, PoCLFilterStatus::Offset), status);

    // The first matching condition wins: with both FuseBlown and Changing set, the answer is
    // FuseBlown.
    if (!(capabilities & BitstreamCameraCapabilities::PowerOverCameraLink))
        return PoCLState::NotSupported;
    if (!(filter & PoCLFilterStatus::SupplyGood))
        return PoCLState::SupplyFault;
    if (!(filter & PoCLFilterStatus::CableGood))
        return PoCLState::BadCable;
    if (!(power & PoCLStatus::Enabled))
        return PoCLState::Disabled;
    if (power & PoCLStatus::FuseBlown)
        return PoCLState::FuseBlown;
    if (power & PoCLStatus::Changing)
        return PoCLState::Changing;
    return (power & PoCLStatus::Established) ? PoCLState::Active : PoCLState::Inactive;
}

void ThirdGenFPGA::WaitForPoCL(uint32_t unit, Status& status) const
{
    if (IsError(status) || !CheckAcqUnit(unit, status))
        return;

    const auto readPoCLStatus = [&] { return Read(InUnit(unit, PoCLStatus::Offset), status); };
    PollUntil(kPoCLTimeoutMs, [&] { return !(readPoCLStatus() & PoCLStatus::Changing); });
    // Read again because the poll may have timed out. Power that is established or switched off is
    // no error.
    if ((readPoCLStatus() & PoCLStatus::Established) || !IsPoCLSwitchedOn(unit, status))
        return;

    const PoCLState state = GetPoCLStatus(unit, status);
    // Other states leave the status untouched; IsVideoPresent then tells a blown fuse from missing
    // video itself.
    if (state == PoCLState::SupplyFault)
        SetError(status, KRO_ERR_POCL_FAULT);
    else if (state == PoCLState::BadCable)
        SetError(status, KRO_ERR_POCL_BAD_CABLE);
}

} // namespace zkvora
