#include "Shared/Unloading.h"

#include <atomic>

namespace zkvora {
namespace {
constinit std::atomic<bool> dllUnloading{false};
}

bool IsUnloading()
{
    return dllUnloading;
}

void SetUnloading(bool unloading)
{
    dllUnloading = unloading;
}

} // namespace zkvora
