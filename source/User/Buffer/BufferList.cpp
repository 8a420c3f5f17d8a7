#include "User/Buffer/BufferList.h"

#include "Platform/Thread.h"
#include "Shared/Records/ImageSpec.h"
#include "User/Board/VORAAcqUnit.h"
#include "User/Board/VORABoard.h"
#include "User/Buffer/BufferListContainer.h"

#include <algorithm>

namespace zkvora {
namespace {

constexpr uint32_t kIdStep = 4701;

std::atomic<uint32_t> bufferListIdCtr{0x8035F249};

/// Calls `visit` with the element's field of that key.
template <typename Element, typename Visitor>
void VisitField(Element& element, BufferKey key, Visitor visit)
{
    switch (key) {
    case BufferKey::Command:
        return visit(element.command);
    case BufferKey::SkipCount:
        return visit(element.skipCount);
    case BufferKey::Spare:
        return visit(element.spare);
    case BufferKey::Channel:
        return visit(element.channel);
    case BufferKey::Active:
        return visit(element.active);
    case BufferKey::SessionChannel:
        return visit(element.sessionChannel);
    case BufferKey::FreeAddress:
        return visit(element.freeAddress);
    case BufferKey::DriverFrees:
        return visit(element.driverFrees);
    case BufferKey::Image:
        return visit(element.image);
    default:
        return visit(element.address);
    }
}

/// Every key that names no field of its own writes the address.
bool WritesAddress(BufferKey key)
{
    return key == BufferKey::Address || key > BufferKey::Image;
}

bool EndsTheList(uint32_t command)
{
    return command == BufferData::kCommandLoop || command == BufferData::kCommandStop;
}

BoardRef HoldSession(uint32_t session)
{
    return session != 0 ? VORABoard::LookupAndAcquire(session) : BoardRef();
}

} // namespace

/// What a unit demands of the elements of its list.
struct BufferList::Limits {
    Limits(const VORAAcqUnit& unit, Status& status) : board(unit.GetBoard())
    {
        const auto read = [&](AttributeId id) { return unit.GetAttributeValue<uint32_t>(id, status); };
        channel = read(KRO_ATTR_CHANNEL);
        numChannels = read(KRO_ATTR_NUM_CHANNELS);
        toSystemMemory = read(KRO_ATTR_ACQUIRE_TO_SYSTEM_MEMORY) != 0;
        toPhysicalMemory = read(KRO_ATTR_COPY_TO_PHYS) != 0;
        skipOnExtract = unit.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_SKIP_ON_EXTRACT) != 0;
        alignment = toSystemMemory ? std::max(read(KRO_ATTR_DMA_TRANSFER_SIZE_ALIGNMENT), 1u) : 1;
        maxSkipCount = read(KRO_ATTR_MAX_SKIP_COUNT);
    }

    Status Check(const BufferData& element, uint32_t bufferSize) const
    {
        if (element.EffectiveChannel() >= numChannels)
            return KRO_ERR_INVALID_CHANNEL;
        if (toSystemMemory && element.active) {
            if (toPhysicalMemory && !board.CanReach(element.address, bufferSize))
                return KRO_ERR_ADDRESS_ABOVE_4GB;
            if (element.address % alignment != 0)
                return KRO_ERR_BUFFER_NOT_ALIGNED;
        }
        return element.skipCount > maxSkipCount ? KRO_ERR_INVALID_SKIP_COUNT : 0;
    }

    const VORABoard& board;
    uint32_t channel;
    uint32_t numChannels;
    uint32_t alignment;
    uint32_t maxSkipCount;
    bool toSystemMemory;
    bool toPhysicalMemory;
    bool skipOnExtract;
};

/// The list's lock, taken for a change.
class BufferList::ChangeLock {
public:
    explicit ChangeLock(const BufferList& list) : list_(list) { list_.LockForChange(); }
    ChangeLock(const ChangeLock&) = delete;
    ChangeLock& operator=(const ChangeLock&) = delete;
    ~ChangeLock() { list_.lock_.Unlock(); }

private:
    const BufferList& list_;
};

BufferList::BufferList(uint32_t count, Status& status)
    : publicId_(bufferListIdCtr += kIdStep), lock_(status), readersGone_(status)
{
    elements_.resize(count);
    named_.resize(count);
    toFree_.resize(count);
}

BufferList::~BufferList()
{
    BufferManager* const manager = BufferManager::Instance();
    for (uint32_t index = 0; index < GetNumElements() && manager; ++index) {
        if (elements_[index].driverFrees)
            manager->FreeAtEndOfList(toFree_[index]);
    }
}

void BufferList::AddSession(uint32_t interfaceId)
{
    const SyncLock guard(lock_);
    std::erase_if(users_, [&](const User& user) { return user.session == interfaceId; });
    users_.push_back({.session = interfaceId, .acquiring = false});
    session_ = interfaceId;
}

