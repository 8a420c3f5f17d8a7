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
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace zkvora {
namespace {

constexpr uint32_t kBufferAlignment = 64;
/// The owner of the buffers of no session: a session that opens with the module and never closes, so that
/// their freed addresses stand for null as a session's do, rather than naming whatever the heap puts there.
constexpr uint32_t kNoSession = 0;
/// What a session may reserve, live and vacant, before a new buffer of its takes a vacant range that its
/// entry did not name: this many times the most that it has held at once.
constexpr uint64_t kReservedPerHeld = 2;

void AddHeld(BufferManager::Reservation& tally, uint32_t capacity)
{
    tally.held += capacity;
    tally.peak = std::max(tally.peak, tally.held);
}

ModuleInstance<BufferManager> theManager;

/// The two attributes by which a unit names one of its standing buffers.
struct AttributePair {
    AttributeId address;
    AttributeId size;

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

// Two classes an octave, so that a buffer that keeps growing leaves behind ranges whose sizes add up to a
// few times the last one. Above a page a range is at most half as large again as the buffer that it was made
// for; up to a page the classes are powers of two of at least 64 bytes, so that a range there may be almost
// twice its buffer, and one of 64 bytes any multiple of a smaller one.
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

/// What a buffer is for. Only a unit's standing buffers are told apart by it, and a set-up's buffer, which
/// goes when its last hold does.
enum class BufferManager::Use : uint8_t {
    Own,   ///< any buffer of a unit's that is none of those below, as kroCreateBuffer makes
    Setup, ///< put into an entry of a caller's array by a set-up
    Snap,
    Grab,
};

/// The memory of one range: a platform block, or the kernel half's physical memory.
class BufferManager::Memory {
public:
    Memory(uint32_t capacity, Placement placement, Status& status)
    {
        if (placement.contiguous || placement.low) {
            Kernel::AllocatePhysicalMemory(capacity, placement.contiguous, placement.low, kBufferAlignment,
                                           physical_, status);
            address_ = reinterpret_cast<uintptr_t>(physical_.userAddress);
        } else {
            block_ = MemBlock<uint8_t>::Allocate(capacity, status, kBufferAlignment);
            address_ = reinterpret_cast<uintptr_t>(block_.Elements().data());
        }
    }

    Memory(Memory&& other) noexcept
        : block_(std::move(other.block_)), physical_(std::exchange(other.physical_, {})),
          address_(std::exchange(other.address_, 0))
    {}
    Memory& operator=(Memory&&) = delete;
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;

    ~Memory()
    {
        Status dropped = 0;
        if (physical_.size != 0)
            Kernel::FreePhysicalMemory(physical_, dropped);
    }

    uintptr_t GetAddress() const { return address_; }

    // Pinned pages are the engine's mapping, and stay.
    void Discard(uint32_t capacity) const
    {
        if (physical_.size == 0)
            _memDiscard(reinterpret_cast<void*>(address_), capacity);
    }

private:
    MemBlock<uint8_t> block_;
    PhysMemBlock physical_;
    uintptr_t address_ = 0;
};

/// One range of the table, at the address that is its key. Its fields change only under the manager's lock,
/// except that a hold reads the memory's address, which is constant.
struct BufferManager::Range {
    Range(Memory&& made, uint32_t ownerId, uint32_t rangeCapacity, bool setups)
        : memory(std::move(made)), owner(ownerId), capacity(rangeCapacity), forSetups(setups)
    {}

    /// Where the range stands among the vacancies.
    Vacancies::value_type VacancyKey() const
    {
        return {owner, forSetups, capacity, age, memory.GetAddress()};
    }

    Memory memory;
    const uint32_t owner;
    const uint32_t capacity;
    /// Made for a set-up's buffer, and so holds only set-ups' buffers: an address that a set-up wrote into an
    /// array names a set-up's buffer or none, and a set-up keeps that only in the entry that it was put into.
    const bool forSetups;
    uint32_t size = 0; ///< of the buffer, at most the capacity
    Use use = Use::Own;
    State state = State::Live;
    bool closed = false; ///< its session has closed, so it goes where it would vacate
    uint32_t holds = 0;
    uintptr_t place = 0; ///< the entry of a caller's array that a set-up handed it to
    uint64_t age = 0;    ///< when it last became vacant
    uint64_t claim = 0;  ///< which of the buffers that the range has held it holds now
    /// Its place among the vacancies, kept while it is not vacant so that vacating allocates nothing.
    Vacancies::node_type vacancy;

    bool Holds(uintptr_t address, uint64_t bytes) const
    {
        const uintptr_t offset = address - memory.GetAddress();
        return offset < size && bytes <= size - offset;
    }
};

BufferManager::Hold::Hold(Hold&& other) noexcept : range_(std::exchange(other.range_, nullptr)) {}

BufferManager::Hold& BufferManager::Hold::operator=(Hold&& other) noexcept
{
    Hold old(std::move(*this));
    range_ = std::exchange(other.range_, nullptr);
    return *this;
}

BufferManager::Hold::~Hold()
{
    BufferManager* const manager = Instance();
    if (range_ && manager)
        manager->LetGo(*range_);
}

uintptr_t BufferManager::Hold::GetAddress() const
{
    return range_ ? range_->memory.GetAddress() : 0;
}

BufferManager::Hold BufferManager::Hold::Share() const
{
    BufferManager* const manager = Instance();
    return range_ && manager ? manager->ShareHold(*range_) : Hold();
}

// A held range is never claimed again, so its size is constant.
bool BufferManager::Hold::Holds(uintptr_t address, uint64_t bytes) const
{
    return range_ && range_->Holds(address, bytes);
}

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

// The instance is no longer installed, and nothing but the engines that were left running holds a range
// any more, whose holds let go of nothing once it is not; the ranges' memory goes with them.
BufferManager::~BufferManager() = default;

void BufferManager::KeepWhileEngineRuns(std::vector<Hold> holds)
{
    const SyncLock guard(lock_);
    Status dropped = 0;
    CatchOutOfMemory(dropped, [&] { keptForEngines_.reserve(keptForEngines_.size() + holds.size()); });
    // Should the table not grow, the holds stay in place of it: none of them may let go.
    if (keptForEngines_.capacity() < keptForEngines_.size() + holds.size()) {
        for (Hold& hold : holds)
            std::exchange(hold.range_, nullptr);
        return;
    }
    std::ranges::move(holds, std::back_inserter(keptForEngines_));
}

uintptr_t BufferManager::Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status)
{
    if (IsError(status))
        return 0;
    if (onboard)
        return kOnboardPlaceholder;
    return AllocateHeld(size, unit, status).GetAddress();
}

BufferManager::Hold BufferManager::AllocateHeld(uint32_t size, VORAAcqUnit* unit, Status& status)
{
    return Provide(size, unit, Use::Own, 0, 0, status);
}

BufferManager::Hold BufferManager::Provide(uint32_t size, VORAAcqUnit* unit, Use use, uintptr_t place,
                                           uintptr_t wanted, Status& status)
{
    if (IsError(status))
        return {};
    const uint32_t owner = unit ? unit->GetInterfaceId() : 0;
    // An empty buffer still needs an address of its own.
    size = std::max(size, 1u);
    const uint32_t capacity = CapacityFor(size);
    {
        const SyncLock guard(lock_);
        if (Hold taken = TakeVacancy(owner, capacity, use, size, place, wanted))
            return taken;
    }
    std::optional<Memory> memory;
    CatchOutOfMemory(status,
                     [&] { memory.emplace(capacity, unit ? PlacementFor(*unit) : Placement(), status); });
    if (IsError(status))
        return {};
    return Enter(std::move(*memory), owner, capacity, use, size, place, status);
}

// The entry's own range comes back to it whenever it fits. Any other vacancy of the buffer's kind is taken,
// the smallest that fits and the oldest of those, only where fresh memory would take what the session
// reserves beyond its bound; a vacant range of a larger size class is so reused as well, so that each class
// adds at most the session's peak for each kind.
BufferManager::Hold BufferManager::TakeVacancy(uint32_t owner, uint32_t capacity, Use use, uint32_t size,
                                               uintptr_t place, uintptr_t wanted)
{
    const auto tally = tallies_.find(owner);
    if (tally == tallies_.end())
        return {};
    const bool forSetups = use == Use::Setup;
    Range* chosen = nullptr;
    if (wanted != 0 && use == Use::Setup) {
        const auto named = ranges_.find(wanted);
        if (named != ranges_.end() && named->second.state == State::Vacant && named->second.owner == owner &&
            named->second.use == Use::Setup && named->second.place == place &&
            named->second.capacity >= capacity)
            chosen = &named->second;
    }
    const Reservation& counts = tally->second;
    const uint64_t bound = kReservedPerHeld * std::max(counts.peak, counts.held + capacity);
    if (!chosen && counts.held + counts.vacant + capacity > bound) {
        const auto fit = vacancies_.lower_bound({owner, forSetups, capacity, 0, 0});
        if (fit != vacancies_.end() && std::get<0>(*fit) == owner && std::get<1>(*fit) == forSetups)
            chosen = &ranges_.find(std::get<4>(*fit))->second;
    }
    if (!chosen)
        return {};

    chosen->vacancy = vacancies_.extract(chosen->VacancyKey());
    tally->second.vacant -= chosen->capacity;
    AddHeld(tally->second, chosen->capacity);
    Claim(*chosen, use, size, place);
    Hold held = HoldRange(*chosen);
    CheckTable(chosen);
    return held;
}

BufferManager::Hold BufferManager::Enter(Memory memory, uint32_t owner, uint32_t capacity, Use use,
                                         uint32_t size, uintptr_t place, Status& status)
{
    // Without room in the table the memory goes after the lock.
    std::optional<Memory> unrecorded;
    const SyncLock guard(lock_);
    Range* entered = nullptr;
    CatchOutOfMemory(status, [&] {
        Vacancies scratch;
        Vacancies::node_type vacancy = scratch.extract(scratch.emplace().first);
        Reservation& tally = tallies_[owner];
        // The platform gives no address of a range to anything else while the range is in the table.
        const auto [range, added] =
            ranges_.try_emplace(memory.GetAddress(), std::move(memory), owner, capacity, use == Use::Setup);
        if (!added)
            return SetError(status, KRO_ERR_OUT_OF_MEMORY);
        entered = &range->second;
        entered->vacancy = std::move(vacancy);
        AddHeld(tally, capacity);
    });
    if (!entered) {
        unrecorded.emplace(std::move(memory));
        return {};
    }
    Claim(*entered, use, size, place);
    Hold held = HoldRange(*entered);
    CheckTable(entered);
    return held;
}

void BufferManager::Claim(Range& range, Use use, uint32_t size, uintptr_t place)
{
    range.state = State::Live;
    range.claim = ++claims_;
    range.use = use;
    range.size = size;
    range.place = place;
}

BufferManager::Range* BufferManager::Find(uintptr_t address)
{
    auto range = ranges_.upper_bound(address);
    if (range == ranges_.begin())
        return nullptr;
    --range;
    return address - range->first < range->second.capacity ? &range->second : nullptr;
}

BufferManager::Hold BufferManager::HoldRange(Range& range)
{
    ++range.holds;
    return Hold(&range);
}

BufferManager::Hold BufferManager::ShareHold(Range& range)
{
    const SyncLock guard(lock_);
    return HoldRange(range);
}

BufferManager::Reservation* BufferManager::TallyOf(const Range& range)
{
    if (range.closed)
        return nullptr;
    const auto tally = tallies_.find(range.owner);
    return tally != tallies_.end() ? &tally->second : nullptr;
}

bool BufferManager::FreeRange(Range& range, Departed& departed)
{
    if (range.state != State::Live)
        return false;
    if (range.holds != 0)
        range.state = State::Freed;
    else
        Vacate(range, departed);
    return true;
}

// A range whose session has closed leaves the table, and its memory goes once the lock is let go.
void BufferManager::Vacate(Range& range, Departed& departed)
{
    const uintptr_t address = range.memory.GetAddress();
    Reservation* const tally = TallyOf(range);
    if (!tally) {
        departed.insert(ranges_.extract(address));
        return;
    }
    range.memory.Discard(range.capacity);
    range.state = State::Vacant;
    range.age = ++age_;
    range.vacancy.value() = range.VacancyKey();
    vacancies_.insert(std::move(range.vacancy));
    tally->held -= range.capacity;
    tally->vacant += range.capacity;
}

void BufferManager::LetGo(Range& range)
{
    Departed departed;
    const SyncLock guard(lock_);
    --range.holds;
    const bool goes = range.state == State::Freed || (range.state == State::Live && range.use == Use::Setup);
    if (range.holds == 0 && goes)
        Vacate(range, departed);
    CheckTable(departed.empty() ? &range : nullptr);
}

bool BufferManager::Free(uintptr_t address)
{
    return FreeStarting(address, std::nullopt, false);
}

BufferManager::Ticket BufferManager::Identify(uintptr_t address)
{
    const SyncLock guard(lock_);
    const auto range = ranges_.find(address);
    if (range == ranges_.end() || range->second.state != State::Live)
        return {};
    return {.address = address, .claim = range->second.claim};
}

bool BufferManager::FreeAtEndOfList(const Ticket& ticket)
{
    return ticket.address != 0 && FreeStarting(ticket.address, ticket.claim, true);
}

bool BufferManager::FreeStarting(uintptr_t address, std::optional<uint64_t> claim, bool listEnds)
{
    Departed departed;
    const SyncLock guard(lock_);
    const auto range = ranges_.find(address);
    if (range == ranges_.end() || range->second.state != State::Live ||
        (claim && *claim != range->second.claim))
        return false;
    Range& freed = range->second;
    if (!(listEnds && freed.use == Use::Setup))
        FreeRange(freed, departed);
    CheckTable(departed.empty() ? &freed : nullptr);
    return true;
}

// A set-up's buffer that another session's list holds stays with that list.
bool BufferManager::FreeAcqUnitBuffers(uint32_t owner)
{
    if (owner == kNoSession)
        return false;
    Departed departed;
    bool any = false;
    const SyncLock guard(lock_);
    for (auto next = ranges_.begin(); next != ranges_.end();) {
        Range& range = (next++)->second;
        if (range.owner == owner && !range.closed)
            any |= FreeRange(range, departed);
    }
    CheckTable(nullptr);
    return any;
}

void BufferManager::EndSession(uint32_t owner)
{
    if (owner == kNoSession)
        return;
    Departed departed;
    const SyncLock guard(lock_);
    for (auto next = ranges_.begin(); next != ranges_.end();) {
        const auto current = next++;
        Range& range = current->second;
        if (range.owner != owner || range.closed)
            continue;
        range.closed = true;
        if (range.state != State::Vacant)
            continue;
        range.vacancy = vacancies_.extract(range.VacancyKey());
        departed.insert(ranges_.extract(current));
    }
    tallies_.erase(owner);
    CheckTable(nullptr);
}

BufferManager::Provided BufferManager::EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which,
                                                            VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return {};

    const AttributePair& pair = which == GrabSnapBuffer::Snap ? kSnapAttributes : kGrabAttributes;
    const auto presentSize = unit.GetAttributeValue<uint32_t>(pair.size, status);
    const auto present = static_cast<uintptr_t>(unit.GetAttributeValue<tUPtr>(pair.address, status));
    if (IsError(status))
        return {};
    // Kept only where it holds the image, whatever its size attribute says.
    if (present != 0 && presentSize >= size) {
        // A snap makes the placeholder a list's onboard element; a grab would copy into it, and hands back
        // nothing.
        if (present == kOnboardPlaceholder) {
            if (which == GrabSnapBuffer::Snap)
                return {.address = present};
            SetError(status, KRO_ERR_INVALID_ARGUMENT);
            return {};
        }
        Status room = 0;
        Hold held = HoldDestination(present, size, room);
        if (!IsError(room))
            return {.address = present, .hold = std::move(held)};
    }

    // The one replaced goes at once; a caller who still names it names a null buffer.
    Hold replacement =
        Provide(size, &unit, which == GrabSnapBuffer::Snap ? Use::Snap : Use::Grab, 0, 0, status);
    const uintptr_t address = replacement.GetAddress();
    if (IsError(status))
        return {};
    pair.Set(unit, address, size, status);
    if (IsError(status)) {
        Status dropped = 0;
        pair.Set(unit, present, presentSize, dropped);
        Free(address);
        return {};
    }
    // The range of a buffer that another thread has freed meanwhile may serve as the replacement.
    if (present != 0 && present != address)
        Free(present);
    return {.address = address, .provided = true, .hold = std::move(replacement)};
}

bool BufferManager::IsStaleStandingBuffer(uintptr_t address, uint32_t owner, GrabSnapBuffer which)
{
    const Use use = which == GrabSnapBuffer::Snap ? Use::Snap : Use::Grab;
    const SyncLock guard(lock_);
    const Range* const range = Find(address);
    return range && !(range->state == State::Live && range->memory.GetAddress() == address &&
                      range->owner == owner && range->use == use);
}

BufferManager::Reservation BufferManager::ReservationOf(uint32_t owner)
{
    const SyncLock guard(lock_);
    const auto tally = tallies_.find(owner);
    return tally != tallies_.end() ? tally->second : Reservation();
}

std::optional<BufferManager::State> BufferManager::StateOf(uintptr_t address)
{
    const SyncLock guard(lock_);
    const Range* const range = Find(address);
    return range ? std::optional(range->state) : std::nullopt;
}

BufferManager::Room BufferManager::Examine(uintptr_t address, uint64_t bytes)
{
    const SyncLock guard(lock_);
    const Range* const range = Find(address);
    if (!range)
        return Room::Caller;
    if (range->state != State::Live)
        return Room::Freed;
    return range->Holds(address, bytes) ? Room::Fits : Room::TooSmall;
}

BufferManager::Hold BufferManager::HoldDestination(uintptr_t address, uint64_t bytes, Status& status)
{
    if (IsError(status))
        return {};
    // What reaches a copy, a transfer or the hardware from an attribute, rather than from an export's own
    // argument, is checked here.
    if (address == kOnboardPlaceholder) {
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
        return {};
    }
    const SyncLock guard(lock_);
    Range* const range = Find(address);
    if (!range)
        return {};
    if (range->state != State::Live)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    else if (!range->Holds(address, bytes))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
    return IsError(status) ? Hold() : HoldRange(*range);
}

BufferManager::Hold BufferManager::HoldLive(uintptr_t address)
{
    const SyncLock guard(lock_);
    Range* const range = Find(address);
    return range && range->state == State::Live ? HoldRange(*range) : Hold();
}

BufferManager::Hold BufferManager::HoldHandedOver(uintptr_t address, bool& standsForNull)
{
    const SyncLock guard(lock_);
    Range* const range = Find(address);
    standsForNull = range && range->state != State::Live;
    return range && !standsForNull ? HoldRange(*range) : Hold();
}

// An address that nothing held when it was handed over was not a live buffer then, so it stands for null
// whatever the range holds now.
void BufferManager::RequireHeldRoom(const Hold& hold, uintptr_t address, uint64_t bytes, Status& status)
{
    if (IsError(status))
        return;
    const SyncLock guard(lock_);
    const Range* const range = hold ? hold.range_ : Find(address);
    if (!range)
        return;
    if (!hold || range->state != State::Live)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    else if (!range->Holds(address, bytes))
        SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
}

// A held range is never claimed again, so one that is freed stays so until its last hold goes.
bool BufferManager::IsStillLive(const Hold& hold)
{
    const SyncLock guard(lock_);
    return hold.range_ && hold.range_->state == State::Live;
}

// A buffer of the caller's own is the caller's business, but one of the driver's is not written beyond its
// end, and the driver writes back only what it provides.
BufferManager::Provided BufferManager::ProvideSetupBuffer(uintptr_t entry, const void* place, uint32_t size,
                                                          VORAAcqUnit& unit, Status& status)
{
    if (IsError(status))
        return {.address = entry};
    const auto here = reinterpret_cast<uintptr_t>(place);
    if (entry != 0) {
        const SyncLock guard(lock_);
        Range* const range = Find(entry);
        if (!range)
            return {.address = entry};
        if (range->state == State::Live) {
            const bool holds = range->Holds(entry, size);
            if (range->use != Use::Setup) {
                if (holds)
                    return {.address = entry, .hold = HoldRange(*range)};
                SetError(status, KRO_ERR_BUFFER_TOO_SMALL);
                return {.address = entry};
            }
            if (holds && range->place == here)
                return {.address = entry, .hold = HoldRange(*range)};
        }
    }
    Hold fresh = Provide(size, &unit, Use::Setup, here, entry, status);
    const uintptr_t address = fresh.GetAddress();
    return {.address = address, .provided = true, .hold = std::move(fresh)};
}

// Compiled into the sanitizer builds only. Each operation checks the range that it changed against its
// neighbours; the whole table is walked while it is small, and every so often while it is not.
void BufferManager::CheckTable([[maybe_unused]] const Range* touched) const
{
#if defined(ZKVORA_CHECK_INVARIANTS)
    const auto fail = [](const char* what, uintptr_t address) {
        std::fprintf(stderr, "zkvora: the table of buffers is broken at %#zx: %s\n",
                     static_cast<size_t>(address), what);
        std::abort();
    };
    const auto checkRange = [&](const Range& range) {
        const uintptr_t address = range.memory.GetAddress();
        if (range.state == State::Vacant && (range.holds != 0 || range.closed || !range.vacancy.empty()))
            fail("a vacant range is held, closed or not among the vacancies", address);
        if (range.state != State::Vacant && range.vacancy.empty())
            fail("a range that is not vacant is among the vacancies", address);
        if (range.state == State::Freed && range.holds == 0)
            fail("a freed range that nothing holds keeps its memory", address);
        if (range.state == State::Live && range.use == Use::Setup && range.holds == 0)
            fail("a set-up's buffer that nothing holds is live", address);
        if (range.size > range.capacity)
            fail("a buffer is larger than its range", address);
        if (range.state != State::Vacant && (range.use == Use::Setup) != range.forSetups)
            fail("a range holds a buffer of the other kind than it was made for", address);
    };
    const auto checkNeighbours = [&](Ranges::const_iterator at) {
        if (const auto next = std::next(at);
            next != ranges_.end() && at->first + at->second.capacity > next->first)
            fail("two ranges overlap", at->first);
    };
    if (touched) {
        checkRange(*touched);
        const auto at = ranges_.find(touched->memory.GetAddress());
        if (at != ranges_.begin())
            checkNeighbours(std::prev(at));
        checkNeighbours(at);
    }
    constexpr size_t kSmallTable = 64;
    constexpr uint64_t kWalkEvery = 256;
    if (ranges_.size() > kSmallTable && ++const_cast<BufferManager*>(this)->operations_ % kWalkEvery != 0)
        return;
    // Counted without allocating: the check also runs where a hold lets go, which must not throw.
    size_t vacant = 0;
    for (auto at = ranges_.begin(); at != ranges_.end(); ++at) {
        const Range& range = at->second;
        checkRange(range);
        checkNeighbours(at);
        if (!range.closed && !tallies_.contains(range.owner))
            fail("a range of a closed session is open", at->first);
        vacant += range.state == State::Vacant ? 1 : 0;
    }
    if (vacant != vacancies_.size())
        fail("the vacancies are not the vacant ranges", 0);
    for (const auto& [owner, tally] : tallies_) {
        Reservation counted;
        for (const auto& [address, range] : ranges_) {
            if (range.owner == owner && !range.closed)
                (range.state == State::Vacant ? counted.vacant : counted.held) += range.capacity;
        }
        if (counted.held != tally.held || counted.vacant != tally.vacant || tally.held > tally.peak)
            fail("a session's tally is not what its ranges add up to", owner);
    }
#endif
}

bool FreeBuffer(uintptr_t address)
{
    BufferManager* const manager = BufferManager::Instance();
    return address == kOnboardPlaceholder || (manager && manager->Free(address));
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

BufferManager::Hold HoldDestination(const void* destination, uint64_t bytes, Status& status)
{
    BufferManager* const manager = BufferManager::Instance();
    return manager ? manager->HoldDestination(reinterpret_cast<uintptr_t>(destination), bytes, status)
                   : BufferManager::Hold();
}

BufferManager::Hold HoldLive(uintptr_t address)
{
    BufferManager* const manager = BufferManager::Instance();
    return manager && address != 0 ? manager->HoldLive(address) : BufferManager::Hold();
}

BufferManager::Hold HoldHandedOver(const void* address, bool& standsForNull)
{
    standsForNull = false;
    BufferManager* const manager = BufferManager::Instance();
    return manager && address ? manager->HoldHandedOver(reinterpret_cast<uintptr_t>(address), standsForNull)
                              : BufferManager::Hold();
}

BufferManager::Hold HoldBeforeWait(const void* destination, Status& status)
{
    if (IsError(status))
        return {};
    bool standsForNull = false;
    BufferManager::Hold held = HoldHandedOver(destination, standsForNull);
    if (standsForNull)
        SetError(status, KRO_ERR_INVALID_ARGUMENT);
    return held;
}

bool StandsForNull(const void* address)
{
    BufferManager* const manager = BufferManager::Instance();
    return !address || (manager && manager->Examine(reinterpret_cast<uintptr_t>(address), 0) ==
                                       BufferManager::Room::Freed);
}

} // namespace zkvora
