#include "User/Buffer/BufferManager.h"

#include "Kernel/Interface/KernelCalls.h"
#include "Shared/Allocation.h"
#include "Shared/MemBlock.h"
#include "Shared/ModuleInstance.h"
#include "Shared/Records/PhysMemBlock.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"

#include <algorithm>
#include <vector>

namespace zkvora {
namespace {

constexpr uint32_t kBufferAlignment = 64;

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

} // namespace

class BufferManager::Buffer {
public:
    Buffer(uint32_t ownerId, uint32_t size, Placement placement, Status& status) : owner(ownerId), size_(size)
    {
        if (placement.contiguous || placement.low) {
            Kernel::AllocatePhysicalMemory(size, placement.contiguous, placement.low, kBufferAlignment,
                                           physical_, status);
            address_ = reinterpret_cast<uintptr_t>(physical_.userAddress);
        } else {
            block_ = MemBlock<uint8_t>::Allocate(size, status, kBufferAlignment);
            address_ = reinterpret_cast<uintptr_t>(block_.Elements().data());
        }
    }

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    ~Buffer()
    {
        Status dropped = 0;
        if (physical_.size != 0)
            Kernel::FreePhysicalMemory(physical_, dropped);
    }

    uintptr_t GetAddress() const { return address_; }
    bool Contains(uintptr_t address) const { return address - address_ < size_; }
    /// Whether `bytes` from the address lie within the buffer.
    bool Holds(uintptr_t address, uint64_t bytes) const
    {
        return Contains(address) && bytes <= size_ - (address - address_);
    }

