#pragma once

#include "Shared/ImageServices.h"
#include "User/ThreadPool/OccurrenceHost.h"

#include <zkvora/host.h>

#include <utility>
#include <vector>

namespace zkvora {

/// The C interface and the library each declare the environment's image, with the same two words.
inline HostImage* AsHostImage(KroHostImage* image)
{
    static_assert(sizeof(KroHostImage) == sizeof(HostImage));
    return reinterpret_cast<HostImage*>(image);
}

/// Null after an error.
void* GetLibraryImage(const HostImage* host, Status& status);

/// The mark that keeps an image's pixels in place, until the end of the scope unless it is handed on.
class ExternalMark {
public:
    /// A null address stands for no mark.
    ExternalMark(const HostImage* host, void* address) : host_(host), address_(address) {}
    ExternalMark(const ExternalMark&) = delete;
    ExternalMark& operator=(const ExternalMark&) = delete;
    ~ExternalMark();

    void* Release() { return std::exchange(address_, nullptr); }

private:
    const HostImage* host_;
    void* address_;
};

/// An image of the graphical environment that the driver writes to, marked for as long as the record lives.
/// Lists and requests share it. It never changes once made, so it needs no lock.
class HostImageRecord {
public:
    /// Takes the mark over, or marks the image when that is empty. Null after an error.
    static HostImageRef Create(const HostImage* host, ExternalMark& mark, Status& status);

    explicit HostImageRecord(void* libraryImage);
    HostImageRecord(const HostImageRecord&) = delete;
    HostImageRecord& operator=(const HostImageRecord&) = delete;
    ~HostImageRecord();

    bool IsThisImage(const void* libraryImage) const { return libraryImage == libraryImage_; }
    /// As it was when the record was made; the image itself may be gone.
    const MerrowImage& GetDescriptor() const { return descriptor_; }
    void* GetFirstPixel() const { return firstPixel_; }
    /// The bytes from the first pixel to the end of the lower border.
    uint64_t GetCapacity() const;

    void ToHostImage(HostImage* destination, Status& status);

private:
    void* const libraryImage_;
    MerrowImage descriptor_;
    std::vector<uint32_t> name_; ///< a string of the environment: the count, then the characters
    void* nameBlock_;            ///< what a handle to the name points at
    void* firstPixel_ = nullptr;
    void* externalAddress_ = nullptr;
};

} // namespace zkvora
