#include "Shared/Status.h"

namespace zkvora {
namespace {

constexpr Status kFirstDriverError = KRO_ERR_NOT_SUPPORTED;
constexpr Status kLastDriverError = KRO_ERR_PULSE_UPDATE_NOT_SUPPORTED;
constexpr auto kFirstImageServicesError = static_cast<Status>(0xBFF60400);
constexpr auto kLastImageServicesError = static_cast<Status>(0xBFF607FF);

constexpr bool IsModuleError(Status status)
{
    return (status >= kFirstDriverError && status <= kLastDriverError) ||
           (status >= kFirstImageServicesError && status <= kLastImageServicesError);
}

} // namespace

Status TranslateStatus(Status status)
{
    if (!IsError(status) || IsModuleError(status))
        return status;

    switch (status) {
    case kStatusOutOfMemory:
        return KRO_ERR_OUT_OF_MEMORY;
    case kStatusBadPointer:
        return KRO_ERR_INVALID_ARGUMENT;
    case kStatusBadOffset:
        return KRO_ERR_REGISTER_OUT_OF_RANGE;
    case kStatusTimeout:
        return KRO_ERR_TIMEOUT;
    case kStatusMemoryLockFailed:
        return KRO_ERR_MEMORY_LOCK_FAILED;
    default:
        return KRO_ERR_INTERNAL;
    }
}

} // namespace zkvora
