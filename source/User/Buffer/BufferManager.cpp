#include "User/Buffer/BufferManager.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Platform/Heap.h"
#include "Shared/Allocation.h"
#include "Shared/MemBlock.h"
#include "Shared/ModuleInstance.h"
#include "Shared/Records/PhysMemBlock.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace zkvora {
namespace {

constexpr uint32_t kBufferAlignment = 64;
/// How many vacant ranges of one size class a session keeps for set-ups before it hands the oldest of them
/// to another entry than the one it was handed to.
constexpr size_t kSpareSetupRanges = 8;

ModuleInstance<BufferManager> theManager;

/// The two attributes by which a unit names one of its standing buffers.
struct AttributePair {
    AttributeId address;
    AttributeId size;

    uintptr_t GetAddress(const VORAAcqUnit& unit, Status& status) const
    {
        return static_cast<uintptr_t>(unit.GetAttributeValue<tUPtr>(address, status));
    }

    void Set(VORAAcqUnit& unit, uintptr_t newAddress, uint32_t newSize, Status& status) const
    {
        unit.SetAttributeValue<uint32_t>(size, newSize, status);
        unit.SetAttributeValue<tUPtr>(address, newAddress, status);
    }
};

constexpr AttributePair kSnapAttributes{KRO_ATTR_SNAP_BUFFER, KRO_ATTR_SNAP_BUFFER_SIZE};
constexpr AttributePair kGrabAttributes{KRO_ATTR_GRAB_BUFFER, KRO_ATTR_GRAB_BUFFER_SIZE};

/// What a unit's board demands of the memory that it writes.
struct Placement {
    bool contiguous = false;
    bool low = false;
};

Placement PlacementFor(const VORAAcqUnit& unit)
{
    return {.contiguous = unit.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_PCIE_CONTIGUOUS_ALLOCATION) != 0,
            .low = unit.GetBoard().NeedsLowMemory()};
}

void ClearStandingBuffer(uint32_t owner, uintptr_t address)
{
    const BoardRef board = VORABoard::LookupAndAcquire(owner);
    if (!board)
        return;
    for (const AttributePair& pair : {kSnapAttributes, kGrabAttributes}) {
        Status dropped = 0;
        if (pair.GetAddress(board.GetAcqUnit(), dropped) == address)
            return pair.Set(board.GetAcqUnit(), 0, 0, dropped);
    }
}

// Two classes an octave, so that a buffer that keeps growing leaves behind ranges whose sizes add up to a
// few times the last one, and no more than half of a range is never used.
uint32_t CapacityFor(uint32_t size)
{
    constexpr uint32_t kPage = 4096;
    if (size <= kPage)
        return std::bit_ceil(std::max(size, kBufferAlignment));
    const uint32_t octave = std::bit_floor(size);
    const uint64_t middle = uint64_t{octave} + octave / 2;
    if (size <= middle)
        return static_cast<uint32_t>(middle);
    return octave < (1U << 31) ? octave * 2 : size;
}

} // namespace

/// What a buffer is for. Vacant ranges are reused only for the same use, so that an address that a caller
/// was given for one purpose never comes back to it for another.
enum class BufferManager::Use : uint8_t {
    Own,   ///< any buffer of a unit's that is none of those below, as kroCreateBuffer makes
    Setup, ///< put into an entry of a caller's array by a set-up
    Snap,
    Grab,
};

/// The memory of a buffer and its addresses. Its fields other than the constants are guarded by the
/// manager's lock once the buffer is recorded.
class BufferManager::Extent {
public:
    Extent(uint32_t ownerId, uint32_t size, Placement placement, Status& status)
        : owner(ownerId), capacity(size), closed(ownerId == 0)
    {
        if (placement.contiguous || placement.low) {
            Kernel::AllocatePhysicalMemory(size, placement.contiguous, placement.low, kBufferAlignment,
                                           physical_, status);
            address = reinterpret_cast<uintptr_t>(physical_.userAddress);
        } else {
            block_ = MemBlock<uint8_t>::Allocate(size, status, kBufferAlignment);
            address = reinterpret_cast<uintptr_t>(block_.Elements().data());
        }
    }

    Extent(const Extent&) = delete;
    Extent& operator=(const Extent&) = delete;

    ~Extent()
    {
        Status dropped = 0;
        if (physical_.size != 0)
            Kernel::FreePhysicalMemory(physical_, dropped);
    }

    bool Contains(uintptr_t where) const { return where - address < capacity; }
    /// Whether the kernel half's physical memory holds it, pinned for the engine.
    bool IsPhysical() const { return physical_.size != 0; }

