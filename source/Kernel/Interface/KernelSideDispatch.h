#pragma once

#include <memory>

namespace zkvora {

// The kernel half's side of every kernel call: it waits for the start-up, holds the device that the call
// names and runs the entry's kernel function on the calling thread. The module entry owns the one instance.
class KernelSideDispatch {
public:
    void libDispatch(void* frame) const;
};

// Null while the module is stopped. Read within a `KernelUse`, changed within an `ExclusiveKernelUse`.
extern std::unique_ptr<KernelSideDispatch> theDispatcher;

} // namespace zkvora