    const uint32_t owner;
    bool disposed = false; ///< a Free is under way; guarded by the manager's lock
    /// The sessions that a set-up gave the buffer to; empty for the others. Guarded by the manager's lock.
    std::vector<uint32_t> keepers;

private:
    const uint32_t size_;
    uintptr_t address_ = 0;
    MemBlock<uint8_t> block_;
    PhysMemBlock physical_;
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

BufferManager::~BufferManager() = default;

uintptr_t BufferManager::Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return 0;
    if (onboard)
        return kOnboardPlaceholder;
    const std::shared_ptr<Buffer> buffer = Record(size, unit, false, status);
    return buffer ? buffer->GetAddress() : 0;
}

std::shared_ptr<BufferManager::Buffer> BufferManager::Record(uint32_t size, VORAAcqUnit* unit, bool handOut,
                                                             Status& status)
{
    std::shared_ptr<Buffer> recorded;
    CatchOutOfMemory(status, [&] {
        // An empty buffer still needs an address of its own.
        auto buffer = std::make_shared<Buffer>(unit ? unit->GetInterfaceId() : 0, std::max(size, 1u),
                                               unit ? PlacementFor(*unit) : Placement(), status);
        if (IsError(status))
            return;
        if (handOut)
            buffer->keepers.push_back(buffer->owner);
        const SyncLock guard(lock_);
        records_.emplace(buffer->GetAddress(), buffer);
        recorded = std::move(buffer);
    });
    return recorded;
}

// The record stays until the owner's attributes have let go of it, so that a snap which read them just before
// can still pin the buffer.
bool BufferManager::Free(uintptr_t address)
{
    const std::shared_ptr<Buffer> buffer = MarkDisposed(address);
    if (!buffer)
        return false;
    if (buffer->owner != 0)
        ClearStandingBuffer(buffer->owner, address);

    const SyncLock guard(lock_);
    const auto record = records_.find(address);
    if (record != records_.end() && record->second == buffer)
        records_.erase(record);
    KeepFindable(buffer);
    return true;
}

// A buffer that a set-up handed out goes with the last session that was set up with it, not with its maker:
// another camera may have been given the maker's array.
bool BufferManager::FreeAcqUnitBuffers(uint32_t owner)
{
    Records freed;
    const SyncLock guard(lock_);
    for (auto next = records_.begin(); next != records_.end();) {
        const auto record = next++;
        std::vector<uint32_t>& keepers = record->second->keepers;
        const bool handedOut = !keepers.empty();
        std::erase(keepers, owner);
        if (handedOut ? keepers.empty() : record->second->owner == owner)
            freed.insert(records_.extract(record));
    }
    for (const auto& [address, buffer] : freed)
        KeepFindable(buffer);
    return !freed.empty();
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

    // The buffer replaced stays the unit's until it is disposed of or the unit closes: the caller was given
    // its address, and may hand it to any later snap, copy or set-up.
    const uintptr_t replacement = Allocate(size, false, &unit, status);
    if (replacement != 0)
        pair.Set(unit, replacement, size, status);
    return replacement;
}

bool BufferManager::HasRoom(uintptr_t address, uint64_t bytes)
{
    const SyncLock guard(lock_);
    const std::shared_ptr<const Buffer> buffer = Find(address);
    return !buffer || buffer->Holds(address, bytes);
}

// A buffer of the caller's own is the caller's business, but one of the driver's is not written beyond its
// end.
BufferManager::SetupBuffer BufferManager::ProvideSetupBuffer(uintptr_t entry, uint32_t size,
                                                             VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return {.address = entry};
    const uint32_t session = unit.GetInterfaceId();
    {
        const SyncLock guard(lock_);
        if (entry != 0) {
            std::shared_ptr<Buffer> named = Find(entry);
            if (!named)
                return {.address = entry};
            const bool handedOut = !named->keepers.empty();
            if (named->Holds(entry, size)) {
                if (handedOut && std::ranges::count(named->keepers, session) == 0)
                    CatchOutOfMemory(status, [&] { named->keepers.push_back(session); });
                return {.address = entry, .pin = std::move(named)};
            }
            if (!handedOut) {
                SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
                return {.address = entry};
            }
        }
        if (std::shared_ptr<Buffer> idle = FindIdleSetupBuffer(session, size))
            return {.address = idle->GetAddress(), .provided = true, .pin = std::move(idle)};
    }
    std::shared_ptr<Buffer> fresh = Record(size, &unit, true, status);
    return {.address = fresh ? fresh->GetAddress() : 0, .provided = true, .pin = std::move(fresh)};
}

bool BufferManager::Release(uintptr_t address)
{
    {
        const SyncLock guard(lock_);
        const auto record = records_.find(address);
        if (record == records_.end())
            return false;
        if (!record->second->keepers.empty())
            return true;
    }
    return Free(address);
}

std::shared_ptr<const BufferManager::Buffer> BufferManager::Pin(uintptr_t address)
{
    const SyncLock guard(lock_);
    return Find(address);
}

std::shared_ptr<BufferManager::Buffer> BufferManager::Find(uintptr_t address)
{
    auto record = records_.upper_bound(address);
    if (record != records_.begin() && (--record)->second->Contains(address))
        return record->second;
    return FindSurvivor(address);
}

// A list may name a buffer of another list's, which may go first; and the next set-up may be given it again.
void BufferManager::KeepFindable(const std::shared_ptr<Buffer>& buffer)
{
    std::erase_if(survivors_, [](const auto& survivor) { return survivor.second.expired(); });
    if (buffer.use_count() == 1)
        return;
    // Without room the memory still lasts as long as its pins; only a new pin can no longer find it.
    Status dropped = 0;
    CatchOutOfMemory(dropped, [&] { survivors_.insert_or_assign(buffer->GetAddress(), buffer); });
}

// Expired entries may overlap anything, but the memory of living ones overlaps neither theirs nor a record's.
std::shared_ptr<BufferManager::Buffer> BufferManager::FindSurvivor(uintptr_t address)
{
    for (auto survivor = survivors_.upper_bound(address); survivor != survivors_.begin();) {
        if (std::shared_ptr<Buffer> buffer = (--survivor)->second.lock())
            return buffer->Contains(address) ? buffer : nullptr;
    }
    return nullptr;
}

// A buffer that another session keeps too may be in an array that the caller means for that session.
std::shared_ptr<BufferManager::Buffer> BufferManager::FindIdleSetupBuffer(uint32_t session,
                                                                          uint32_t size) const
{
    for (const auto& [address, buffer] : records_) {
        const bool onlyThisSession = buffer->keepers.size() == 1 && buffer->keepers.front() == session;
        if (onlyThisSession && buffer.use_count() == 1 && !buffer->disposed && buffer->Holds(address, size))
            return buffer;
    }
    return nullptr;
}

std::shared_ptr<BufferManager::Buffer> BufferManager::MarkDisposed(uintptr_t address)
{
    const SyncLock guard(lock_);
    const auto record = records_.find(address);
    if (record == records_.end() || std::exchange(record->second->disposed, true))
        return nullptr;
    return record->second;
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

void RequireRoom(const void* destination, uint64_t bytes, Status& status)
{
    BufferManager* const manager = BufferManager::Instance();
    if (!IsError(status) && manager && !manager->HasRoom(reinterpret_cast<uintptr_t>(destination), bytes))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
}

bool FreeAcqUnitBuffers(uint32_t owner)
{
    BufferManager* const manager = BufferManager::Instance();
    return manager && manager->FreeAcqUnitBuffers(owner);
}

} // namespace zkvora
