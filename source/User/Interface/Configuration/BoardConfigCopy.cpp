#include "User/Interface/Configuration/BoardConfigCopy.h"

#include "Shared/Allocation.h"
#include "Shared/LoadStatus.h"
#include "Shared/ModuleStatic.h"
#include "Shared/Sync.h"
#include "User/Attribute/AttributeValues.h"
#include "User/Board/AccessManager.h"
#include "User/Board/PublicId.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/CameraAttributes/CameraActionList.h"
#include "User/CameraAttributes/CameraAttributeList.h"
#include "User/Interface/ExportFrame.h"

#include <zkvora/private.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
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

/// One copy's turn. The turns' lock comes before every board: a copy takes it with no board held, and then
/// holds one board at a time, the source's while it reads and the destination's while it writes. Nothing
/// waits for it while it holds a board: only this export takes it, and no path that holds a board calls it.
class CopyTurn {
public:
    CopyTurn()
    {
        CheckNoBoardHeld();
        ++turns.waiting;
        turns.lock.Lock();
        --turns.waiting;
    }
    ~CopyTurn() { turns.lock.Unlock(); }
    CopyTurn(const CopyTurn&) = delete;
    CopyTurn& operator=(const CopyTurn&) = delete;

    static uint32_t GetNumWaiting() { return turns.waiting; }

private:
    // Compiled into the sanitizer builds only. A thread that held a board here could wait for the turn while
    // the copy that has it waits for that board.
    static void CheckNoBoardHeld()
    {
#if defined(ZKVORA_CHECK_INVARIANTS)
        if (AccessManager::ThreadHoldsABoard()) {
            std::fprintf(stderr, "zkvora: a thread that holds a board waits for the copies' turn\n");
            std::abort();
        }
#endif
    }

    struct Turns {
        Mutex lock{LoadStatus()};
        std::atomic<uint32_t> waiting = 0;
    };
    static Turns turns;
};

ZKVORA_MODULE_STATIC CopyTurn::Turns CopyTurn::turns;

int32_t RequireKnown(KroInterfaceId id)
{
    return WithAcqUnit(
        id, Access::Write, [](VORAAcqUnit&, Status&) {}, kInAnyState);
}

} // namespace

uint32_t BoardConfigCopy::GetNumWaiting()
{
    return CopyTurn::GetNumWaiting();
}

// A thread that holds one board never waits for another's, so the copy holds one board at a time: the
// source's while it reads, the destination's while it writes. A copy between two cameras therefore never
// begins again, whatever their other threads do with their boards meanwhile; and since copies take turns,
// none reads a board between another's read and its write.
int32_t zkvorauCopyBoardConfig(KroInterfaceId source, KroInterfaceId destination)
{
    const CopyTurn turn;
    // Both ids are looked up before the source is read, so that a copy to nowhere leaves the source alone.
    for (const KroInterfaceId id : {source, destination}) {
        if (const int32_t unknown = RequireKnown(id); IsError(unknown))
            return unknown;
    }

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