    const uint32_t owner;
    const uint32_t capacity;
    uintptr_t address = 0;
    Use use = Use::Own;
    uintptr_t place = 0; ///< the entry of a caller's array that a set-up handed it to
    bool freed = false;  ///< its buffer has been freed, though pins may still hold the memory
    bool closed;         ///< its session has closed, so its addresses go back with its memory
    uint64_t vacated = 0;

private:
    MemBlock<uint8_t> block_;
    PhysMemBlock physical_;
};

struct BufferManager::Range {
    Extent* extent = nullptr;       ///< owned by the live buffer, by `vacant`, or by a Record under way
    std::weak_ptr<Buffer> buffer;   ///< while live
    std::shared_ptr<Buffer> record; ///< the hold that freeing the buffer gives up; none for a set-up's
    std::unique_ptr<Extent> vacant;
};

class BufferManager::Buffer {
public:
    Buffer(std::unique_ptr<Extent> extent, uint32_t size)
        : extent_(std::move(extent)), size_(std::max(size, 1u))
    {}

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    ~Buffer() { Retire(std::move(extent_)); }

    uintptr_t GetAddress() const { return extent_->address; }
    Extent& GetExtent() const { return *extent_; }
    /// Whether `bytes` from the address lie within the buffer.
    bool Holds(uintptr_t address, uint64_t bytes) const
    {
        const uintptr_t offset = address - GetAddress();
        return offset < size_ && bytes <= size_ - offset;
    }

private:
    std::unique_ptr<Extent> extent_;
    const uint32_t size_;
};

void BufferManager::Initialize(Status& status)
{
    theManager.Create(status);
}

void BufferManager::Shutdown()
{
    theManager.Destroy();
}

BufferManager* BufferManager::Instance()
{
    return theManager.Get();
}

BufferManager::BufferManager(Status& status) : lock_(status) {}

// The instance is no longer installed, so the buffers that go now, and those that go later, give their
// memory straight back.
BufferManager::~BufferManager()
{
    std::vector<std::shared_ptr<Buffer>> records;
    const SyncLock guard(lock_);
    for (auto& [address, range] : ranges_) {
        range.extent->closed = true;
        // Without room for it a record stays, and its memory with it.
        Status dropped = 0;
        if (range.record)
            CatchOutOfMemory(dropped, [&] { records.push_back(std::move(range.record)); });
    }
}

uintptr_t BufferManager::Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return 0;
    if (onboard)
        return kOnboardPlaceholder;
    const std::shared_ptr<Buffer> buffer = Record(size, unit, Use::Own, 0, 0, status);
    return buffer ? buffer->GetAddress() : 0;
}

std::shared_ptr<BufferManager::Buffer> BufferManager::Record(uint32_t size, VORAAcqUnit* unit, Use use,
                                                             uintptr_t place, uintptr_t wanted,
                                                             Status& status)
{
    if (IsError(status))
        return nullptr;
    const uint32_t owner = unit ? unit->GetInterfaceId() : 0;
    const uint32_t capacity = CapacityFor(std::max(size, 1u));
    // A range taken from the vacant ones is still found under the lock, so its fields change only under it.
    const auto claim = [&](Extent& taken) {
        taken.use = use;
        taken.place = place;
        taken.freed = false;
    };
    std::unique_ptr<Extent> extent;
    if (owner != 0) {
        const SyncLock guard(lock_);
        extent = TakeVacancy(owner, use, capacity, place, wanted);
        if (extent)
            claim(*extent);
    }
    const bool reused = extent != nullptr;
    std::shared_ptr<Buffer> buffer;
    CatchOutOfMemory(status, [&] {
        if (!extent) {
            extent =
                std::make_unique<Extent>(owner, capacity, unit ? PlacementFor(*unit) : Placement(), status);
            if (IsError(status))
                return extent.reset();
            claim(*extent);
        }
        buffer = std::make_shared<Buffer>(std::move(extent), size);
    });
    if (!buffer) {
        // A range taken from the vacant ones goes back to them.
        if (reused)
            Retire(std::move(extent));
        return nullptr;
    }

    // Without a record the buffer goes after the lock, and its memory with it.
    std::shared_ptr<Buffer> unrecorded;
    const SyncLock guard(lock_);
    CatchOutOfMemory(status, [&] {
        Range& range = ranges_[buffer->GetAddress()];
        range.extent = &buffer->GetExtent();
        range.buffer = buffer;
        if (use != Use::Setup)
            range.record = buffer;
    });
    if (IsError(status))
        unrecorded = std::move(buffer);
    return buffer;
}

