#pragma once

namespace zkvora {

// True from the moment the module begins to unload until it is started again. Any thread may ask.
bool IsUnloading();

// Whether the process is being torn down under the module, so that threads can no longer be joined. This
// platform always unloads in order.
constexpr bool IsAbruptUnload()
{
    return false;
}

// For the module entry alone.
void SetUnloading(bool unloading);

} // namespace zkvora
