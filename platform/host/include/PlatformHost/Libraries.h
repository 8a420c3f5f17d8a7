#pragma once

namespace zkvora::host {

using FunctionLookup = void* (*)(const char* name);

/// Lets `libLoad` find a library that is already in the process without asking the system's loader. The
/// loader's lock is held while the module is loaded and unloaded, and the kernel initialiser's thread runs
/// just then. A null look-up makes the library missing. `name` must live for ever.
void AnnounceLibrary(const char* name, FunctionLookup lookup);
/// Sends `libLoad` back to the system's loader for this name.
void WithdrawLibrary(const char* name);

} // namespace zkvora::host

/// A shared library that defines this is asked for its functions in place of the system's loader, so that a
/// look-up never waits for the loader's lock while the module is being unloaded.
extern "C" void* libFindFunction(const char* name);
