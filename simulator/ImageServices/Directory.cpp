// The library's functions by name, so that a test can hide some.

#include "PlatformHost/Libraries.h"
#include "Simulator/ImageServices.h"

#include <algorithm>
#include <atomic>

namespace {

struct Entry {
    std::string_view name;
    void* address;
    std::atomic<bool> hidden = false;
};

#define FUNCTION(name)                                                                                       \
    {                                                                                                        \
#name, reinterpret_cast < void*>(zkmrwsvc::name)                                                     \
    }

Entry functions[] = {
    FUNCTION(FD_FDDTToGRImage),
    FUNCTION(FD_ImageToFDDT),
    FUNCTION(FD_DisposeString),
    FUNCTION(FD_GetImagePixelPtr),
    FUNCTION(FD_ReconstructImage),
    FUNCTION(FD_ImageBitDepth2),
    FUNCTION(Gen_MarkExternalBuffer),
    FUNCTION(Gen_ReconstructImageAndMarkAsExternal),
    FUNCTION(Gen_ReconstructImageAndMarkAsExternal2),
    FUNCTION(Gen_ReconstructImageAndMarkAsExternal2Xebo),
    FUNCTION(IsImage),
    FUNCTION(GetImagePixel),
    FUNCTION(LockImage),
    FUNCTION(UnlockImage),
    FUNCTION(ResizeAndCastImage),
    FUNCTION(SetBitDepth),
    FUNCTION(Gen_BayerColorDecode),
    FUNCTION(Gen_CalculateBayerColorLUT),
    FUNCTION(Gen_SaveBuffer),
    FUNCTION(Gen_PlotImageToDC),
    FUNCTION(Gen_PlotImage),
    FUNCTION(Gen_CreateExternalCoprocessingBuffer),
    FUNCTION(Gen_DeleteExternalCoprocessingBuffer),
    FUNCTION(Gen_SetExternalCoprocessingBuffer),
    FUNCTION(Gen_ClearExternalCoprocessingBuffer),
    FUNCTION(Gen_InvalidateImage),
};

} // namespace

void* libFindFunction(const char* name)
{
    const auto entry = std::ranges::find(functions, std::string_view(name), &Entry::name);
    return entry == std::end(functions) || entry->hidden ? nullptr : entry->address;
}

void zkvora::sim::services::Hide(std::initializer_list<std::string_view> names)
{
    for (Entry& entry : functions)
        entry.hidden = std::ranges::find(names, entry.name) != names.end();
}
