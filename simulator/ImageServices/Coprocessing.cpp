// Images' copies in the DSP's memory. Both the handle and the pointer of such a buffer are its DSP address.

#include "ImageServices/ImageStore.h"
#include "Simulator/Dsp.h"

using namespace zkvora::sim;
using namespace zkvora::sim::services;

namespace {

uint32_t DspAddressOf(void* buffer)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
}

} // namespace

std::vector<uint8_t> services::DspCopy(void* image)
{
    void* buffer = nullptr;
    WithImage(image, [&](Image& found) {
        if (found.dspCallback)
            found.dspCallback(found.dspContext, &buffer);
    });
    return dsp::Read(DspAddressOf(buffer));
}

namespace zkmrwsvc {

int32_t Gen_CreateExternalCoprocessingBuffer(void* image, void** buffer, void** pointer, uint32_t* dspAddress)
{
    return WithImage(image, [&](Image& found) {
        *dspAddress = dsp::Allocate(found.ByteCount());
        *buffer = *pointer = reinterpret_cast<void*>(uintptr_t{*dspAddress});
        return *dspAddress != 0 ? KRO_SUCCESS : KRO_ERR_OUT_OF_MEMORY;
    });
}

int32_t Gen_DeleteExternalCoprocessingBuffer(void* buffer)
{
    dsp::Free(DspAddressOf(buffer));
    return KRO_SUCCESS;
}

int32_t Gen_SetExternalCoprocessingBuffer(BufferCallback callback, void* context, void* image)
{
    return WithImage(image, [&](Image& found) {
        found.dspCallback = callback;
        found.dspContext = context;
    });
}

int32_t Gen_ClearExternalCoprocessingBuffer(void* image)
{
    return Gen_SetExternalCoprocessingBuffer(nullptr, nullptr, image);
}

int32_t Gen_InvalidateImage(void* image)
{
    return WithImage(image, [](Image& found) { ++found.state.invalidations; });
}

} // namespace zkmrwsvc