std::unique_ptr<BufferManager::Extent> BufferManager::TakeVacancy(uint32_t owner, Use use, uint32_t capacity,
                                                                  uintptr_t place, uintptr_t wanted)
{
    Range* chosen = nullptr;
    Range* oldest = nullptr;
    size_t spares = 0;
    for (auto& [address, range] : ranges_) {
        const Extent* const vacant = range.vacant.get();
        if (!vacant || vacant->owner != owner || vacant->use != use)
            continue;
        const bool samePlace = place != 0 && vacant->place == place;
        // The very range that the entry names comes back to it whenever it is large enough.
        if (samePlace && address == wanted && vacant->capacity >= capacity)
            return std::move(range.vacant);
        if (vacant->capacity != capacity)
            continue;
        ++spares;
        if (samePlace && !chosen)
            chosen = &range;
        if (!oldest || vacant->vacated < oldest->vacant->vacated)
            oldest = &range;
    }
    if (!chosen && (use != Use::Setup || spares >= kSpareSetupRanges))
        chosen = oldest;
    return chosen ? std::move(chosen->vacant) : nullptr;
}

void BufferManager::Retire(std::unique_ptr<Extent> extent)
{
    BufferManager* const manager = Instance();
    if (!extent || !manager)
        return;
    // A range that goes back after all loses nothing by it. Pinned pages are the engine's mapping, and stay.
    if (!extent->IsPhysical())
        _memDiscard(reinterpret_cast<void*>(extent->address), extent->capacity);
    std::unique_ptr<Extent> gone;
    const SyncLock guard(manager->lock_);
    const auto range = manager->ranges_.find(extent->address);
    if (range == manager->ranges_.end() || range->second.extent != extent.get()) {
        gone = std::move(extent);
    } else if (extent->closed) {
        manager->ranges_.erase(range);
        gone = std::move(extent);
    } else {
        extent->vacated = ++manager->vacated_;
        range->second.buffer.reset();
        range->second.vacant = std::move(extent);
    }
}

BufferManager::Range* BufferManager::Find(uintptr_t address)
{
    auto range = ranges_.upper_bound(address);
    if (range == ranges_.begin() || !(--range)->second.extent->Contains(address))
        return nullptr;
    return &range->second;
}

std::shared_ptr<BufferManager::Buffer> BufferManager::LiveBuffer(const Range& range)
{
    return range.vacant || range.extent->freed ? nullptr : range.buffer.lock();
}

bool BufferManager::Free(uintptr_t address)
{
    std::shared_ptr<Buffer> record;
    uint32_t owner = 0;
    {
        const SyncLock guard(lock_);
        const auto range = ranges_.find(address);
        if (range == ranges_.end() || range->second.vacant || range->second.extent->freed)
            return false;
        range->second.extent->freed = true;
        owner = range->second.extent->owner;
        record = std::move(range->second.record);
    }
    if (owner != 0)
        ClearStandingBuffer(owner, address);
    return true;
}

// A set-up's buffer that another session's list names stays with that list.
bool BufferManager::FreeAcqUnitBuffers(uint32_t owner)
{
    std::vector<std::shared_ptr<Buffer>> records;
    bool any = false;
    const SyncLock guard(lock_);
    for (auto& [address, range] : ranges_) {
        Extent& extent = *range.extent;
        if (range.vacant || extent.owner != owner || extent.freed)
            continue;
        extent.freed = true;
        any = true;
        Status dropped = 0;
        if (range.record)
            CatchOutOfMemory(dropped, [&] { records.push_back(std::move(range.record)); });
    }
    return any;
}

void BufferManager::EndSession(uint32_t owner)
{
    std::vector<std::unique_ptr<Extent>> gone;
    const SyncLock guard(lock_);
    for (auto range = ranges_.begin(); range != ranges_.end();) {
        Range& current = range->second;
        if (current.extent->owner != owner) {
            ++range;
            continue;
        }
        current.extent->closed = true;
        if (!current.vacant) {
            ++range;
            continue;
        }
        // Without room for it the memory goes now, under the lock.
        std::unique_ptr<Extent> vacant = std::move(current.vacant);
        Status dropped = 0;
        CatchOutOfMemory(dropped, [&] { gone.push_back(std::move(vacant)); });
        range = ranges_.erase(range);
    }
}

