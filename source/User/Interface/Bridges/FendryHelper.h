#pragma once

#include "Shared/FunctionRef.h"
#include "Shared/LoadStatus.h"
#include "Shared/Sync.h"
#include "User/Interface/Bridges/HostImageRecord.h"
#include "User/ThreadPool/OccurrenceRequest.h"

#include <atomic>
#include <map>
#include <vector>

namespace zkvora {

/// What the exports for the graphical environment remember between calls: for each interface that it opened,
/// the buffer list and the images in use, and every occurrence that is pending or waits to be fetched. There
/// is one for the module. Its lock is taken with boards held, so no export is ever called under it. A record
/// and its clean-up belong to one open of the interface: a later open with the same ids has its own, and the
/// end of either leaves the other's in place.
class FendryHelper final : public OccurrenceHost {
public:
    /// A buffer list, and its images by element.
    struct TrackedList {
        uint32_t id = 0;
        std::map<uint32_t, HostImageRef> images;
    };

    static FendryHelper singleton;

    /// What the run time calls when a program stops, with what the clean-up was registered with.
    static int32_t CleanupProc(void* argument);
    /// A clean-up is registered for an open, never for an id alone, which a later open may have: the argument
    /// is the open's number (on the 32-bit camera its low half, which comes round only after 2^32 opens).
    static void* ToCleanupArgument(uint64_t open)
    {
        return reinterpret_cast<void*>(static_cast<uintptr_t>(open));
    }

    /// Forgets everything. For the module's stop, once no worker is left.
    void Reset();

    void AddInterface(uint32_t interfaceId, Status& status);
    void RemoveInterface(uint32_t interfaceId);

    /// 0 when there is none.
    uint32_t GetBufList(uint32_t interfaceId) override;
    /// Disposes of the list that the interface had.
    void SetBufList(uint32_t interfaceId, uint32_t listId, Status& status);
    /// Forgets the list. Its images stay marked for as long as the result lives.
    TrackedList TakeBufList(uint32_t interfaceId);

    bool IsBufferExtracted(uint32_t interfaceId, Status& status);
    void SetBufferExtracted(uint32_t interfaceId, bool extracted, Status& status) override;
    void EnsureEqualBorders(uint32_t interfaceId, Status& status);

    HostImageRef GetBufferImage(uint32_t listId, uint32_t index, Status& status) override;
    void PlaceBufferImage(uint32_t listId, uint32_t index, const HostImageRef& image, Status& status);
    bool HasBufferImage(uint32_t listId, const HostImage* host, Status& status);

    void AddImage(uint32_t interfaceId, void* hostImage, uint32_t width, uint32_t height, uint32_t rowPixels,
                  uint32_t imageType, Status& status) override;
    void RemoveImage(uint32_t interfaceId, void* hostImage, Status& status) override;

    void AddOccurrence(OccurrenceRequest& request, Status& status) override;
    bool FireOccurrence(OccurrenceRequest& request) override;
    void RemoveOccurrence(OccurrenceRequest& request) override;
    /// Requests that keep their results are not affected by these two.
    void CancelOccurrences(uint32_t interfaceId, bool fire);
    void CancelRepeatingOccurrences(uint32_t interfaceId);
    /// Hands out the finished request of an occurrence; null when there is none yet.
    std::unique_ptr<OccurrenceRequest> TakeFinishedRequest(uint32_t occurrence);

    std::atomic<bool> propNodeFilterEnabled = true;

private:
    struct InterfaceTracking {
        uint32_t id = 0;
        uint64_t open = 0; ///< the open that the record and its clean-up belong to
        TrackedList list;
        std::vector<HostImageRef> copyImages;
        bool bufferExtracted = false;
    };

    struct Occurrence {
        OccurrenceRequest* request;
        std::unique_ptr<OccurrenceRequest> finished; ///< the same request, once it has passed to the host
    };

    /// Closes the open that the argument names, if the environment opened it, and drops its requests.
    void CleanupOpen(void* argument);
    /// The record of the open that the calling thread has bound the id to, or else of the id's latest open:
    /// an id names one open at a time, and the records are kept in the order of the opens.
    std::vector<InterfaceTracking>::iterator FindTracking(uint32_t interfaceId);
    /// Where the calling thread has bound the id to an open, only the requests of that open are chosen.
    void DropOccurrences(uint32_t interfaceId, FunctionRef<bool(const OccurrenceRequest&)> chosen);

    /// These run the action under the lock, unless the status holds an error or there is no such record.
    void WithInterface(uint32_t interfaceId, Status& status, FunctionRef<void(InterfaceTracking&)> action);
    void WithList(uint32_t listId, Status& status, FunctionRef<void(TrackedList&)> action);

    Mutex lock_{LoadStatus()};
    std::vector<InterfaceTracking> interfaces_;
    std::vector<Occurrence> occurrences_;
};

} // namespace zkvora
