#include "Shared/Allocation.h"
#include "User/Attribute/AttributeValues.h"
#include "User/Board/PublicId.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <memory>
#include <optional>

using namespace zkvora;

namespace {

/// What the copy takes from the source, read while it holds the source's board alone and written while it
/// holds the destination's alone: reading an attribute may walk a unit up, and setting one walk it down and
/// back, and each step waits for the unit's handler to give the board back. The camera's attributes and
/// actions are copied as a camera file's are, tied to no unit.
struct SourceConfiguration {
    SourceConfiguration(const VORAAcqUnit& source, Status& status)
        : cameraAttributes(nullptr, status), board(source.GetBoard().GetAttributeMap(), status),
          unit(source.GetAttributeMap(), status)
    {
        cameraAttributes.CopyFrom(source.GetCameraAttributes(), status);
        if (!IsError(status))
            defaultActions = source.GetDefaultActions().Clone(nullptr, status);
    }

    void WriteInto(VORAAcqUnit& destination, Status& status) const
    {
        destination.GetCameraAttributes().CopyFrom(cameraAttributes, status);
        if (!IsError(status))
            destination.SetDefaultActions(*defaultActions, status);
        if (!IsError(status))
            board.SetInto(destination.GetBoard().GetAttributeMap(), status);
        if (!IsError(status))
            unit.SetInto(destination.GetAttributeMap(), status);
    }

    CameraAttributeList cameraAttributes;
    std::unique_ptr<CameraActionList> defaultActions;
    AttributeValues board;
    AttributeValues unit;
};

} // namespace

// A thread that holds one board never waits for another's, so the copy holds one board at a time: the
// source's while it reads, the destination's while it writes. A copy between two cameras therefore never
// begins again, whatever their other threads do with their boards meanwhile.
int32_t zkvorauCopyBoardConfig(KroInterfaceId source, KroInterfaceId destination)
{
    // A unit copied onto itself stays as it is.
    const bool itself = PublicId::InterfaceIdOf(source) == PublicId::InterfaceIdOf(destination);
    std::optional<SourceConfiguration> read;
    const int32_t result = WithAcqUnit(source, Access::Write, [&](VORAAcqUnit& from, Status& status) {
        if (!itself)
            CatchOutOfMemory(status, [&] { read.emplace(from, status); });
    });
    if (IsError(result) || itself)
        return result;
    return WithAcqUnit(destination, Access::Write,
                       [&](VORAAcqUnit& to, Status& status) { read->WriteInto(to, status); },
                       {.createdRefusal = KRO_ERR_NOT_INITIALIZED});
}
