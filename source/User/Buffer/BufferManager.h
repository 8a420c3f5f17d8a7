#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace zkvora {

class VORAAcqUnit;

/// The address that stands for a buffer in the board's onboard memory. It is never read, recorded or freed.
inline constexpr uintptr_t kOnboardPlaceholder = 0xFEE0A301;

/// Whether an address that a caller hands over to be read or written names no memory: null, or the onboard
/// placeholder, which is an address of no memory that a caller may yet take for a buffer. Each export that
/// reads or writes through an address refuses the placeholder where and as it refuses null; only a list's
/// element, and what a snap makes one of, gives it a meaning.
inline bool NamesNoMemory(const void* address)
{
    return !address || reinterpret_cast<uintptr_t>(address) == kOnboardPlaceholder;
}

/// Which of a unit's two standing buffers is meant.
enum class GrabSnapBuffer : uint32_t {
    Snap = 0,
    Grab = 1,
};

/// Owns every image buffer that the module allocates itself; callers know one only by its address. There is
/// one from the module's start to its stop. Its lock guards the one table of ranges and is a leaf: no lock
/// of the module's, board or kernel call is taken under it, and no call of the manager's waits for a board,
/// so freeing never does.
///
/// Every buffer of a session's has a range of addresses, which is in exactly one state (docs/architecture.md
/// has the table). A live range holds a buffer; a freed one has been freed while something still holds it,
/// and keeps its memory until the last hold goes; a vacant one has given its pages back to the platform but
/// keeps its addresses for the session until the session closes. What writes into a buffer of the driver's
/// holds it, from the check of the address to its last write, through a `Hold` that the same locked step
/// hands back; a set-up's buffer goes when its last hold does. An address in a freed or vacant range stands
/// for the null entry or pointer that it replaced. A vacant range comes back to the same session only, and
/// only to a buffer of the kind that it was made for, a set-up's or any other, so that an address that a
/// set-up wrote into an array never comes to name a buffer that a set-up would keep in any entry: to the
/// set-up entry that it was handed to, whenever that fits, and to any other buffer of its kind where fresh
/// memory would take what the session reserves, live, freed and vacant, with that buffer, beyond twice the
/// most that it has held at once. The buffers of no session belong to one more session, which closes only
/// when the module stops.
///
/// Every free, a close with its buffers or without and the end of a session among them, leaves a held
/// range's memory until its last hold goes. A range of a closed session that nothing holds leaves the table,
/// and its address then reads as the caller's memory; so a call that waits before it writes decides before
/// the wait, in one step under the lock, whether its destination stands for null, which it refuses at once,
/// or is a live buffer, which it holds through the wait and checks again after it (`HoldBeforeWait`).
class BufferManager {
public:
    /// Keeps one live or freed range's memory and addresses until it is dropped. Empty for memory that is
    /// not the manager's. Drop it under no lock but a board's and the buffer list's.
    class Hold;

    static void Initialize(Status& status);
    /// Frees what is left, through the kernel half, which must therefore still exist.
    static void Shutdown();
    /// Null while the module is stopped.
    static BufferManager* Instance();

    explicit BufferManager(Status& status);
    ~BufferManager();

