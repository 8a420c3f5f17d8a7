// The stand-in for the DSP's library. All cameras share its one device.

#include "Platform/DspLibrary.h"

#include "Dsp/DspMemory.h"
#include "Platform/Status.h"
#include "PlatformHost/BusMemory.h"
#include "PlatformHost/Immortal.h"
#include "PlatformHost/Libraries.h"
#include "Simulator/Dsp.h"

#include <atomic>
#include <string_view>
#include <utility>

struct ZKMRWDSPDevice {
    using Callbacks = std::pair<ZKMRWDSPAbortCallback*, ZKMRWDSPAbortCallback*>;

    std::mutex operationLock; ///< also guards the callbacks
    std::vector<Callbacks> abortCallbacks;
    std::atomic<bool> refuseOperationLock = false;

    zkvora::sim::DspMemory memory;
    std::atomic<uint64_t> strayWrites = 0;
    std::atomic<uint64_t> bytesWritten = 0;

    std::mutex settingsLock;
    zkvora::sim::dsp::Settings settings;
};

namespace zkvora::sim::dsp {
namespace {

ZKMRWDSPDevice& Device()
{
    return host::Immortal<ZKMRWDSPDevice>();
}

Settings CurrentSettings()
{
    const std::lock_guard guard(Device().settingsLock);
    return Device().settings;
}

std::optional<uint32_t> FindKey(std::string_view section, std::string_view key)
{
    const Settings settings = section == "[ZKMRWDSP]" ? CurrentSettings() : Settings();
    if (key == "EnableImageStreaming")
        return settings.enableImageStreaming;
    if (key == "StreamBlockSize")
        return settings.streamBlockSize;
    return key == "NumStreamImages" ? settings.numStreamImages : std::nullopt;
}

void* FindFunction(const char* name)
{
#define ZKSIM_FUNCTION(function)                                                                             \
    {                                                                                                        \
#function, reinterpret_cast < void*>(&function)                                                      \
    }
    const std::pair<std::string_view, void*> functions[] = {
        ZKSIM_FUNCTION(zkmrwdspInit),
        ZKSIM_FUNCTION(zkmrwdspIniReadKeyU32),
        ZKSIM_FUNCTION(zkmrwdspIniKeyExists),
        ZKSIM_FUNCTION(zkmrwdspGetDeviceCount),
        ZKSIM_FUNCTION(zkmrwdspGetDevice),
        ZKSIM_FUNCTION(zkmrwdspRegisterAbortCallbacks),
        ZKSIM_FUNCTION(zkmrwdspUnregisterAbortCallbacks),
        ZKSIM_FUNCTION(zkmrwdspAcquireOperationLock),
        ZKSIM_FUNCTION(zkmrwdspReleaseOperationLock),
        ZKSIM_FUNCTION(zkmrwdspWriteMemoryBlock),
    };
#undef ZKSIM_FUNCTION
    for (const auto& [functionName, function] : functions) {
        if (functionName == name)
            return function;
    }
    return nullptr;
}

// The simulator is loaded before the module, which depends on it.
[[gnu::constructor]] void Announce()
{
    host::AnnounceLibrary(kDspLibraryName, FindFunction);
}

} // namespace

void Configure(const Settings& settings)
{
    const std::lock_guard guard(Device().settingsLock);
    Device().settings = settings;
}

void Abort(const std::function<void()>& whileDown)
{
    ZKMRWDSPDevice& device = Device();
    const std::lock_guard guard(device.operationLock);
    for (const auto& [pre, post] : device.abortCallbacks)
        (*pre)();
    device.memory.FreeAll();
    if (whileDown)
        whileDown();
    for (const auto& [pre, post] : device.abortCallbacks)
        (*post)();
}

std::size_t AbortListeners()
{
    const std::lock_guard guard(Device().operationLock);
    return Device().abortCallbacks.size();
}

void RefuseOperationLock(bool refuse)
{
    Device().refuseOperationLock = refuse;
}

uint32_t Allocate(uint32_t size)
{
    return Device().memory.Allocate(size);
}

void Free(uint32_t address)
{
    Device().memory.Free(address);
}

std::size_t AllocatedBlocks()
{
    return Device().memory.BlockCount();
}

std::vector<uint8_t> Read(uint32_t address)
{
    return Device().memory.Read(address);
}

uint64_t StrayWrites()
{
    return Device().strayWrites;
}

uint64_t BytesWritten()
{
    return Device().bytesWritten;
}

} // namespace zkvora::sim::dsp

using namespace zkvora::sim;

int32_t zkmrwdspInit()
{
    return 0;
}

int32_t zkmrwdspIniReadKeyU32(const char* section, const char* key, uint32_t* value)
{
    *value = dsp::FindKey(section, key).value_or(*value);
    return 0;
}

int32_t zkmrwdspIniKeyExists(const char* section, const char* key, bool* exists)
{
    *exists = dsp::FindKey(section, key).has_value();
    return 0;
}

int32_t zkmrwdspGetDeviceCount(uint32_t* count)
{
    *count = dsp::CurrentSettings().deviceCount;
    return 0;
}

int32_t zkmrwdspGetDevice(uint32_t index, ZKMRWDSPDevice** device)
{
    *device = index < dsp::CurrentSettings().deviceCount ? &dsp::Device() : nullptr;
    return *device ? 0 : kStatusBadOffset;
}

int32_t zkmrwdspRegisterAbortCallbacks(ZKMRWDSPDevice* device, ZKMRWDSPAbortCallback* pre,
                                       ZKMRWDSPAbortCallback* post)
try {
    const std::lock_guard guard(device->operationLock);
    device->abortCallbacks.emplace_back(pre, post);
    return 0;
} catch (const std::bad_alloc&) {
    return kStatusOutOfMemory;
}

int32_t zkmrwdspUnregisterAbortCallbacks(ZKMRWDSPDevice* device, ZKMRWDSPAbortCallback* pre,
                                         ZKMRWDSPAbortCallback* post)
{
    const std::lock_guard guard(device->operationLock);
    std::erase(device->abortCallbacks, ZKMRWDSPDevice::Callbacks(pre, post));
    return 0;
}

int32_t zkmrwdspAcquireOperationLock(ZKMRWDSPDevice* device)
{
    if (device->refuseOperationLock)
        return kStatusTimeout;
    device->operationLock.lock();
    return 0;
}

int32_t zkmrwdspReleaseOperationLock(ZKMRWDSPDevice* device)
{
    device->operationLock.unlock();
    return 0;
}

int32_t zkmrwdspWriteMemoryBlock(ZKMRWDSPDevice* device, uint32_t dspAddress, uint32_t sourcePhysicalAddress,
                                 uint32_t byteCount)
{
    // The DSP's memory is made of 32-bit words, and a block starts at one.
    const zkvora::host::BusTransfer source(sourcePhysicalAddress, byteCount);
    if (dspAddress % 4 == 0 && source.IsMapped() && device->memory.Write(dspAddress, source.Bytes())) {
        device->bytesWritten += byteCount;
        return 0;
    }
    ++device->strayWrites;
    return kStatusBadPointer;
}
