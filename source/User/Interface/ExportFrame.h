// What every exported function does around its operation: it gives the operation a fresh status, holds the
// board meanwhile, lets no exception out, and translates the status. Pointer arguments are checked by the
// export itself, before anything else. Exports may call each other, since the board's lock is re-entrant. The
// outermost export that holds a unit's board returns only once no other thread is walking the unit's states,
// so that a call that a state change ended never returns before that change has been made; and the outermost
// export of a thread that closed an open returns only once no callback of that open is under way
// (CallsInFlight), unless the thread is itself in a callback.
#pragma once

#include "Shared/FunctionRef.h"
#include "Shared/Records/VORADeviceHandle.h"
#include "Shared/Status.h"

namespace zkvora {

class BoardRef;
class VORAAcqUnit;

/// Says what an export means to do. Both kinds take the board exclusively.
enum class Access { Read, Write };

/// How an export departs from the usual frame.
struct FrameOptions {
    Status unknownId = KRO_ERR_INVALID_INTERFACE;
    bool translate = true;
    /// A unit that was stepped down to Created has no attributes, triggers or list of its own. An export that
    /// needs one of them refuses such a unit with KRO_ERR_NOT_INITIALIZED; one that needs none, or whose own
    /// checks come before what it needs, takes it.
    bool acceptCreated = false;
    /// What such a unit is refused with, where it is refused.
    Status createdRefusal = KRO_ERR_NOT_INITIALIZED;
};

/// For an export that needs no attributes, checks the state itself, or begins by stepping the unit up.
inline constexpr FrameOptions kInAnyState{.acceptCreated = true};
inline constexpr FrameOptions kUntranslated{.translate = false};
/// For an export that begins by reading an attribute of the unit: a unit stepped down to Created lacks it.
inline constexpr FrameOptions kReadsUnitAttributeFirst{.createdRefusal = KRO_ERR_UNKNOWN_ATTRIBUTE};

/// For an export that takes no id.
int32_t RunExport(FunctionRef<void(Status&)> operation, const FrameOptions& options = {}) noexcept;

/// For an export that reaches the module's lists, pulses, occurrences, buffers or libraries outside the
/// frames of the exports that it calls: before them, between them or instead of them. The whole call runs
/// inside one frame, so that the module's unload waits for it once it has begun, and turns it away before it
/// touches anything once the unload has begun. Gives the body's status as it is.
inline int32_t AdmittedExport(FunctionRef<int32_t()> body) noexcept
{
    return RunExport([&](Status& status) { status = body(); }, kUntranslated);
}

/// An interface id and a session id of the same unit serve alike.
int32_t WithBoard(uint32_t id, Access access, FunctionRef<void(BoardRef&, Status&)> operation,
                  const FrameOptions& options = {}) noexcept;
int32_t WithAcqUnit(uint32_t id, Access access, FunctionRef<void(VORAAcqUnit&, Status&)> operation,
                    const FrameOptions& options = {}) noexcept;

/// For an export that names a board by its serial number, which then stands for the id. No board is held.
int32_t WithDevice(uint32_t serialNumber, FunctionRef<void(VORADeviceHandle, Status&)> operation,
                   const FrameOptions& options = {}) noexcept;

template <class... Pointers>
constexpr bool AnyNull(const Pointers... pointers)
{
    return ((pointers == nullptr) || ...);
}

/// For the outputs that a caller may pass as null.
template <class T, class Value>
void StoreIfWanted(T* output, const Value& value)
{
    if (output)
        *output = value;
}

} // namespace zkvora
