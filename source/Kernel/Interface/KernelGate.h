#pragma once

namespace zkvora {

// The kernel half is used by any number of calls at once, or started, replaced or stopped by one thread
// alone. These three scopes keep the two apart. None of them nests, so make no kernel call inside one.

// Keeps the dispatcher, the initialiser, the device table and the memory map in place.
class KernelUse {
public:
    KernelUse();
    ~KernelUse();
    KernelUse(const KernelUse&) = delete;
    KernelUse& operator=(const KernelUse&) = delete;
};

// Holds new uses off and waits for the running ones to end.
class ExclusiveKernelUse {
public:
    ExclusiveKernelUse();
    ~ExclusiveKernelUse();
    ExclusiveKernelUse(const ExclusiveKernelUse&) = delete;
    ExclusiveKernelUse& operator=(const ExclusiveKernelUse&) = delete;
};

// Sets the calling thread's own use aside, so that a kernel function can become exclusive without waiting for
// itself. The kernel half may be replaced or stopped at either end of the scope.
class SuspendedKernelUse {
public:
    SuspendedKernelUse();
    ~SuspendedKernelUse();
    SuspendedKernelUse(const SuspendedKernelUse&) = delete;
    SuspendedKernelUse& operator=(const SuspendedKernelUse&) = delete;
};

} // namespace zkvora
