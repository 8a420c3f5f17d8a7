/*
 * Loads the DSP library at run time, binds its functions by name and reads the streaming settings
 * before it asks for a device. The steps run in that order and stop at the first that fails, which
 * leaves device_ null; that pointer alone tells the rest of the code whether the DSP can be used.
 */
#include "Kernel/Units/AcqTrans/DspCoprocessor.h"

#include "Platform/Library.h"

namespace zkvora {
namespace {

constexpr char kSection[] = "[ZKMRWDSP]";
constexpr char kNumStreamImagesKey[] = "NumStreamImages";

} // namespace

void DspCoprocessor::Unload::operator()(iLib* library) const
{
    libUnload(library);
}

DspCoprocessor::DspCoprocessor(ZKMRWDSPAbortCallback& preAbort, ZKMRWDSPAbortCallback& postAbort,
                               Status& status)
    : preAbort_(preAbort), postAbort_(postAbort), library_(libLoad({.name = kDspLibraryName}, nullptr))
{
    // The camera acquires without its DSP, so none of these is an error.
    if (!library_ || !BindFunctions() || IsError(init_()) || !ReadSettings())
        return;

    // From here on streaming has been asked for, so a failure does reach the caller's status.
    MergeStatus(status, getDevice_(0, &device_));
    if (device_)
        MergeStatus(status, registerAbortCallbacks_(device_, &preAbort_, &postAbort_));
}

DspCoprocessor::~DspCoprocessor()
{
    // A null device_ can mean that the functions were not bound either. The library member is
    // destroyed after this body, so the call still finds its code loaded.
    if (device_)
        unregisterAbortCallbacks_(device_, &preAbort_, &postAbort_);
}

bool DspCoprocessor::BindFunctions()
{
    const auto bind = [this]<typename Function>(Function& function, const char* name) {
        function = reinterpret_cast<Function>(library_->getFunction(name));
        return function != nullptr;
    };
    // One missing function makes the whole library unusable, so no later call has to test its
    // pointer.
    return bind(init_, "zkmrwdspInit") && bind(readKey_, "zkmrwdspIniReadKeyU32") &&
           bind(keyExists_, "zkmrwdspIniKeyExists") && bind(getDeviceCount_, "zkmrwdspGetDeviceCount") &&
           bind(getDevice_, "zkmrwdspGetDevice") &&
           bind(registerAbortCallbacks_, "zkmrwdspRegisterAbortCallbacks") &&
           bind(unregisterAbortCallbacks_, "zkmrwdspUnregisterAbortCallbacks") &&
           bind(acquireOperationLock_, "zkmrwdspAcquireOperationLock") &&
           bind(releaseOperationLock_, "zkmrwdspReleaseOperationLock") &&
           bind(writeMemoryBlock_, "zkmrwdspWriteMemoryBlock");
}

// Returns whether images are to be streamed.
bool DspCoprocessor::ReadSettings()
{
    uint32_t enabled = 0;
    bool limited = false;
    uint32_t deviceCount = 0;
    readKey_(kSection, "EnableImageStreaming", &enabled);
    keyExists_(kSection, kNumStreamImagesKey, &limited);
    readKey_(kSection, kNumStreamImagesKey, &numStreamImages_);
    readKey_(kSection, "StreamBlockSize", &streamBlockSize_);
    getDeviceCount_(&deviceCount);

    // Zero stands for no limit: GetMaxStreamImages() turns it into UINT32_MAX.
    if (!limited)
        numStreamImages_ = 0;
    return enabled != 0 && streamBlockSize_ != 0 && deviceCount != 0;
}

} // namespace zkvora