void BufferList::RemoveSession(uint32_t interfaceId)
{
    const SyncLock guard(lock_);
    std::erase_if(users_, [&](const User& user) { return user.session == interfaceId; });
    session_ = users_.empty() ? 0 : users_.back().session;
}

bool BufferList::StartAcquiring(uint32_t interfaceId, Version seen)
{
    const SyncLock guard(lock_);
    if (changes_ != seen)
        return false;
    for (User& user : users_)
        user.acquiring |= user.session == interfaceId;
    return true;
}

void BufferList::StopAcquiring(uint32_t interfaceId)
{
    const SyncLock guard(lock_);
    for (User& user : users_)
        user.acquiring &= user.session != interfaceId;
}

// A read waits for nothing while it is marked, so the change waits only for memory to be copied. It counts
// itself waiting from its first look until it has the lock, and no read of the caller's memory is marked
// meanwhile, so it waits only for the reads that were under way when it came.
void BufferList::LockForChange() const
{
    const uint32_t self = tThreadUtility::getCurrentThreadId();
    lock_.Lock();
    ++waitingChanges_;
    while (std::ranges::none_of(users_, &User::acquiring) &&
           std::ranges::any_of(readers_, [&](uint32_t reader) { return reader != self; })) {
        readersGone_.Reset();
        lock_.Unlock();
        readersGone_.Wait();
        lock_.Lock();
    }
    --waitingChanges_;
}

// The record holds every buffer of the driver's that it names, so only memory of the caller's needs a mark.
// A change that waits counts as made for the reads that come after it.
BufferList::Reading BufferList::BeginReading(const ValidatedList* record, uint32_t index,
                                             Status& status) const
{
    if (IsError(status))
        return {};
    const SyncLock guard(lock_);
    if (record && index < record->GetNumElements() && record->named_[index].hold)
        return {};
    if (record && (changes_ != record->GetVersion() || waitingChanges_ != 0)) {
        SetError(status, KRO_ERR_BUFFER_NOT_AVAILABLE);
        return {};
    }
    const uint32_t self = tThreadUtility::getCurrentThreadId();
    readers_.push_back(self);
    return Reading(*this, self);
}

void BufferList::EndReading(uint32_t thread) const
{
    const SyncLock guard(lock_);
    readers_.erase(std::ranges::find(readers_, thread));
    // A change counts itself under the lock before it waits, and the event stays set until it looks.
    if (waitingChanges_ != 0)
        readersGone_.Set();
}

bool BufferList::BeginChange(Status& status)
{
    if (IsError(status))
        return false;
    if (std::ranges::any_of(users_, &User::acquiring)) {
        SetError(status, KRO_ERR_ACQUIRING);
        return false;
    }
    changes_.store(changes_ + 1, std::memory_order_release);
    return true;
}

uintptr_t BufferList::GetElement(uint32_t index, BufferKey key, Status& status) const
{
    if (index >= GetNumElements())
        SetError(status, KRO_ERR_INVALID_ELEMENT);
    if (IsError(status))
        return 0;

    const SyncLock guard(lock_);
    if (key == BufferKey::Channel)
        return elements_[index].EffectiveChannel();
    uintptr_t value = 0;
    VisitField(elements_[index], key, [&](auto field) { value = field; });
    return value;
}

void BufferList::SetElement(uint32_t index, BufferKey key, uintptr_t value, Status& status)
{
    if (IsError(status))
        return;

    // The hold that the element gives up, or the one that a refused change would have taken, goes after the
    // lock.
    NamedBuffer named;
    BufferManager* const manager = BufferManager::Instance();
    if (WritesAddress(key) && manager && value != 0 && index < GetNumElements())
        named.hold = manager->HoldHandedOver(value, named.standsForNull);
    const BufferManager::Ticket toFree =
        key == BufferKey::FreeAddress && manager ? manager->Identify(value) : BufferManager::Ticket();
    const ChangeLock guard(*this);
    if (!BeginChange(status))
        return;
    if (index >= GetNumElements())
        return SetError(status, KRO_ERR_INVALID_ELEMENT);
    if (WritesAddress(key))
        std::swap(named_[index], named);
    if (key == BufferKey::FreeAddress)
        toFree_[index] = toFree;
    BufferData& element = elements_[index];
    Tally(element, -1);
    VisitField(element, key, [&]<typename T>(T& field) { field = static_cast<T>(value); });
    Tally(element, +1);
}

void BufferList::SetBufferSize(uint32_t size, Status& status)
{
    if (IsError(status))
        return;
    const ChangeLock guard(*this);
    if (BeginChange(status))
        bufferSize_ = size;
}

