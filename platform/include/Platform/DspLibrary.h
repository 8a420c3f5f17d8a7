#pragma once

#include <cstdint>

// The library of the smart camera's DSP coprocessor. The module never links against it: it loads the library
// at run time and binds these functions by name. Every result is a status, negative for an error.

inline constexpr char kDspLibraryName[] = "zkmrwdsp";

struct ZKMRWDSPDevice;

/// Called before or after the library aborts the DSP's operations, which frees all of the DSP's memory.
/// The library holds the operation lock from before the first callback until after the last.
class ZKMRWDSPAbortCallback {
public:
    virtual void operator()() = 0;

protected:
    ~ZKMRWDSPAbortCallback() = default;
};

extern "C" {

int32_t zkmrwdspInit();

/// The library's own configuration file. A missing key leaves `value` as it is.
int32_t zkmrwdspIniReadKeyU32(const char* section, const char* key, uint32_t* value);
int32_t zkmrwdspIniKeyExists(const char* section, const char* key, bool* exists);

int32_t zkmrwdspGetDeviceCount(uint32_t* count);
int32_t zkmrwdspGetDevice(uint32_t index, ZKMRWDSPDevice** device);

int32_t zkmrwdspRegisterAbortCallbacks(ZKMRWDSPDevice* device, ZKMRWDSPAbortCallback* pre,
                                       ZKMRWDSPAbortCallback* post);
/// Waits for an abort in progress.
int32_t zkmrwdspUnregisterAbortCallbacks(ZKMRWDSPDevice* device, ZKMRWDSPAbortCallback* pre,
                                         ZKMRWDSPAbortCallback* post);

/// Keeps aborts off while DSP memory is allocated or freed.
int32_t zkmrwdspAcquireOperationLock(ZKMRWDSPDevice* device);
int32_t zkmrwdspReleaseOperationLock(ZKMRWDSPDevice* device);

/// Copies from the host's physical memory into the DSP's before it returns. It needs no operation lock.
int32_t zkmrwdspWriteMemoryBlock(ZKMRWDSPDevice* device, uint32_t dspAddress, uint32_t sourcePhysicalAddress,
                                 uint32_t byteCount);
}
