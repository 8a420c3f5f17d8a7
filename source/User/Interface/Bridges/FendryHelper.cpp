#include "User/Interface/Bridges/FendryHelper.h"

#include "Platform/Thread.h"
#include "Shared/Allocation.h"
#include "Shared/ModuleStatic.h"
#include "User/Board/BoundOpen.h"
#include "User/Board/PublicId.h"
#include "User/Board/VORABoard.h"

#include <algorithm>
#include <optional>
#include <ranges>

namespace zkvora {
namespace {

void SetCleanup(void* argument, tCleanupMode mode)
{
    RTSetCleanupProc(FendryHelper::CleanupProc, argument, mode);
}

auto IsRecordOf(const void* libraryImage)
{
    return [libraryImage](const HostImageRef& record) { return record->IsThisImage(libraryImage); };
}

/// Takes the list by value, so that its images are let go here, after the buffers that point into them.
void Dispose(FendryHelper::TrackedList list) // NOLINT(performance-unnecessary-value-param)
{
    if (list.id != 0)
        kroDisposeBufList(list.id, true);
}

} // namespace

ZKVORA_MODULE_STATIC FendryHelper FendryHelper::singleton;

int32_t FendryHelper::CleanupProc(void* argument)
{
    singleton.CleanupOpen(argument);
    return 0;
}

// The program that stopped made one open of the interface, and a later open with the same id is another's.
void FendryHelper::CleanupOpen(void* argument)
{
    std::optional<std::pair<uint32_t, uint64_t>> tracked;
    {
        const SyncLock guard(lock_);
        const auto tracking = std::ranges::find(interfaces_, argument, [](const InterfaceTracking& each) {
            return ToCleanupArgument(each.open);
        });
        if (tracking != interfaces_.end())
            tracked.emplace(tracking->id, tracking->open);
    }
    if (tracked) {
        const BoundOpen bound(tracked->first, tracked->second, BoundOpen::Kind::Request);
        kroClose_FD(tracked->first, true);
    }

    // Requests that the close woke get a chance to finish; the others delete themselves later.
    tThreadUtility::yield();
    {
        const SyncLock guard(lock_);
        std::erase_if(occurrences_, [&](const Occurrence& entry) {
            return ToCleanupArgument(entry.request->GetOpen()) == argument;
        });
    }
    SetCleanup(argument, tCleanupMode::Remove);
}

void FendryHelper::Reset()
{
    const SyncLock guard(lock_);
    for (const InterfaceTracking& tracking : std::exchange(interfaces_, {}))
        SetCleanup(ToCleanupArgument(tracking.open), tCleanupMode::Remove);
    occurrences_ = std::vector<Occurrence>();
    propNodeFilterEnabled = true;
}

void FendryHelper::WithInterface(uint32_t interfaceId, Status& status,
                                 FunctionRef<void(InterfaceTracking&)> action)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    const auto tracking = FindTracking(interfaceId);
    if (tracking == interfaces_.end())
        return SetError(status, KRO_ERR_INVALID_INTERFACE);
    CatchOutOfMemory(status, [&] { action(*tracking); });
}

std::vector<FendryHelper::InterfaceTracking>::iterator FendryHelper::FindTracking(uint32_t interfaceId)
{
    const std::optional<uint64_t> bound = BoundOpen::Of(interfaceId);
    const auto latest = std::ranges::find_if(interfaces_ | std::views::reverse, [&](const auto& each) {
        return each.id == interfaceId && (!bound || *bound == each.open);
    });
    return latest.base() == interfaces_.begin() ? interfaces_.end() : std::prev(latest.base());
}

void FendryHelper::WithList(uint32_t listId, Status& status, FunctionRef<void(TrackedList&)> action)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    const auto tracking =
        std::ranges::find(interfaces_, listId, [](const InterfaceTracking& each) { return each.list.id; });
    if (tracking == interfaces_.end())
        return SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
    CatchOutOfMemory(status, [&] { action(tracking->list); });
}

