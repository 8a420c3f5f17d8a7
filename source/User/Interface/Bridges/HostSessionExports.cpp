// The graphical environment's interfaces and buffer lists, which keep FendryHelper in step.

#include "User/Board/PublicId.h"
#include "User/Interface/Bridges/FendryHelper.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

constexpr FendryHelper& helper = FendryHelper::singleton;

int32_t WithInterfaceOf(KroSessionId session, FunctionRef<void(KroInterfaceId, Status&)> operation)
{
    return RunExport([&](Status& status) {
        KroInterfaceId interfaceId = 0;
        status = kroInterfaceFromSession(session, &interfaceId);
        if (!IsError(status))
            operation(interfaceId, status);
    });
}

} // namespace

int32_t kroInterfaceOpen_FD(const char* name, KroInterfaceId* interfaceId)
{
    return RunExport([&](Status& status) {
        status = kroInterfaceOpen(name, interfaceId);
        if (IsError(status))
            return;
        MergeStatus(status, zkvorauDisable32bitPhysMemLimitEnforcement(*interfaceId));
        helper.AddInterface(*interfaceId, status);
        if (IsError(status))
            kroClose(std::exchange(*interfaceId, 0), false);
    });
}

int32_t kroClose_FD(uint32_t id, uint32_t freeResources)
{
    return AdmittedExport([&]() -> int32_t {
        const KroInterfaceId interfaceId = PublicId::InterfaceIdOf(id);
        helper.CancelRepeatingOccurrences(interfaceId);

        // The camera writes to the images until the close has stopped it, so they stay marked until then.
        const FendryHelper::TrackedList list = helper.TakeBufList(interfaceId);
        kroDisposeBufList(list.id, true);
        const Status status = kroClose(interfaceId, freeResources);
        helper.RemoveInterface(interfaceId);
        return status;
    });
}

int32_t kroCreateBufList_FD(KroSessionId session, uint32_t numElements, KroBufferListId* list)
{
    if (!list)
        return KRO_ERR_INVALID_ARGUMENT;
    return WithInterfaceOf(session, [&](KroInterfaceId interfaceId, Status& status) {
        status = kroCreateBufList(numElements, list);
        if (IsError(status))
            return;
        helper.SetBufList(interfaceId, *list, status);
        if (IsError(status))
            kroDisposeBufList(std::exchange(*list, 0), true);
    });
}

int32_t kroAssociateBufListWithInterface_FD(KroSessionId session, KroBufferListId list)
{
    return WithInterfaceOf(session, [&](KroInterfaceId interfaceId, Status& status) {
        helper.SetBufList(interfaceId, list, status);
    });
}

int32_t kroGetBufList_FD(KroSessionId session, KroBufferListId* list)
{
    if (!list)
        return KRO_ERR_INVALID_ARGUMENT;
    *list = 0;
    return WithInterfaceOf(
        session, [&](KroInterfaceId interfaceId, Status&) { *list = helper.GetBufList(interfaceId); });
}

int32_t kroDisposeBufList_FD(KroSessionId session)
{
    return WithInterfaceOf(session, [](KroInterfaceId interfaceId, Status& status) {
        status = kroDisposeBufList(helper.TakeBufList(interfaceId).id, true);
    });
}

int32_t kroEnsureEqualBorders_FD(KroSessionId session)
{
    return WithInterfaceOf(session, [](KroInterfaceId interfaceId, Status& status) {
        helper.EnsureEqualBorders(interfaceId, status);
    });
}

int32_t kroSessionReleaseBuffer_FD(KroSessionId session)
{
    return WithInterfaceOf(session, [&](KroInterfaceId interfaceId, Status& status) {
        if (!helper.IsBufferExtracted(interfaceId, status))
            return;
        MergeStatus(status, kroSessionReleaseBuffer(session));
        helper.SetBufferExtracted(interfaceId, false, status);
    });
}
