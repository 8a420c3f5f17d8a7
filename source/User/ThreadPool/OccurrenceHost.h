#pragma once

#include "Shared/Status.h"

#include <cstdint>
#include <memory>

namespace zkvora {

class OccurrenceRequest;

/// The bridge's record of one image of the graphical environment.
class HostImageRecord;
using HostImageRef = std::shared_ptr<HostImageRecord>;

/// What occurrence requests need of the bridge to the graphical environment. Workers call it, at times with a
/// board held, so it must not wait for a board under its own lock. It outlives the thread pool.
class OccurrenceHost {
public:
    virtual void AddOccurrence(OccurrenceRequest& request, Status& status) = 0;

    /// Sets the request's occurrence; false when its entry is gone. A request that keeps its results belongs
    /// to the host from then on, and may be deleted before this returns.
    virtual bool FireOccurrence(OccurrenceRequest& request) = 0;

    /// Forgets the request's entry, if it still has one.
    virtual void RemoveOccurrence(OccurrenceRequest& request) = 0;

    virtual uint32_t GetBufList(uint32_t interfaceId) = 0;
    virtual HostImageRef GetBufferImage(uint32_t listId, uint32_t index, Status& status) = 0;
    virtual void SetBufferExtracted(uint32_t interfaceId, bool extracted, Status& status) = 0;

    /// Reserve a host image for the length of a copy into it.
    virtual void AddImage(uint32_t interfaceId, void* hostImage, uint32_t width, uint32_t height,
                          uint32_t rowPixels, uint32_t imageType, Status& status) = 0;
    virtual void RemoveImage(uint32_t interfaceId, void* hostImage, Status& status) = 0;

protected:
    ~OccurrenceHost() = default;
};

} // namespace zkvora