void FendryHelper::AddInterface(uint32_t interfaceId, Status& status)
{
    if (IsError(status))
        return;
    const uint64_t open = VORABoard::OpenNumberOf(interfaceId);
    const SyncLock guard(lock_);
    if (CatchOutOfMemory(status, [&] { interfaces_.push_back({.id = interfaceId, .open = open}); }))
        SetCleanup(ToCleanupArgument(open), tCleanupMode::WhenProgramStops);
}

void FendryHelper::RemoveInterface(uint32_t interfaceId)
{
    TrackedList list;
    Status untracked = KRO_SUCCESS;
    WithInterface(interfaceId, untracked, [&](InterfaceTracking& tracking) {
        list = std::move(tracking.list);
        SetCleanup(ToCleanupArgument(tracking.open), tCleanupMode::Remove);
        interfaces_.erase(interfaces_.begin() + (&tracking - interfaces_.data()));
    });
    Dispose(std::move(list));
}

uint32_t FendryHelper::GetBufList(uint32_t interfaceId)
{
    uint32_t listId = 0;
    Status untracked = KRO_SUCCESS;
    WithInterface(interfaceId, untracked, [&](InterfaceTracking& tracking) { listId = tracking.list.id; });
    return listId;
}

void FendryHelper::SetBufList(uint32_t interfaceId, uint32_t listId, Status& status)
{
    TrackedList former;
    WithInterface(interfaceId, status, [&](InterfaceTracking& tracking) {
        if (tracking.list.id != listId)
            former = std::exchange(tracking.list, {.id = listId});
    });
    Dispose(std::move(former));
}

FendryHelper::TrackedList FendryHelper::TakeBufList(uint32_t interfaceId)
{
    TrackedList list;
    Status untracked = KRO_SUCCESS;
    WithInterface(interfaceId, untracked,
                  [&](InterfaceTracking& tracking) { std::swap(list, tracking.list); });
    return list;
}

bool FendryHelper::IsBufferExtracted(uint32_t interfaceId, Status& status)
{
    bool extracted = false;
    WithInterface(interfaceId, status,
                  [&](InterfaceTracking& tracking) { extracted = tracking.bufferExtracted; });
    return extracted;
}

void FendryHelper::SetBufferExtracted(uint32_t interfaceId, bool extracted, Status& status)
{
    WithInterface(interfaceId, status,
                  [&](InterfaceTracking& tracking) { tracking.bufferExtracted = extracted; });
}

void FendryHelper::EnsureEqualBorders(uint32_t interfaceId, Status& status)
{
    WithInterface(interfaceId, status, [&](InterfaceTracking& tracking) {
        const auto& images = tracking.list.images;
        const auto borderOf = [](const auto& entry) { return entry.second->GetDescriptor().border; };
        if (std::ranges::adjacent_find(images, std::not_equal_to(), borderOf) != images.end())
            SetError(status, KRO_ERR_UNEQUAL_BORDERS);
    });
}

HostImageRef FendryHelper::GetBufferImage(uint32_t listId, uint32_t index, Status& status)
{
    HostImageRef image;
    WithList(listId, status, [&](TrackedList& list) {
        if (const auto entry = list.images.find(index); entry != list.images.end())
            image = entry->second;
    });
    return image;
}

void FendryHelper::PlaceBufferImage(uint32_t listId, uint32_t index, const HostImageRef& image,
                                    Status& status)
{
    WithList(listId, status, [&](TrackedList& list) { list.images[index] = image; });
}

bool FendryHelper::HasBufferImage(uint32_t listId, const HostImage* host, Status& status)
{
    bool found = false;
    WithList(listId, status, [&](TrackedList& list) {
        found =
            std::ranges::any_of(list.images | std::views::values, IsRecordOf(GetLibraryImage(host, status)));
    });
    return found;
}

