#pragma once

#include "Platform/Status.h"

#include <zkvora/status.h>

#include <cstdint>

namespace zkvora {

/// Negative is an error, zero is success, positive is a warning. Operations take it by reference, do nothing
/// when it holds an error, and keep the first error that they meet.
using Status = int32_t;

constexpr bool IsError(Status status)
{
    return status < 0;
}

/// Replaces success or a warning; an earlier error stays.
constexpr void SetError(Status& status, Status error)
{
    if (!IsError(status))
        status = error;
}

/// An error stays, success takes the other status, and a warning gives way only to an error.
constexpr void MergeStatus(Status& status, Status other)
{
    if (status == KRO_SUCCESS || (status > 0 && IsError(other)))
        status = other;
}

/// Runs an operation that must happen even after an error, with a status of its own, and merges the outcome.
template <class Operation>
constexpr void RunRegardless(Status& status, Operation&& operation)
{
    Status own = KRO_SUCCESS;
    operation(own);
    MergeStatus(status, own);
}

/// For operations that, like the platform's, take a status pointer that may be null.
constexpr bool HoldsError(const Status* status)
{
    return status && IsError(*status);
}

constexpr void Report(Status* status, Status outcome)
{
    if (status)
        MergeStatus(*status, outcome);
}

/// The code that an application sees: the platform's errors become the module's own.
Status TranslateStatus(Status status);

} // namespace zkvora
