#pragma once

#include "Shared/Status.h"
#include "Shared/Sync.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace zkvora {

class VORAAcqUnit;

/// The address that stands for a buffer in the board's onboard memory. It is never read, recorded or freed.
inline constexpr uintptr_t kOnboardPlaceholder = 0xFEE0A301;

/// Which of a unit's two standing buffers is meant.
enum class GrabSnapBuffer : uint32_t {
    Snap = 0,
    Grab = 1,
};

/// Owns every image buffer that the module allocates itself; callers know one only by its address. There is
/// one from the module's start to its stop, and its lock guards the ranges; it is never held while the
/// manager waits for a board, frees or gives back memory, or drops the last hold of a buffer.
///
/// A buffer's memory lasts while anything pins it, whoever frees the buffer. A set-up's buffer goes when no
/// list names it any more; every other one goes when it is freed and unpinned. The memory of a buffer of a
/// session's that has gone is given back, but its addresses stay the session's, vacant, until the session
/// closes: an address that the driver handed out can so never become the caller's or anybody's memory while
/// a caller may still hand it back, and such an address stands for the null entry or pointer that it
/// replaced. Later buffers of the same session and use reuse vacant ranges of their size class, so what
/// stays reserved is bounded by what the session ever held at once in each class. A vacant range goes back
/// to the entry it was handed to first; any other entry gets it only once the session keeps several others
/// of that class, and a set-up's buffer counts as named only by the entry it was handed to.
class BufferManager {
public:
    /// One buffer, from the platform or from the kernel half's physical memory.
    class Buffer;

    static void Initialize(Status& status);
    /// Frees what is left, through the kernel half, which must therefore still exist.
    static void Shutdown();
    /// Null while the module is stopped.
    static BufferManager* Instance();

    explicit BufferManager(Status& status);
    ~BufferManager();

    /// A new buffer in memory that the unit's board can reach, or 0. The caller holds the board of a unit.
    uintptr_t Allocate(uint32_t size, bool onboard, VORAAcqUnit* unit, Status& status);

    /// Also clears the owner's snap or grab attributes if they name the buffer. False for an unknown address.
    bool Free(uintptr_t address);

    /// Frees the buffers allocated for the unit with this interface id; false when there were none.
    bool FreeAcqUnitBuffers(uint32_t owner);

    /// At the close of the session with this interface id, whatever it frees: its vacant ranges are given
    /// back, and those of its buffers that other lists still name go back when they go.
    void EndSession(uint32_t owner);

    /// The unit's snap or grab buffer, replaced first if it is smaller than `size`; the one replaced goes at
    /// once, its memory when nothing pins it. The caller holds the board.
    uintptr_t EnsureGrabSnapBuffer(uint32_t size, GrabSnapBuffer which, VORAAcqUnit& unit, Status& status);

    /// What a driver's operation may do with `bytes` from an address that it is handed.
    enum class Room {
        Caller,   ///< memory of the caller's own
        Fits,     ///< in a buffer of the manager's that holds them
        TooSmall, ///< in a buffer of the manager's that ends before them
        Freed,    ///< a buffer of the manager's that has been freed: it stands for the null pointer
    };
    Room Examine(uintptr_t address, uint64_t bytes);

    /// What a set-up puts into an entry of the caller's array. The pin holds the memory until a list does.
    struct SetupBuffer {
        uintptr_t address = 0;
        bool provided = false; ///< the driver provides the buffer in place of the entry
        std::shared_ptr<const Buffer> pin;
    };

    /// For a set-up of the unit whose images take `size` bytes: the buffer for the entry that lies at
    /// `place`. A null entry, a freed buffer, a set-up's buffer that was handed to another entry, or one too
    /// small for the image is replaced by a set-up buffer of this unit (address 0 when none can be had). A
    /// set-up's buffer handed to this entry that holds the image is kept, also by another session; any other
    /// buffer of the driver's that is too small gives KRO_ERR_BUFFER_TOO_SMALL.
    SetupBuffer ProvideSetupBuffer(uintptr_t entry, const void* place, uint32_t size, VORAAcqUnit& unit,
                                   Status& status);

    /// What the end of a list does with a buffer that it was to free: a set-up's buffer goes by itself once
    /// no list names it. False for an unknown address.
    bool Release(uintptr_t address);

    /// Keeps the memory around this address valid, even if its buffer is freed, until the result is dropped.
    /// Null for memory that is not a buffer's.
    std::shared_ptr<const Buffer> Pin(uintptr_t address);

private:
    /// The memory and the addresses of one buffer, which stay reserved while it is vacant.
    class Extent;
    enum class Use : uint8_t;
    /// A range of addresses of the manager's, live or vacant.
    struct Range;
    using Ranges = std::map<uintptr_t, Range>;

    std::shared_ptr<Buffer> Record(uint32_t size, VORAAcqUnit* unit, Use use, uintptr_t place,
                                   uintptr_t wanted, Status& status);
    /// Under the lock. A vacant range of the session's for that use and capacity, taken out, or null.
    std::unique_ptr<Extent> TakeVacancy(uint32_t owner, Use use, uint32_t capacity, uintptr_t place,
                                        uintptr_t wanted);
    /// Under the lock. The range that holds the address, or null.
    Range* Find(uintptr_t address);
    /// Under the lock. The range's buffer unless it is vacant or has been freed; drop it after the lock.
    static std::shared_ptr<Buffer> LiveBuffer(const Range& range);
    /// What the last hold of a buffer does with its memory. Never under the lock.
    static void Retire(std::unique_ptr<Extent> extent);

    Mutex lock_;
    Ranges ranges_;
    uint64_t vacated_ = 0; ///< orders the vacant ranges, oldest first
};

/// True when the address was the onboard placeholder or one of the manager's buffers.
bool FreeBuffer(uintptr_t address);
/// The same for the end of a list, which leaves a set-up's buffers to the lists that still name them.
bool ReleaseBuffer(uintptr_t address);
bool FreeAcqUnitBuffers(uint32_t owner);
void EndSessionBuffers(uint32_t owner);
/// KRO_ERR_BUFFER_TOO_SMALL where the destination is in a buffer of the manager's that ends before `bytes`;
/// KRO_ERR_INVALID_ARGUMENT, as for a null one, where it is in a buffer that has been freed.
void RequireRoom(const void* destination, uint64_t bytes, Status& status);
/// Whether an address that the caller hands over stands for no buffer: null, or a buffer that was freed.
bool StandsForNull(const void* address);

} // namespace zkvora
