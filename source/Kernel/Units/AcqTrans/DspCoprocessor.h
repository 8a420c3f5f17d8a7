#pragma once

#include "Platform/DspLibrary.h"
#include "Shared/Status.h"

#include <memory>

class iLib;

namespace zkvora {

/// The camera's DSP as image streaming sees it: the library, bound by name, its settings and its first
/// device. It is available only where the library loads and its settings ask for streaming.
/// The image stream owns it; it changes only during construction.
class DspCoprocessor {
public:
    /// The callbacks are registered for as long as the object lives.
    DspCoprocessor(ZKMRWDSPAbortCallback& preAbort, ZKMRWDSPAbortCallback& postAbort, Status& status);
    DspCoprocessor(const DspCoprocessor&) = delete;
    DspCoprocessor& operator=(const DspCoprocessor&) = delete;
    ~DspCoprocessor();

    bool IsAvailable() const { return device_ != nullptr; }

    /// Bytes between two interrupts of a stream.
    uint32_t GetStreamBlockSize() const { return streamBlockSize_; }
    /// The most images that the DSP's memory may hold.
    uint32_t GetMaxStreamImages() const { return numStreamImages_ != 0 ? numStreamImages_ : UINT32_MAX; }

    // These need an available DSP.
    Status AcquireOperationLock() const { return acquireOperationLock_(device_); }
    Status ReleaseOperationLock() const { return releaseOperationLock_(device_); }
    void Write(uint32_t dspAddress, uint32_t busAddress, uint32_t bytes) const
    {
        writeMemoryBlock_(device_, dspAddress, busAddress, bytes);
    }

private:
    struct Unload {
        void operator()(iLib* library) const;
    };

    bool BindFunctions();
    bool ReadSettings();

    ZKMRWDSPAbortCallback& preAbort_;
    ZKMRWDSPAbortCallback& postAbort_;
    const std::unique_ptr<iLib, Unload> library_;
    ZKMRWDSPDevice* device_ = nullptr;
    uint32_t streamBlockSize_ = 0;
    uint32_t numStreamImages_ = 0;

    decltype(&zkmrwdspInit) init_ = nullptr;
    decltype(&zkmrwdspIniReadKeyU32) readKey_ = nullptr;
    decltype(&zkmrwdspIniKeyExists) keyExists_ = nullptr;
    decltype(&zkmrwdspGetDeviceCount) getDeviceCount_ = nullptr;
    decltype(&zkmrwdspGetDevice) getDevice_ = nullptr;
    decltype(&zkmrwdspRegisterAbortCallbacks) registerAbortCallbacks_ = nullptr;
    decltype(&zkmrwdspUnregisterAbortCallbacks) unregisterAbortCallbacks_ = nullptr;
    decltype(&zkmrwdspAcquireOperationLock) acquireOperationLock_ = nullptr;
    decltype(&zkmrwdspReleaseOperationLock) releaseOperationLock_ = nullptr;
    decltype(&zkmrwdspWriteMemoryBlock) writeMemoryBlock_ = nullptr;
};

} // namespace zkvora
