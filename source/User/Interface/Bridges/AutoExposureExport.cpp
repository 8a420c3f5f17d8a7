// Proposes the reference voltages of an analog input from one image. A warning ends its steps as an error
// does.

#include "Shared/ScopeExit.h"
#include "User/Interface/Bridges/ReferenceLevels.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

constexpr uint32_t kRowPixelsFollowWidth = 0xFFFFFFFF;

template <class T>
T Get(KroSessionId session, uint32_t attribute, Status& status)
{
    T value{};
    if (status == KRO_SUCCESS)
        status = kroGetAttribute(session, attribute, &value);
    return value;
}

template <class T>
void Set(KroSessionId session, uint32_t attribute, T value, Status& status)
{
    if (status == KRO_SUCCESS)
        status = kroSetAttribute2(session, attribute, value);
}

std::span<const uint8_t> SnapAtFullRange(KroSessionId session, double maxWhite, Status& status)
{
    Set(session, KRO_ATTR_BLACK_REF_VOLT, 0.0, status);
    Set(session, KRO_ATTR_WHITE_REF_VOLT, maxWhite, status);
    Set(session, KRO_ATTR_ROWPIXELS, kRowPixelsFollowWidth, status);

    uint32_t size = 0;
    void* buffer = nullptr;
    if (status == KRO_SUCCESS)
        status = kroSessionGetBufferSize(session, &size);
    if (status == KRO_SUCCESS)
        status = kroSnap(session, &buffer);
    return {static_cast<const uint8_t*>(buffer), buffer ? size : 0};
}

PixelFormat ReadPixelFormat(KroSessionId session, Status& status)
{
    return {Get<uint32_t>(session, KRO_ATTR_NUM_COMPONENTS, status),
            Get<uint32_t>(session, KRO_ATTR_PHANTOM_COMPONENTS, status),
            Get<uint32_t>(session, KRO_ATTR_BITS_PER_COMPONENT, status),
            Get<uint32_t>(session, KRO_ATTR_COLOR_REP, status)};
}

void ProposeVoltages(KroSessionId session, double& black, double& white, Status& status)
{
    status = zkvorauChangeExecutionState(session, KRO_STATE_INITIALIZED);
    const auto savedBlack = Get<double>(session, KRO_ATTR_BLACK_REF_VOLT, status);
    const auto savedWhite = Get<double>(session, KRO_ATTR_WHITE_REF_VOLT, status);
    const auto savedRowPixels = Get<uint32_t>(session, KRO_ATTR_ROWPIXELS_INTERNAL, status);
    if (status == KRO_ERR_UNKNOWN_ATTRIBUTE) {
        status = KRO_ERR_NOT_SUPPORTED;
        return;
    }

    ScopeExit restore([&] {
        kroSetAttribute2(session, KRO_ATTR_BLACK_REF_VOLT, savedBlack);
        kroSetAttribute2(session, KRO_ATTR_WHITE_REF_VOLT, savedWhite);
        kroSetAttribute2(session, KRO_ATTR_ROWPIXELS_INTERNAL, savedRowPixels);
    });
    if (status != KRO_SUCCESS)
        restore.Dismiss();

    const auto maxWhite = Get<double>(session, KRO_ATTR_MAX_WHITE_REF_VOLTS, status);
    const std::span<const uint8_t> image = SnapAtFullRange(session, maxWhite, status);
    if (IsError(status)) {
        uint32_t lastIndex = 0;
        kroSessionAbort(session, &lastIndex);
        return;
    }

    const ReferenceLevels levels = MeasureReferenceLevels(image, ReadPixelFormat(session, status), status);
    if (IsError(status))
        return;
    black = levels.black * maxWhite;
    white = levels.white * maxWhite;
}

} // namespace

int32_t zkvorauAutoExposureNonSamsung(KroSessionId session, double* black, double* white)
{
    if (AnyNull(black, white))
        return KRO_ERR_INVALID_ARGUMENT;
    return RunExport([&](Status& status) { ProposeVoltages(session, *black, *white, status); },
                     kUntranslated);
}