uintptr_t BufferManager::EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which, VORAAcqUnit& unit,
                                              Status& status)
{
    if (IsError(status))
        return 0;

    const AttributePair& pair = which == GrabSnapBuffer::Snap ? kSnapAttributes : kGrabAttributes;
    const auto presentSize = unit.GetAttributeValue<uint32_t>(pair.size, status);
    const uintptr_t present = pair.GetAddress(unit, status);
    if (IsError(status))
        return 0;
    if (presentSize >= size)
        return present;

    // The one replaced goes at once; a caller who still names it names a null buffer.
    const std::shared_ptr<Buffer> replacement =
        Record(size, &unit, which == GrabSnapBuffer::Snap ? Use::Snap : Use::Grab, 0, 0, status);
    if (!replacement)
        return 0;
    pair.Set(unit, replacement->GetAddress(), size, status);
    if (present != 0)
        Free(present);
    return replacement->GetAddress();
}

BufferManager::Room BufferManager::Examine(uintptr_t address, uint64_t bytes)
{
    std::shared_ptr<Buffer> buffer;
    {
        const SyncLock guard(lock_);
        const Range* const range = Find(address);
        if (!range)
            return Room::Caller;
        buffer = LiveBuffer(*range);
    }
    if (!buffer)
        return Room::Freed;
    return buffer->Holds(address, bytes) ? Room::Fits : Room::TooSmall;
}

// A buffer of the caller's own is the caller's business, but one of the driver's is not written beyond its
// end, and the driver writes back only what it provides.
BufferManager::SetupBuffer BufferManager::ProvideSetupBuffer(uintptr_t entry, const void* place,
                                                             uint32_t size, VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return {.address = entry};
    std::shared_ptr<Buffer> named;
    bool known = false;
    if (entry != 0) {
        const SyncLock guard(lock_);
        if (const Range* const range = Find(entry)) {
            known = true;
            named = LiveBuffer(*range);
        }
    }
    if (entry != 0 && !known)
        return {.address = entry};

    const auto here = reinterpret_cast<uintptr_t>(place);
    if (named) {
        const bool holds = named->Holds(entry, size);
        if (named->GetExtent().use != Use::Setup) {
            if (holds)
                return {.address = entry, .pin = std::move(named)};
            SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
            return {.address = entry};
        }
        if (holds && named->GetExtent().place == here)
            return {.address = entry, .pin = std::move(named)};
    }
    // A freed one comes back to its own entry where it can.
    std::shared_ptr<Buffer> fresh = Record(size, &unit, Use::Setup, here, named ? 0 : entry, status);
    return {.address = fresh ? fresh->GetAddress() : 0, .provided = true, .pin = std::move(fresh)};
}

bool BufferManager::Release(uintptr_t address)
{
    {
        const SyncLock guard(lock_);
        const auto range = ranges_.find(address);
        if (range == ranges_.end() || range->second.vacant)
            return false;
        if (range->second.extent->use == Use::Setup)
            return true;
    }
    return Free(address);
}

std::shared_ptr<const BufferManager::Buffer> BufferManager::Pin(uintptr_t address)
{
    std::shared_ptr<Buffer> buffer;
    const SyncLock guard(lock_);
    if (const Range* const range = Find(address); range && !range->vacant)
        buffer = range->buffer.lock();
    // Should this be the last hold, it goes after the lock, with the caller's.
    return buffer;
}

bool FreeBuffer(uintptr_t address)
{
    BufferManager* const manager = BufferManager::Instance();
    return address == kOnboardPlaceholder || (manager && manager->Free(address));
}

bool ReleaseBuffer(uintptr_t address)
{
    BufferManager* const manager = BufferManager::Instance();
    return address == kOnboardPlaceholder || (manager && manager->Release(address));
}

bool FreeAcqUnitBuffers(uint32_t owner)
{
    BufferManager* const manager = BufferManager::Instance();
    return manager && manager->FreeAcqUnitBuffers(owner);
}

void EndSessionBuffers(uint32_t owner)
{
    if (BufferManager* const manager = BufferManager::Instance())
        manager->EndSession(owner);
}

void RequireRoom(const void* destination, uint64_t bytes, Status& status)
{
    BufferManager* const manager = BufferManager::Instance();
    if (IsError(status) || !manager)
        return;
    switch (manager->Examine(reinterpret_cast<uintptr_t>(destination), bytes)) {
    case BufferManager::Room::TooSmall:
        return SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    case BufferManager::Room::Freed:
        return SetError(status, KRO_ERR_INVALID_ARGUMENT);
    default:
        return;
    }
}

bool StandsForNull(const void* address)
{
    BufferManager* const manager = BufferManager::Instance();
    return !address || (manager && manager->Examine(reinterpret_cast<uintptr_t>(address), 0) ==
                                       BufferManager::Room::Freed);
}

} // namespace zkvora