    /// A new buffer in memory that the unit's board can reach, or 0. The unit may be null.
    uintptr_t Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status);
    /// The same, held by the caller, who writes into it; never the onboard placeholder.
    Hold AllocateHeld(uint32_t size, VORAAcqUnit* unit, Status& status);

    /// Frees the buffer that starts at the address; false for any other address, also a freed one.
    bool Free(uintptr_t address);

    /// Names one buffer of the manager's: a later buffer in the same range is another. Empty for an address
    /// that starts no live buffer.
    struct Ticket {
        uintptr_t address = 0;
        uint64_t claim = 0;
    };
    Ticket Identify(uintptr_t address);
    /// What the end of a list that was to free it does with the buffer that the ticket names, if that is
    /// still live: a set-up's buffer belongs to the lists that hold it and goes when the last of them lets
    /// go, so it is left to them; any other is freed. False when the buffer is not live.
    bool FreeAtEndOfList(const Ticket& ticket);

    /// Frees the buffers allocated for the unit with this interface id; false when there were none.
    bool FreeAcqUnitBuffers(uint32_t owner);

    /// At the close of the session with this interface id, whatever it frees: its vacant ranges go back to
    /// the platform, and so do its other ranges when they go.
    void EndSession(uint32_t owner);

    /// The unit's snap or grab buffer, held, and replaced first if it is missing, has been freed or is
    /// smaller than `size`; the one replaced is freed at once. A buffer of the caller's own that the
    /// attributes name is kept, and not held; so is the onboard placeholder for a snap, while a grab refuses
    /// it with KRO_ERR_INVALID_ARGUMENT. The caller holds the board.
    struct Provided;
    Provided EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which, VORAAcqUnit& unit, Status& status);

    /// Keeps these ranges' memory until the module stops: an engine that a stop could not bring to rest may
    /// still write any buffer that it was given, so nothing that it was given may go back to the platform.
    void KeepWhileEngineRuns(std::vector<Hold> holds);

    /// Whether the address lies in a range of the manager's and is not the start of that owner's live snap
    /// or grab buffer: the unit's attribute that names it then reads 0.
    bool IsStaleStandingBuffer(uintptr_t address, uint32_t owner, GrabSnapBuffer which);

    /// A range's state. Each change is made in one step under the manager's lock; docs/architecture.md has
    /// the table of them.
    enum class State : uint8_t {
        Live,   ///< a buffer, which its address names; written only by what holds it
        Freed,  ///< freed, but its holds keep its memory; its address stands for null
        Vacant, ///< its pages are the platform's, its addresses the session's; never written
    };
    /// The state of the range around the address; none for an address that is not the manager's.
    std::optional<State> StateOf(uintptr_t address);

    /// What a session keeps, in bytes of its ranges: live and freed, vacant, and the most that it has held.
    struct Reservation {
        uint64_t held = 0;
        uint64_t vacant = 0;
        uint64_t peak = 0;
    };
    /// Nothing for a session that has closed.
    Reservation ReservationOf(uint32_t owner);

    /// What a driver's operation may do with `bytes` from an address that it is handed.
    enum class Room {
        Caller,   ///< memory of the caller's own
        Fits,     ///< in a live buffer of the manager's that holds them
        TooSmall, ///< in a live buffer of the manager's that ends before them
        Freed,    ///< in a freed or vacant range: it stands for the null pointer
    };
    /// Only for a decision; what writes there takes `HoldDestination`.
    Room Examine(uintptr_t address, uint64_t bytes);

    /// Checks a destination and, where it is a live buffer of the manager's that holds `bytes`, holds it.
    /// KRO_ERR_BUFFER_TOO_SMALL for a live buffer that ends too soon, KRO_ERR_INVALID_ARGUMENT as for a null
    /// destination where the address is in a freed or vacant range or is the onboard placeholder.
    Hold HoldDestination(uintptr_t address, uint64_t bytes, Status& status);

    /// The live buffer around the address, held; empty for any other address.
    Hold HoldLive(uintptr_t address);
    /// The same for an address that is handed over to be written later, as a list's element or the
    /// destination of a call that waits, which also learns whether it stands for null: it lies in a freed or
    /// vacant range, and so does for as long as it is kept, wherever the range goes.
    Hold HoldHandedOver(uintptr_t address, bool& standsForNull);

    /// Whether `bytes` from the address still lie in the live buffer that `hold` keeps, or in memory of the
    /// caller's where `hold` is empty. Errors as for `HoldDestination`.
    void RequireHeldRoom(const Hold& hold, uintptr_t address, uint64_t bytes, Status& status);
    /// Whether the buffer that `hold` keeps is still live: nobody has freed it since it was held. False for
    /// an empty hold.
    bool IsStillLive(const Hold& hold);

    /// For a set-up of the unit whose images take `size` bytes: the buffer for the entry that lies at
    /// `place`. A null entry, a freed buffer, a set-up's buffer that was handed to another entry, or one too
    /// small for the image is replaced by a set-up buffer of this unit (address 0 when none can be had). A
    /// set-up's buffer handed to this entry that holds the image is kept, also by another session; any other
    /// buffer of the driver's that is too small gives KRO_ERR_BUFFER_TOO_SMALL.
    Provided ProvideSetupBuffer(uintptr_t entry, const void* place, uint32_t size, VORAAcqUnit& unit,
                                Status& status);

