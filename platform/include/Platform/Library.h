#pragma once

#include <cstdint>

/// A library that was loaded at run time.
class iLib {
public:
    struct tParam {
        const char* name = nullptr; ///< Without prefix or extension, such as "zkmrwsvc".
    };

    /// Null when the library has no such function.
    virtual void* getFunction(const char* name) noexcept = 0;

protected:
    virtual ~iLib() = default;
    friend void libUnload(iLib* library) noexcept;
};

/// Null, with kStatusLibraryNotFound or kStatusOutOfMemory, on failure.
iLib* libLoad(const iLib::tParam& param, int32_t* status) noexcept;
void libUnload(iLib* library) noexcept;
