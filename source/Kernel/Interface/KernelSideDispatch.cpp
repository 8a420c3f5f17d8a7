#include "Kernel/Interface/KernelSideDispatch.h"

#include "Kernel/Devices/VORADeviceTable.h"
#include "Kernel/Interface/KernelFunctions.h"
#include "Kernel/Interface/KernelGate.h"
#include "Kernel/Interface/KernelInit.h"
#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"

#include <utility>

namespace zkvora {
namespace {

using Kernel::Frame;

// Prepares the arguments of a call; what it returns undoes that when it goes. Only a device handle needs any
// preparation, and a handle is always the first argument.
template <class... Rest>
VORADeviceTable::Hold KernelProlog(Status& status, const VORADeviceHandle& device, const Rest&...)
{
    return VORADeviceTable::singleton->AcquireEntry(device, status);
}

template <class... Arguments>
std::nullptr_t KernelProlog(Status&, const Arguments&...)
{
    return nullptr;
}

// Unpacks a frame and runs a kernel function on it. Entries with the same signature share one instance.
template <class Signature>
struct EntryInfo;

template <class Result, class... Arguments>
struct EntryInfo<Result(Arguments...)> {
    using Function = Result(Arguments..., Status&);
    using Layout = Kernel::FrameLayout<Arguments...>;

    static void Execute(Function* function, Frame frame)
    {
        [&]<size_t... Index>(std::index_sequence<Index...>)
        {
            Call(function, frame, frame.Load<Arguments>(Layout::kOffsets[Index])...);
        }
        (std::index_sequence_for<Arguments...>{});
    }

    static void Call(Function* function, Frame frame, Arguments... arguments)
    {
        Status& status = frame.CallerStatus();
        [[maybe_unused]] const auto prepared = KernelProlog(status, arguments...);
        if (!IsError(status))
            frame.Store<Result>(Frame::kResultOffset, function(arguments..., status));
    }
};

struct Entry {
    uint32_t number;
    void (*execute)(Frame frame);
};

constexpr Entry dispatchTable[] = {
#define ENTRY(number, name, stub, signature)                                                                 \
    {number, [](Frame frame) { EntryInfo<signature>::Execute(Kernel::Imp::name, frame); }},
#define IDLE_ENTRY ENTRY
#include "Kernel/Interface/KernelEntries.def"
};

static_assert(std::ranges::all_of(dispatchTable,
                                  [](const Entry& entry) { return &entry == dispatchTable + entry.number; }),
              "The entries must be listed by number, without a gap");

} // namespace

ZKVORA_MODULE_STATIC std::unique_ptr<KernelSideDispatch> theDispatcher;

void KernelSideDispatch::libDispatch(void* bytes) const
{
    const Frame frame(bytes);
    Status& status = frame.CallerStatus();
    WaitForKernelInit(status);
    if (IsError(status))
        return;
    if (frame.EntryNumber() >= std::size(dispatchTable))
        return SetError(status, KRO_ERR_NOT_SUPPORTED);
    CatchOutOfMemory(status, [&] { dispatchTable[frame.EntryNumber()].execute(frame); });
}

VORADevice& Kernel::Imp::DeviceOf(VORADeviceHandle handle)
{
    return *VORADeviceTable::singleton->FindByHandle(handle);
}

} // namespace zkvora

void SingleModeDispatch(void* frame, uint32_t /*frameSize*/, int32_t* transportStatus)
{
    using namespace zkvora;
    if (IsError(*transportStatus))
        return;

    const KernelUse use;
    if (theDispatcher)
        theDispatcher->libDispatch(frame);
    else
        SetError(Kernel::Frame(frame).CallerStatus(), KRO_ERR_NOT_SUPPORTED);
}
