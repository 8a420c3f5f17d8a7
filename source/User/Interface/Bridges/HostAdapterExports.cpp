// Adapters for the graphical environment's calling habits: references, handles and pulses without an owner.

#include "Shared/Globals.h"
#include "Shared/ScopeExit.h"
#include "User/Attribute/AttributeTable.h"
#include "User/Interface/Bridges/FendryHelper.h"
#include "User/Interface/ExportFrame.h"
#include "User/TriggerDrive/PulseList.h"

#include <algorithm>
#include <cstring>
#include <set>

using namespace zkvora;

namespace {

void DisposeHandle(KroHostHandle& handle)
{
    if (handle)
        DSDisposeHandle(std::exchange(handle, nullptr));
}

/// A string or an array of the environment; null when there is no memory.
template <class Elements>
KroHostHandle NewHandle(const Elements& elements)
{
    using Element = typename Elements::value_type;
    KroHostHandle handle = DSNewHandle(sizeof(uint32_t) + elements.size() * sizeof(Element));
    if (!handle || !*handle) {
        DisposeHandle(handle);
        return nullptr;
    }
    auto* const count = static_cast<uint32_t*>(*handle);
    *count = static_cast<uint32_t>(elements.size());
    std::ranges::copy(elements, reinterpret_cast<Element*>(count + 1));
    return handle;
}

bool IsSmartCamera(void* target)
{
    KroHostHandle name = nullptr;
    const ScopeExit dispose([&] { DisposeHandle(name); });
    if (TargetClassName(target, &name) != 0 || !name || !*name)
        return false;
    const auto* const count = static_cast<const uint32_t*>(*name);
    return std::strncmp(reinterpret_cast<const char*>(count + 1), Globals::MorvaleFDRTTargetClassName,
                        *count) == 0;
}

} // namespace

int32_t kroSessionCopyAreaFdHelper(KroSessionId session, uint32_t bufferIndex, uint32_t top, uint32_t left,
                                   uint32_t height, uint32_t width, void* const* destination,
                                   uint32_t rowPixels, uint32_t waitForNext)
{
    if (!destination)
        return KRO_ERR_INVALID_ARGUMENT;
    return kroSessionCopyArea(session, bufferIndex, top, left, height, width, *destination, rowPixels,
                              waitForNext);
}

int32_t zkvorauConfigureFilter_FD(uint32_t set, uint32_t* enabled)
{
    if (set && !enabled)
        return KRO_ERR_INVALID_ARGUMENT;
    if (set)
        FendryHelper::singleton.propNodeFilterEnabled = *enabled != 0;
    else
        StoreIfWanted(enabled, FendryHelper::singleton.propNodeFilterEnabled.load());
    return KRO_SUCCESS;
}

int32_t zkvorauGetFilteredIDs_FD(uint32_t, uint32_t* found, KroHostHandle* ids, void* target)
{
    if (AnyNull(found, ids))
        return KRO_ERR_INVALID_ARGUMENT;
    *found = 0;
    if (!FendryHelper::singleton.propNodeFilterEnabled)
        return KRO_SUCCESS;

    DisposeHandle(*ids);
    // A failure shows only in that nothing was found.
    RunExport([&](Status& status) {
        std::set<uint32_t> keys;
        if (IsSmartCamera(target))
            GetFilteredKeysMorvale(keys, status);
        if (!IsError(status))
            *ids = NewHandle(keys);
    });
    *found = *ids != nullptr;
    return KRO_SUCCESS;
}

int32_t kroStoreCameraConfigToString_FD(KroSessionId session, KroHostHandle* text)
{
    if (!text)
        return KRO_ERR_INVALID_ARGUMENT;
    char* stored = nullptr;
    const Status status = kroStoreCameraConfigToString(session, &stored);
    if (IsError(status))
        return status;

    DisposeHandle(*text);
    *text = NewHandle(std::string_view(stored));
    kroDisposeBuffer(stored);
    return *text ? status : KRO_ERR_OUT_OF_MEMORY;
}

int32_t kroPulseStart_FD(KroSessionId session, uint32_t timebase, uint32_t delay, uint32_t width,
                         KRO_SIGNAL_TYPE signalType, uint32_t signalIdentifier, uint32_t signalPolarity,
                         KRO_SIGNAL_TYPE outputType, uint32_t outputNumber, uint32_t outputPolarity,
                         uint32_t mode, KroPulseId* pulse)
{
    return AdmittedExport([&]() -> int32_t {
        if (!pulse)
            return KRO_ERR_INVALID_ARGUMENT;
        KroPulseId id = 0;
        Status status = kroPulseCreate2(timebase, delay, width, signalType, signalIdentifier, signalPolarity,
                                        outputType, outputNumber, outputPolarity, mode, &id);
        if (IsError(status))
            return status;

        if (const PulseRef created = FindPulse(id))
            created->SetDisposeWithUnit();
        status = kroPulseStart(id, session);
        if (IsError(status))
            kroPulseDispose(id);
        else
            *pulse = id;
        return status;
    });
}

int32_t kroPulseUpdate_FD(KroPulseId pulse, KroSessionId session, uint32_t timebase, uint32_t delay,
                          uint32_t width)
{
    return AdmittedExport([&]() -> int32_t {
        const PulseRef found = FindPulse(pulse);
        if (!found)
            return KRO_ERR_INVALID_PULSE;
        if (found->GetTimebase() != timebase)
            return KRO_ERR_INVALID_TIMEBASE;
        return kroPulseUpdate(pulse, session, delay, width);
    });
}
