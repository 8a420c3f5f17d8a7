#include "User/Attribute/AttributeValues.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

using namespace zkvora;

namespace {

void CopyAttributes(const AttributeMap& source, const AttributeMap& destination, Status& status)
{
    if (IsError(status))
        return;
    const AttributeValues values(source, status);
    values.SetInto(destination, status);
}

void CopyConfiguration(const VORAAcqUnit& source, VORAAcqUnit& destination, Status& status)
{
    if (&source == &destination)
        return;
    destination.GetCameraAttributes().CopyFrom(source.GetCameraAttributes(), status);
    destination.SetDefaultActions(source.GetDefaultActions(), status);
    CopyAttributes(source.GetBoard().GetAttributeMap(), destination.GetBoard().GetAttributeMap(), status);
    CopyAttributes(source.GetAttributeMap(), destination.GetAttributeMap(), status);
}

} // namespace

int32_t zkvorauCopyBoardConfig(KroInterfaceId source, KroInterfaceId destination)
{
    // A thread that holds one board never waits for another's: with the source held, the destination is
    // taken only where nobody holds it, and otherwise the copy lets go, waits for the destination alone and
    // begins again.
    for (;;) {
        bool busy = false;
        const int32_t result = WithAcqUnit(source, Access::Write, [&](VORAAcqUnit& from, Status& status) {
            const BoardRef to = VORABoard::LookupIfFree(destination, busy);
            if (busy)
                return;
            if (!to)
                return SetError(status, KRO_ERR_INVALID_INTERFACE);
            VORAAcqUnit& unit = to.GetAcqUnit();
            if (unit.GetExecutionState() == ExecutionState::Created)
                return SetError(status, KRO_ERR_NOT_INITIALIZED);
            unit.CatchUpWithList();
            CopyConfiguration(from, unit, status);
        });
        if (!busy)
            return result;
        VORABoard::LookupAndAcquire(destination);
    }
}