private:
    enum class Use : uint8_t;
    struct Range;
    class Memory;
    using Ranges = std::map<uintptr_t, Range>;
    /// The vacant ranges by session, kind and capacity, oldest first among equals: {owner, made for set-ups,
    /// capacity, age, start}.
    using Vacancies = std::set<std::tuple<uint32_t, bool, uint32_t, uint64_t, uintptr_t>>;
    /// Memory that has left the table, given back once the lock is let go.
    using Departed = Ranges;

    Hold Provide(uint32_t size, VORAAcqUnit* unit, Use use, uintptr_t place, uintptr_t wanted,
                 Status& status);
    Hold TakeVacancy(uint32_t owner, uint32_t capacity, Use use, uint32_t size, uintptr_t place,
                     uintptr_t wanted);
    Hold Enter(Memory memory, uint32_t owner, uint32_t capacity, Use use, uint32_t size, uintptr_t place,
               Status& status);
    Range* Find(uintptr_t address);
    Hold HoldRange(Range& range);
    Hold ShareHold(Range& range);
    bool FreeRange(Range& range, Departed& departed);
    bool FreeStarting(uintptr_t address, std::optional<uint64_t> claim, bool listEnds);
    void LetGo(Range& range);
    void Vacate(Range& range, Departed& departed);
    void Claim(Range& range, Use use, uint32_t size, uintptr_t place);
    Reservation* TallyOf(const Range& range);
    void CheckTable(const Range* touched) const;

    Mutex lock_;
    Ranges ranges_;
    Vacancies vacancies_;
    std::map<uint32_t, Reservation> tallies_; ///< of the open sessions
    /// Held for the engines that were left running; they let go only with the manager.
    std::vector<Hold> keptForEngines_;
    uint64_t age_ = 0;
    uint64_t claims_ = 0;
    uint64_t operations_ = 0;
};

class BufferManager::Hold {
public:
    Hold() = default;
    Hold(Hold&& other) noexcept;
    Hold& operator=(Hold&& other) noexcept;
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    ~Hold();

    explicit operator bool() const { return range_ != nullptr; }
    /// Another hold of the same range, which keeps it as long as this one would; empty for an empty hold.
    Hold Share() const;
    /// The first byte of the buffer; 0 when empty.
    uintptr_t GetAddress() const;
    /// Whether `bytes` from the address lie in the buffer held, freed since or not. False when empty.
    bool Holds(uintptr_t address, uint64_t bytes) const;

private:
    friend class BufferManager;
    explicit Hold(Range* range) : range_(range) {}

    Range* range_ = nullptr;
};

/// What the manager hands a caller who is to write there, or to put it where the driver writes: the address,
/// held while it is the manager's.
struct BufferManager::Provided {
    uintptr_t address = 0;
    bool provided = false; ///< a new buffer of the driver's, in place of what the caller named
    Hold hold;
};

/// True when the address was the onboard placeholder or one of the manager's buffers.
bool FreeBuffer(uintptr_t address);
bool FreeAcqUnitBuffers(uint32_t owner);
void EndSessionBuffers(uint32_t owner);
/// BufferManager::HoldDestination, and nothing while the module is stopped.
BufferManager::Hold HoldDestination(const void* destination, uint64_t bytes, Status& status);
/// BufferManager::HoldLive; empty for null.
BufferManager::Hold HoldLive(uintptr_t address);
/// BufferManager::HoldHandedOver; empty for null, which does not stand for null here.
BufferManager::Hold HoldHandedOver(const void* address, bool& standsForNull);
/// For a call that waits before it writes: KRO_ERR_INVALID_ARGUMENT, as without the wait, for a destination
/// that stands for null, and otherwise the hold of a live buffer of the driver's, or none for the caller's
/// memory, which the call checks against again after its wait.
BufferManager::Hold HoldBeforeWait(const void* destination, Status& status);
/// Whether an address that the caller hands over stands for no buffer: null, or in a freed or vacant range.
bool StandsForNull(const void* address);

} // namespace zkvora