void FendryHelper::AddImage(uint32_t interfaceId, void* hostImage, uint32_t width, uint32_t height,
                            uint32_t rowPixels, uint32_t imageType, Status& status)
{
    const auto* host = static_cast<const HostImage*>(hostImage);
    WithInterface(interfaceId, status, [&](InterfaceTracking& tracking) {
        if (std::ranges::any_of(tracking.copyImages, IsRecordOf(GetLibraryImage(host, status))))
            return SetError(status, KRO_ERR_IMAGE_NOT_USABLE);

        ExternalMark none(host, nullptr);
        const HostImageRef record = HostImageRecord::Create(host, none, status);
        if (!record)
            return;
        const MerrowImage& is = record->GetDescriptor();
        if (is.type != imageType || is.width != width || is.height != height || is.lineWidth != rowPixels)
            return SetError(status, KRO_ERR_IMAGE_NOT_USABLE);
        tracking.copyImages.push_back(record);
    });
}

void FendryHelper::RemoveImage(uint32_t interfaceId, void* hostImage, Status& status)
{
    WithInterface(interfaceId, status, [&](InterfaceTracking& tracking) {
        Status noMatch = KRO_SUCCESS;
        const void* const image = GetLibraryImage(static_cast<const HostImage*>(hostImage), noMatch);
        std::erase_if(tracking.copyImages, IsRecordOf(image));
    });
}

void FendryHelper::AddOccurrence(OccurrenceRequest& request, Status& status)
{
    const SyncLock guard(lock_);
    if (!IsError(status))
        CatchOutOfMemory(status, [&] { occurrences_.push_back({&request}); });
}

bool FendryHelper::FireOccurrence(OccurrenceRequest& request)
{
    const SyncLock guard(lock_);
    const auto entry = std::ranges::find(occurrences_, &request, &Occurrence::request);
    if (entry == occurrences_.end())
        return false;
    Occur(request.GetOccurrence());
    if (request.KeepsResults())
        entry->finished.reset(&request);
    return true;
}

void FendryHelper::RemoveOccurrence(OccurrenceRequest& request)
{
    const SyncLock guard(lock_);
    std::erase_if(occurrences_, [&](const Occurrence& entry) { return entry.request == &request; });
}

void FendryHelper::DropOccurrences(uint32_t interfaceId, FunctionRef<bool(const OccurrenceRequest&)> chosen)
{
    const std::optional<uint64_t> bound = BoundOpen::Of(interfaceId);
    const SyncLock guard(lock_);
    std::erase_if(occurrences_, [&](const Occurrence& entry) {
        const OccurrenceRequest& request = *entry.request;
        return PublicId::InterfaceIdOf(request.GetId()) == interfaceId &&
               (!bound || *bound == request.GetOpen()) && chosen(request);
    });
}

void FendryHelper::CancelOccurrences(uint32_t interfaceId, bool fire)
{
    DropOccurrences(interfaceId, [&](const OccurrenceRequest& request) {
        if (fire && !request.KeepsResults())
            Occur(request.GetOccurrence());
        return !request.KeepsResults();
    });
}

void FendryHelper::CancelRepeatingOccurrences(uint32_t interfaceId)
{
    DropOccurrences(interfaceId, [](const OccurrenceRequest& request) { return request.Repeats(); });
}

std::unique_ptr<OccurrenceRequest> FendryHelper::TakeFinishedRequest(uint32_t occurrence)
{
    const SyncLock guard(lock_);
    const auto entry = std::ranges::find(
        occurrences_, occurrence, [](const Occurrence& each) { return each.request->GetOccurrence(); });
    if (entry == occurrences_.end() || !entry->finished)
        return nullptr;
    std::unique_ptr<OccurrenceRequest> request = std::move(entry->finished);
    occurrences_.erase(entry);
    return request;
}

} // namespace zkvora