ValidatedListRef BufferList::Validate(VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return nullptr;
    if (elements_.empty()) {
        SetError(status, KRO_ERR_EMPTY_BUFFER_LIST);
        return nullptr;
    }
    if (GetNumElements() > unit.GetAttributeValue<uint32_t>(KRO_ATTR_MAX_NUM_BUFFERS, status)) {
        SetError(status, KRO_ERR_TOO_MANY_BUFFERS);
        return nullptr;
    }
    const Limits limits(unit, status);
    if (IsError(status))
        return nullptr;

    const auto record = std::make_shared<ValidatedList>();
    record->elements_.reserve(elements_.size());
    record->named_.reserve(elements_.size());
    const SyncLock guard(lock_);
    ValidateElements(limits, *record, status);
    // With skip-on-extract one buffer stays outside the ring, to stand in for the one that a caller holds.
    if (!IsError(status) && record->skipOnExtract_) {
        if (record->activeCount_ < 2)
            SetError(status, KRO_ERR_INVALID_BUFFER_LIST);
        --record->activeCount_;
    }
    if (IsError(status))
        return nullptr;
    RecordElements(*record);
    return record;
}

// Writes what validation decides into the elements, as the caller reads them back, and the ring's shape into
// the record.
void BufferList::ValidateElements(const Limits& limits, ValidatedList& record, Status& status)
{
    record.skipOnExtract_ = limits.skipOnExtract;
    bool ended = false;
    for (BufferData& element : elements_) {
        element.active =
            !ended && (element.command == BufferData::kCommandNext || EndsTheList(element.command));
        element.sessionChannel = limits.channel;
        ended |= EndsTheList(element.command);
        record.loop_ |= element.active && element.command == BufferData::kCommandLoop;
        record.channelsVary_ |= element.EffectiveChannel() != elements_.front().EffectiveChannel();

        if (const Status refusal = limits.Check(element, bufferSize_))
            return SetError(status, refusal);
        record.activeCount_ += element.active ? 1 : 0;
    }
}

// Under the lock, in the step that validated the elements.
void BufferList::RecordElements(ValidatedList& record) const
{
    record.elements_ = elements_;
    for (const NamedBuffer& named : named_)
        record.named_.push_back({.hold = named.hold.Share(), .standsForNull = named.standsForNull});
    for (uint32_t index = 0; index < GetNumElements(); ++index) {
        if (elements_[index].active)
            record.activeIndices_.push_back(index);
    }
    record.version_ = changes_;
    record.bufferSize_ = bufferSize_;
    record.hasLoopCommand_ = loopCommands_ != 0;
    record.usesOnboardPlaceholder_ = onboardElements_ != 0;
}

void BufferList::Tally(const BufferData& element, int32_t weight)
{
    if (element.command == BufferData::kCommandLoop)
        loopCommands_ += weight;
    if (element.address == kOnboardPlaceholder)
        onboardElements_ += weight;
}

BufferManager::Hold BufferList::HoldImage(uint32_t index, uint64_t bytes, uintptr_t& address,
                                          Status& status) const
{
    if (index >= GetNumElements())
        SetError(status, KRO_ERR_INVALID_ELEMENT);
    if (IsError(status))
        return {};
    // The caller's check of the element for null came before this step, and another thread may have set it
    // to null since.
    const SyncLock guard(lock_);
    return named_[index].HoldImage(elements_[index], bytes, address, status);
}

uint32_t BufferList::GetActualHeight(uint32_t index, Status& status) const
{
    const BoardRef session = HoldSession(session_);
    if (!session)
        SetError(status, KRO_ERR_BUFFER_OVERWRITTEN);
    if (IsError(status))
        return 0;

    VORAAcqUnit& unit = session.GetAcqUnit();
    if (unit.GetOptionalAttributeValue<uint32_t>(KRO_ATTR_VHA_MODE) != 0)
        return unit.GetVHAHeight(index, status);
    return unit.GetAttributeValue<uint32_t>(KRO_ATTR_ROI_HEIGHT, status);
}

void BufferList::Dispose(bool freeBuffers)
{
    if (freeBuffers) {
        const SyncLock guard(lock_);
        BufferManager* const manager = BufferManager::Instance();
        for (uint32_t index = 0; index < GetNumElements(); ++index) {
            BufferData& element = elements_[index];
            element.driverFrees = true;
            if (element.freeAddress != 0)
                continue;
            element.freeAddress = element.address;
            // Only the buffer that the element holds: an address that stood for null names nothing to free.
            const BufferManager::Hold& held = named_[index].hold;
            if (manager && held && held.GetAddress() == element.address)
                toFree_[index] = manager->Identify(element.address);
        }
    }
    if (BufferListContainer* container = BufferListContainer::Instance())
        container->Remove(*this);
}

} // namespace zkvora
