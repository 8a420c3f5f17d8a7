#include "User/Interface/ExportFrame.h"

#include "Shared/Allocation.h"
#include "Shared/ModuleCall.h"
#include "User/Board/AcqUnit/ScopedCount.h"
#include "User/Board/BoardDirectory.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/CallsInFlight.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

namespace zkvora {
namespace {

/// How many exports that hold a board the calling thread is in; only the outermost returns to the caller.
thread_local uint32_t boardExportDepth = 0;

template <class Operation>
int32_t Guarded(const FrameOptions& options, Operation operation) noexcept
{
    // A call that comes while the module unloads would find its objects going or gone.
    const ModuleCall call;
    if (!call.IsAdmitted())
        return KRO_ERR_NOT_INITIALIZED;
    // Left after the operation, which has let go of every board by then: a close waits there for the
    // callbacks of its open that are under way.
    const CallsInFlight::Frame frame;
    Status status = KRO_SUCCESS;
    try {
        CatchOutOfMemory(status, [&] { operation(status); });
    } catch (...) {
        SetError(status, KRO_ERR_INTERNAL);
    }
    return options.translate ? TranslateStatus(status) : status;
}

template <class Operation>
int32_t HoldingBoard(uint32_t id, const FrameOptions& options, Operation operation) noexcept
{
    return Guarded(options, [&](Status& status) {
        BoardRef board = VORABoard::LookupAndCatchUp(id);
        if (!board)
            return SetError(status, options.unknownId);
        VORAAcqUnit& unit = board.GetAcqUnit();
        if (!options.acceptCreated && unit.GetExecutionState() == ExecutionState::Created)
            return SetError(status, options.createdRefusal);
        const ScopedCount depth(boardExportDepth);
        // The calls that the operation makes with the id, after a wait too, reach this open or none.
        const BoundOpen bound(id, board.GetAcqUnit().GetOpenNumber(), BoundOpen::Kind::Call);
        operation(board, status);
        // A wait that the announcement of a step down ended returns before the step is taken, while the
        // engine may still write; the caller hears of the end only once the walk that announced it is over.
        if (boardExportDepth == 1)
            unit.AwaitTransition();
    });
}

} // namespace

int32_t RunExport(FunctionRef<void(Status&)> operation, const FrameOptions& options) noexcept
{
    return Guarded(options, operation);
}

int32_t WithBoard(uint32_t id, Access /*access*/, FunctionRef<void(BoardRef&, Status&)> operation,
                  const FrameOptions& options) noexcept
{
    return HoldingBoard(id, options, operation);
}

int32_t WithAcqUnit(uint32_t id, Access /*access*/, FunctionRef<void(VORAAcqUnit&, Status&)> operation,
                    const FrameOptions& options) noexcept
{
    return HoldingBoard(id, options,
                        [&](BoardRef& board, Status& status) { operation(board.GetAcqUnit(), status); });
}

int32_t WithDevice(uint32_t serialNumber, FunctionRef<void(VORADeviceHandle, Status&)> operation,
                   const FrameOptions& options) noexcept
{
    return Guarded(options, [&](Status& status) {
        const VORADeviceHandle device = LookUpDevice(serialNumber, status);
        if (!IsError(status))
            operation(device, status);
        else if (status == KRO_ERR_DEVICE_NOT_FOUND)
            status = options.unknownId;
    });
}

} // namespace zkvora
