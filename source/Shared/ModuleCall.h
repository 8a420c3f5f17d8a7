#pragma once

namespace zkvora {

/// One thread's call into the module, counted from its entry to its return, so that the module's stop can
/// wait until every call has left before it takes away what the calls use. The calls that a call makes belong
/// to it. Once the module has begun to unload, a thread that is not in a call already is turned away at the
/// door. The count and the flag are bare words, so they hold before the module starts and after it stops.
class ModuleCall {
public:
    ModuleCall();
    ~ModuleCall();
    ModuleCall(const ModuleCall&) = delete;
    ModuleCall& operator=(const ModuleCall&) = delete;

    /// False for a call that came after the module began to unload: it must touch nothing of the module's.
    bool IsAdmitted() const { return counted_ || nested_; }

    /// Waits until no call of another thread is in the module. For the module entry, once it has ended what
    /// the calls could wait for, and turns new ones away.
    static void AwaitOthers();

private:
    bool nested_ = false;
    bool counted_ = false;
};

} // namespace zkvora
